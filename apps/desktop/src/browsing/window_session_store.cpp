/*
 * Keeps the map of saved window sessions and session.json in step. Storing, removing and merging
 * all take the file's write mutex, change the map, carry a copy out of the map's lock and write
 * that copy. Merging also records the absorbed labels in `closed_windows`; a save that finds its
 * label there is dropped as a success, because the kept window already holds those tabs. Merging
 * takes the `closed_windows` lock inside the sessions lock, so code holding the former must not
 * reach for the latter.
 */
#include "browsing/window_session_store.hpp"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

void log_unsaved(std::string_view message, const core::Result<void>& written) {
    if (written) return;
    core::log_warn(kBrowserDataTarget, message, {core::log_display("error", core::error_debug_text(written.error()))});
}

}  // namespace

core::Result<void> write_session_file(const std::filesystem::path& session_path, const WindowSessionMap& windows) {
    return save_browser_data_file(session_path, session_file_text(windows));
}

core::Result<void> store_window_session(BrowserDataStore& store, std::string_view label_text, WindowSession session) {
    const std::string label(label_text);
    const bool merged_away = store.closed_windows.with([&label](const auto& labels) { return labels.contains(label); });
    if (merged_away) return {};
    if (session.tabs.size() > kMaxTabsPerWindowSession)
        return core::fail(core::ErrorCode::InvalidInput, "Too many tabs in window session.");

    // Held from the change to the end of the write: two saves then reach the file in the order
    // they changed the map, and the file never ends older than the map.
    std::lock_guard write_lock(core::file_write_mutex(store.session_path));
    auto windows = store.sessions.write([&](WindowSessionMap& saved) -> core::Result<WindowSessionMap> {
        const auto found = saved.find(label);
        // The limit counts new labels alone: with 12 windows saved, one of those 12 can still
        // replace its session, while a thirteenth label is refused before the map is touched.
        if (found == saved.end() && saved.size() >= kMaxSavedWindows)
            return core::fail(core::ErrorCode::InvalidInput, "Too many windows in session.");
        saved.insert_or_assign(label, std::move(session));
        return saved;
    });
    if (!windows) return core::fail(windows.error());
    return write_session_file(store.session_path, *windows);
}

void remove_window_session(BrowserDataStore& store, std::string_view label_text) {
    const std::string label(label_text);
    // Clearing the mark lets a later window with the same label save its session again.
    store.closed_windows.with([&label](auto& labels) { labels.erase(label); });
    std::lock_guard write_lock(core::file_write_mutex(store.session_path));
    auto windows = store.sessions.write([&](WindowSessionMap& saved) -> std::optional<WindowSessionMap> {
        if (saved.erase(label) == 0) return std::nullopt;
        return saved;
    });
    if (windows) log_unsaved(kSessionRemovalNotSaved, write_session_file(store.session_path, *windows));
}

WindowSessionMerge merge_window_sessions(BrowserDataStore& store, std::string_view keep_label) {
    const std::string keep(keep_label);
    std::lock_guard write_lock(core::file_write_mutex(store.session_path));
    auto [merge_result, windows] = store.sessions.write([&](WindowSessionMap& saved) {
        const auto kept = saved.find(keep);
        WindowSessionMerge merge{kept == saved.end() ? WindowSession{} : kept->second, {}};
        auto& merged = merge.session;
        const auto own_tabs = merged.tabs.size();
        // Clamped before other tabs are appended, so the index cannot come to point at another
        // window's tab: with 3 own tabs, an index of 7 becomes 2. The zero case keeps `own_tabs -
        // 1` from wrapping.
        merged.active_tab_index = own_tabs == 0 ? 0 : std::min<std::uint64_t>(merged.active_tab_index, own_tabs - 1);
        // The map keeps its labels in byte order, so win-10 comes before win-9.
        for (auto it = saved.begin(); it != saved.end();) {
            if (it->first == keep) {
                ++it;
                continue;
            }
            auto& tabs = it->second.tabs;
            // The inner min keeps the subtraction from wrapping when the kept window already
            // exceeds the limit. With 97 tabs merged the room is 3: a window of 5 gives its first
            // 3, and those after it find room 0. A window without tabs still fits then and is
            // removed.
            const std::size_t room = kMaxTabsPerWindowSession - std::min(kMaxTabsPerWindowSession, merged.tabs.size());
            if (tabs.size() > room) {
                // Copied, not moved, since this window keeps its whole session.
                merged.tabs.insert(merged.tabs.end(), tabs.begin(), tabs.begin() + static_cast<std::ptrdiff_t>(room));
                merge.left_out.push_back(it->first);
                ++it;
                continue;
            }
            merged.tabs.insert(merged.tabs.end(), std::make_move_iterator(tabs.begin()),
                               std::make_move_iterator(tabs.end()));
            // The label must be recorded before the erase, which destroys the key that `it` refers
            // to.
            store.closed_windows.with([&it](auto& labels) { labels.insert(it->first); });
            it = saved.erase(it);
        }
        saved.insert_or_assign(keep, merged);
        return std::pair{merge, saved};
    });
    log_unsaved(kMergedSessionNotSaved, write_session_file(store.session_path, windows));
    return merge_result;
}

}  // namespace tervane::desktop
