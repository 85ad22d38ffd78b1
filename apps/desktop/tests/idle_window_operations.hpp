#pragma once
// Window operations that do nothing and report a plain window: the base of the tests' fakes,
// which override only what they watch.

#include "bridge/window_operations.hpp"

namespace tervane::desktop::testing {

class IdleWindowOperations : public WindowOperations {
public:
    core::Result<bool> is_fullscreen(std::string_view) override { return false; }
    core::Result<void> set_fullscreen(std::string_view, bool) override { return {}; }
    core::Result<bool> is_maximized(std::string_view) override { return false; }
    core::Result<void> minimize(std::string_view) override { return {}; }
    core::Result<void> toggle_maximize(std::string_view) override { return {}; }
    core::Result<void> start_dragging(std::string_view) override { return {}; }
    core::Result<void> set_title(std::string_view, std::string_view) override { return {}; }
    core::Result<void> close(std::string_view) override { return {}; }
    core::Result<void> destroy(std::string_view) override { return {}; }
};

}  // namespace tervane::desktop::testing
