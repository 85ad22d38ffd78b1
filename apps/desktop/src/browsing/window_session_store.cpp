#include "browsing/window_session_store.hpp"

#include <mutex>
#include <string>
#include <utility>

#include "tervane/core/atomic_file.hpp"

namespace tervane::desktop {

core::Result<void> write_session_file(const std::filesystem::path& session_path, WindowSessionMap windows) {
    std::string text = core::json::to_pretty(SessionFile{std::move(windows)});
    text += '\n';
    return core::write_file_atomically(session_path, text);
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
        if (found == saved.end() && saved.size() >= kMaxSavedWindows)
            return core::fail(core::ErrorCode::InvalidInput, "Too many windows in session.");
        if (found == saved.end())
            saved.emplace(label, std::move(session));
        else
            found->second = std::move(session);
        return saved;
    });
    if (!windows) return core::fail(windows.error());
    return write_session_file(store.session_path, std::move(*windows));
}

}  // namespace tervane::desktop
