#pragma once
// The desktop's clipboard as the clipboard commands use it. Every call is made on the thread
// that runs the window system's main loop; reading answers later, from that loop, so that a
// slow or silent owner never holds the loop up.

#include <functional>
#include <memory>

#include "tervane/core/error.hpp"
#include "tervane/platform/clipboard_payload.hpp"

namespace tervane::platform {

class SystemClipboard {
public:
    virtual ~SystemClipboard() = default;
    // Offers the list in every file-list target, and as plain text.
    virtual core::Result<void> write(const ClipboardPayload& payload) = 0;
    // Asks which targets are offered, then reads the file-list ones.
    virtual void read(std::function<void(ClipboardPayload)> done) = 0;
};

// GTK's clipboard of the default display; none when GTK has no display. Made and used on
// GTK's thread; on destruction, contents it still owns are handed to a clipboard manager.
std::unique_ptr<SystemClipboard> open_gtk_clipboard();

}  // namespace tervane::platform
