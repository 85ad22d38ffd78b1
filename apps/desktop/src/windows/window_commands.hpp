#pragma once
// The application's windows as commands open and touch them: a new window at a location, and
// the two commands on the calling window's native frame.

#include <optional>
#include <string>
#include <string_view>

#include "bridge/shell_windows.hpp"
#include "browsing/browser_data.hpp"
#include "dispatch/window_record.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/location.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kNoDesktopShell = "no desktop shell is running";

// Builds and shows a window through the running shell. INTERNAL "Unable to create a new
// window." with the shell's text as detail, or kNoDesktopShell when there is no shell.
core::Result<void> create_app_window(ShellWindowsSlot& shell, std::string_view label);

// Saves a one-tab session at the location (or at general.newWindowLocation) under a new label,
// then opens the window; answers the label. A refused save opens nothing; a window that fails
// to open leaves its session saved, to be restored at the next start.
core::Result<std::string> create_tervane_window(const core::Clock& clock, const core::Environment& environment,
                                                const SettingsStore& settings, BrowserDataStore& browser,
                                                ShellWindowsSlot& shell, std::optional<core::LocationRef> location);

// The page draws the whole frame here: there is no native theme attribute to set.
void sync_window_theme(const WindowRecord& window, bool dark, bool high_contrast);

// Asks for attention unless the window is active; true when it was already active, false
// for a window the shell does not have.
bool flash_taskbar(ShellWindowsSlot& shell, const WindowRecord& window);

// Any thread: posts one task to the shell's main loop that asks every open window for
// attention as flash_taskbar does. Nothing without a shell or its loop.
void flash_every_window(ShellWindowsSlot& shell);

}  // namespace tervane::desktop
