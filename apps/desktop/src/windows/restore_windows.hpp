#pragma once
// Reopening the windows of the last session at start: the main window exists already, the
// others open under their saved labels and find their own sessions through them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/application_windows.hpp"
#include "browsing/browser_data.hpp"

namespace tervane::desktop {

inline constexpr std::size_t kMaxRestoredWindows = 8;
inline constexpr std::string_view kWindowsLogTarget = "tervane_desktop_lib::commands";
inline constexpr std::string_view kWindowNotRestored = "could not restore saved window";

// The saved labels in byte order ("win-1-10" before "win-1-2"), "main" left out, at most
// kMaxRestoredWindows; the rest stay saved, unopened.
std::vector<std::string> windows_to_restore(const BrowserDataStore& browser);

// Opens each of them. One that fails is logged (fields `error`, `label`), counts towards the
// cap all the same, and keeps its session.
void restore_saved_windows(const BrowserDataStore& browser, ApplicationWindows& windows);

}  // namespace tervane::desktop
