#pragma once
// The window operations that a page may ask of its own window, implemented by each host.
// Called on the thread that delivers the page's calls.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"

namespace tervane::desktop {

class WindowOperations {
public:
    virtual ~WindowOperations() = default;

    virtual core::Result<bool> is_fullscreen(std::string_view label) = 0;
    virtual core::Result<void> set_fullscreen(std::string_view label, bool fullscreen) = 0;
    virtual core::Result<bool> is_maximized(std::string_view label) = 0;
    virtual core::Result<void> minimize(std::string_view label) = 0;
    virtual core::Result<void> toggle_maximize(std::string_view label) = 0;
    // Lets the user move the window with the pointer button that is down now.
    virtual core::Result<void> start_dragging(std::string_view label) = 0;
    virtual core::Result<void> set_title(std::string_view label, std::string_view title) = 0;
    // Closes as the window's own close button would: the page gets its close request first.
    virtual core::Result<void> close(std::string_view label) = 0;
    // Removes the window without another close request.
    virtual core::Result<void> destroy(std::string_view label) = 0;
    // Asks for the user's attention when the window is not the active one, until it becomes
    // active. True when it was already active. A host without native frames has no active
    // window, nor any way to ask: false.
    virtual bool request_attention(std::string_view /*label*/) { return false; }
    // Drags the files out of the window's web view with the button held now; `done` gets the
    // effect when the drag ends. A host without a web view to drag from: INTERNAL.
    // A host keeps `done`, so the interface takes it as a sink, by value.
    // NOLINTBEGIN(performance-unnecessary-value-param)
    virtual core::Result<void> drag_out(std::string_view /*label*/, const std::vector<std::string>& /*paths*/,
                                        bool /*allow_move*/, std::function<void(std::string)> /*done*/) {
        return core::fail(core::ErrorCode::Internal, "Unable to resolve the window handle.");
    }
    // NOLINTEND(performance-unnecessary-value-param)
};

}  // namespace tervane::desktop
