#pragma once
// Test access to a running GTK shell: scripts run in a window's page, and photographs of a
// window. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/desktop_shell.hpp"

namespace tervane::desktop::shell {

using ScriptDone = std::function<void(core::Result<std::string>)>;

// Runs `body` as the body of an async function in the page; `done` gets the value it returns
// (awaited) as JSON text, or the script's failure.
void run_in_page(DesktopShell& shell, std::string_view label, const std::string& body, ScriptDone done);

// Asks the window to close, as the window manager's close does.
void request_window_close(DesktopShell& shell, std::string_view label);

// The number of the page the window shows now (it grows with every load); absent when the
// window is not open.
std::optional<std::uint64_t> page_number(DesktopShell& shell, std::string_view label);

// Whether the window asks for attention (its urgency hint) or is the active one, which needs
// none; absent when the window is not open.
struct AttentionState {
    bool urgent = false;
    bool active = false;
};
std::optional<AttentionState> attention_state(DesktopShell& shell, std::string_view label);
// Takes the window's urgency hint away, as its activation would.
void clear_urgency_hint(DesktopShell& shell, std::string_view label);

// Ends the window's web process, as a crash would; false when the window is not open.
bool end_web_process(DesktopShell& shell, std::string_view label);

// Where the window's web view starts on the screen, in screen pixels: page coordinates plus
// this are where the pointer must go.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};
core::Result<ScreenPoint> view_origin_on_screen(DesktopShell& shell, std::string_view label);

// Whether the window is maximised now, as its last state change said.
core::Result<bool> window_maximized(DesktopShell& shell, std::string_view label);

// Runs xdotool with the arguments on the main loop and hands `done` whether it ran and exited 0,
// and GLib's reason when it could not even start.
void run_xdotool(std::vector<std::string> arguments, std::function<void(bool, std::string_view)> done);

// Where a window's web view is on the screen.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};
std::optional<ScreenArea> view_area(DesktopShell& shell, std::string_view label);

// Saves the window, as the screen shows it, as a PNG file. Returns the number of distinct
// colours among a grid of sampled pixels (1 for a blank window).
core::Result<int> save_window_png(DesktopShell& shell, std::string_view label, const std::filesystem::path& png);

}  // namespace tervane::desktop::shell
