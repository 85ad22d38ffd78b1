#pragma once
// Where the clipboard commands find the desktop's clipboard: the host that runs the window
// system's loop attaches it, and nothing is attached without a display.

#include <atomic>

#include "dispatch/injected.hpp"
#include "tervane/platform/system_clipboard.hpp"

namespace tervane::desktop {

class ClipboardSlot {
public:
    void attach(platform::SystemClipboard* clipboard) { clipboard_.store(clipboard); }
    // Null without a display. Used on the main loop.
    platform::SystemClipboard* clipboard() const { return clipboard_.load(); }

private:
    std::atomic<platform::SystemClipboard*> clipboard_{nullptr};
};

TERVANE_INJECTED(ClipboardSlot, ClipboardSlot);

}  // namespace tervane::desktop
