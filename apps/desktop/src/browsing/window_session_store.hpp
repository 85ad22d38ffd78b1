#pragma once
// Saving one window's session: the limits of the saved session, and session.json written from a
// copy of the map so that no lock is held while the file is written.

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "browsing/browser_data.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

// A window restores every tab at start-up, and every saved window opens as a window.
inline constexpr std::size_t kMaxTabsPerWindowSession = 100;
inline constexpr std::size_t kMaxSavedWindows = 12;

// Writes {"windows": …} as pretty JSON through a temporary file, which then replaces the file.
// Callers hold core::file_write_mutex(session_path) from their change of the map to the end of
// the write, so that writes reach the file in the order the map changed.
core::Result<void> write_session_file(const std::filesystem::path& session_path, WindowSessionMap windows);

// Replaces the label's saved session and rewrites session.json. A label merged away during this
// run is accepted and ignored. Refused with INVALID_INPUT: more than kMaxTabsPerWindowSession tabs
// ("Too many tabs in window session."), or a new label while kMaxSavedWindows windows are already
// saved ("Too many windows in session."); nothing changes then.
core::Result<void> store_window_session(BrowserDataStore& store, std::string_view label, WindowSession session);

}  // namespace tervane::desktop
