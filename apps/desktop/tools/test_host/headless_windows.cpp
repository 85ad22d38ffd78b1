/*
 * Keeps full-screen and maximised flags per window label in memory and answers the window
 * operations from them. A label needs no registration: its state appears on first use and goes
 * when the window is destroyed, and closing ends in destruction unless the page takes the request.
 */
#include "test_host/headless_windows.hpp"

namespace tervane::desktop::test_host {

HeadlessWindowState& HeadlessWindows::state_of(std::string_view label) {
    auto found = states_.find(label);
    // A label not seen before starts with both flags false, even when it is only being asked
    // about.
    if (found == states_.end()) found = states_.emplace(std::string(label), HeadlessWindowState{}).first;
    return found->second;
}

core::Result<bool> HeadlessWindows::is_fullscreen(std::string_view label) { return state_of(label).fullscreen; }

core::Result<void> HeadlessWindows::set_fullscreen(std::string_view label, bool fullscreen) {
    state_of(label).fullscreen = fullscreen;
    return {};
}

core::Result<bool> HeadlessWindows::is_maximized(std::string_view label) { return state_of(label).maximized; }

// Nothing on screen to minimise, move or retitle.
core::Result<void> HeadlessWindows::minimize(std::string_view) { return {}; }
core::Result<void> HeadlessWindows::start_dragging(std::string_view) { return {}; }
core::Result<void> HeadlessWindows::set_title(std::string_view, std::string_view) { return {}; }

core::Result<void> HeadlessWindows::toggle_maximize(std::string_view label) {
    auto& state = state_of(label);
    state.maximized = !state.maximized;
    return {};
}

core::Result<void> HeadlessWindows::close(std::string_view label) {
    // When the page takes the request, the state stays and nothing is destroyed here; without a
    // hook the window goes at once.
    if (hooks_.ask_page_to_close && hooks_.ask_page_to_close(label)) return {};
    return destroy(label);
}

core::Result<void> HeadlessWindows::destroy(std::string_view label) {
    // An unknown label is no error, and the page is still told to end.
    if (const auto found = states_.find(label); found != states_.end()) states_.erase(found);
    if (hooks_.end_page) hooks_.end_page(label);
    return {};
}

}  // namespace tervane::desktop::test_host
