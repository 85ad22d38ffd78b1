#pragma once
// The window operations of the test host, which has no window on screen: the states that a
// page asks back (full screen, maximised) are kept per label, what only moves pixels does
// nothing, and closing goes through the page's close request as a window's close button does.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "bridge/window_operations.hpp"

namespace tervane::desktop::test_host {

struct HeadlessWindowState {
    bool fullscreen = false;
    bool maximized = false;
};

class HeadlessWindows final : public WindowOperations {
public:
    struct Hooks {
        // Passes a close request to the window's page; true when the page took it.
        std::function<bool(std::string_view label)> ask_page_to_close;
        // Ends the window's page.
        std::function<void(std::string_view label)> end_page;
    };

    explicit HeadlessWindows(Hooks hooks) : hooks_(std::move(hooks)) {}

    core::Result<bool> is_fullscreen(std::string_view label) override;
    core::Result<void> set_fullscreen(std::string_view label, bool fullscreen) override;
    core::Result<bool> is_maximized(std::string_view label) override;
    core::Result<void> minimize(std::string_view label) override;
    core::Result<void> toggle_maximize(std::string_view label) override;
    core::Result<void> start_dragging(std::string_view label) override;
    core::Result<void> set_title(std::string_view label, std::string_view title) override;
    core::Result<void> close(std::string_view label) override;
    core::Result<void> destroy(std::string_view label) override;

private:
    HeadlessWindowState& state_of(std::string_view label);

    Hooks hooks_;
    std::map<std::string, HeadlessWindowState, std::less<>> states_;
};

}  // namespace tervane::desktop::test_host
