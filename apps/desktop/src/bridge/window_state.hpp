#pragma once
// The window-state file: each window's geometry and state by label, applied when a window
// with that label is created again. Written whole and atomically on every change that
// matters (a window closing, leaving or entering the maximised or full-screen state), since
// the process ends without a save at exit.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kWindowStateFileName = ".window-state.json";

struct WindowGeometry {
    // Position of the frame and inner size of the window while it is neither maximised nor
    // full screen, in logical pixels.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool visible = true;
    bool decorated = false;
    bool fullscreen = false;

    bool operator==(const WindowGeometry&) const = default;
};

using WindowStates = std::map<std::string, WindowGeometry, std::less<>>;

// A missing, unreadable or malformed file reads as no states; an entry that does not read
// as a geometry is skipped, the others kept.
WindowStates read_window_states(const std::filesystem::path& file);
// The states of a window-state text: none when it is not a JSON object; entries that are not a
// geometry with a positive size are left out.
std::optional<WindowStates> parse_window_states(std::string_view text);
core::Result<void> write_window_states(const std::filesystem::path& file, const WindowStates& states);

// Whether a window of this label can be opened again in a later run (a saved session names it).
using CanReopenWindow = std::function<bool(std::string_view label)>;
// Only windows that can come back keep their entry: the main window, and the labels that
// `can_reopen` accepts (none when it is empty). Every other label is unique to a window that
// is gone for good, and would otherwise stay in the file for ever.
WindowStates reopenable_window_states(WindowStates states, const CanReopenWindow& can_reopen);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::WindowGeometry> {
    static constexpr std::string_view name = "WindowGeometry";
    static constexpr auto list = std::tuple{
        field("x", &desktop::WindowGeometry::x, required),
        field("y", &desktop::WindowGeometry::y, required),
        field("width", &desktop::WindowGeometry::width, required),
        field("height", &desktop::WindowGeometry::height, required),
        field("maximized", &desktop::WindowGeometry::maximized),
        field("visible", &desktop::WindowGeometry::visible),
        field("decorated", &desktop::WindowGeometry::decorated),
        field("fullscreen", &desktop::WindowGeometry::fullscreen),
    };
};
extern template struct Codec<desktop::WindowGeometry>;

}  // namespace tervane::core::json
