#pragma once
// Where the daemon's Super+Shift+E comes from: a key grab on the X server, or the desktop
// portal's global shortcuts on Wayland.

#include <functional>
#include <memory>
#include <string>

#include "tervane/core/environment.hpp"

namespace tervane::platform {

class ShortcutSource {
public:
    virtual ~ShortcutSource() = default;
    // Calls `activated` once per press of the shortcut until the connection ends or `stop_fd`
    // (when not -1) becomes readable. `ready` is called once the shortcut is held.
    virtual void run(const std::function<void()>& activated, const std::function<void()>& ready, int stop_fd) = 0;
};

// Why the shortcut could not be taken: one line for the standard error stream.
struct ShortcutUnavailable {
    std::string reason;
    // The display or portal is not there at all (rather than refusing), so another may serve.
    bool source_missing = false;
};

}  // namespace tervane::platform
