#pragma once
// The window sessions of the browser data: the limits of a saved session, the removal of a
// closed window's session and the merge of every window into one. session.json is written from a
// copy of the map, so no lock of the map is held while the file is written.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "browsing/browser_data.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

// A window restores every tab at start-up, and every saved window opens as a window.
inline constexpr std::size_t kMaxTabsPerWindowSession = 100;
inline constexpr std::size_t kMaxSavedWindows = 12;
inline constexpr std::string_view kSessionRemovalNotSaved = "failed to persist session after window removal";
inline constexpr std::string_view kMergedSessionNotSaved = "failed to persist merged session";

// Writes {"windows": …} as pretty JSON through a temporary file, which then replaces the file.
// Callers hold core::file_write_mutex(session_path) from their change of the map to the end of
// the write, so that writes reach the file in the order the map changed.
core::Result<void> write_session_file(const std::filesystem::path& session_path, const WindowSessionMap& windows);

// Replaces the label's saved session and rewrites session.json. A label merged away during this
// run is accepted and ignored. Refused with INVALID_INPUT: more than kMaxTabsPerWindowSession tabs
// ("Too many tabs in window session."), or a new label while kMaxSavedWindows windows are already
// saved ("Too many windows in session."); nothing changes then. A failed write is the answer; the
// map keeps the change and the next write carries it.
core::Result<void> store_window_session(BrowserDataStore& store, std::string_view label, WindowSession session);

// Forgets the label's session (and that it was merged away). The file is rewritten only when a
// session was stored; a failed write is logged.
void remove_window_session(BrowserDataStore& store, std::string_view label);

struct WindowSessionMerge {
    WindowSession session;
    // The windows whose tabs did not all fit: they keep their whole sessions (and stay open), so
    // a merge never loses a tab. Byte order.
    std::vector<std::string> left_out;
};

// Appends the tabs of every other stored window, in byte order of their labels, to the kept
// window's tabs, up to kMaxTabsPerWindowSession in all. A window whose tabs all fit is removed and
// marked merged away; one whose tabs do not all fit gives what fits and keeps its session. The
// kept window's split stays; its active tab index is clamped to its own tabs. A failed write is
// logged.
WindowSessionMerge merge_window_sessions(BrowserDataStore& store, std::string_view keep_label);

}  // namespace tervane::desktop
