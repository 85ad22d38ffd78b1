#pragma once
// The application's windows as the back end reaches them (the window and session commands,
// the setup step, the second-instance hand-over). Implemented by the desktop shell; callable
// from any thread.

#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kWindowTitle = "Tervane";
inline constexpr int kWindowWidth = 1280;  // logical pixels, inner size
inline constexpr int kWindowHeight = 800;
inline constexpr int kWindowMinWidth = 720;
inline constexpr int kWindowMinHeight = 520;

class ApplicationWindows {
public:
    virtual ~ApplicationWindows() = default;

    // Builds and shows a window with the embedded page. Fails with INTERNAL "Unable to create
    // a new window." (the shell's text as detail), also when the label is already taken.
    virtual core::Result<void> create_app_window(std::string_view label) = 0;
    // The labels of the open windows, in the order they were created.
    virtual std::vector<std::string> window_labels() = 0;
    // Removes a window without a close request; an unknown label does nothing.
    virtual void destroy_window(std::string_view label) = 0;
    // Restores, shows and focuses a window; false for an unknown label.
    virtual bool show_window(std::string_view label) = 0;
};

// INTERNAL "Unable to create a new window." with the shell's text as detail.
core::TervaneError window_creation_error(std::string_view detail);

}  // namespace tervane::desktop
