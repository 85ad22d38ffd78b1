/*
 * Saves, closes and merges window sessions and hands out the pending launch request. Sessions,
 * folder watchers and the shell's windows share the window label as their key, so closing and
 * merging pass the same labels through all three: sessions first, then watchers, then the windows.
 */
#include "windows/window_session_commands.hpp"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "browsing/window_session_store.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

bool is_known_window(const BrowserDataStore& browser, ShellWindowsSlot& shell, const std::string& label) {
    // With a shell, its open windows alone decide, and a label that is merely saved counts as
    // unknown.
    if (ApplicationWindows* windows = shell.windows()) {
        const auto open = windows->window_labels();
        return std::ranges::find(open, label) != open.end();
    }
    return browser.sessions.read([&label](const WindowSessionMap& saved) { return saved.contains(label); });
}

}  // namespace

core::Result<void> save_window_session(BrowserDataStore& browser, const std::string& window_label,
                                       WindowSession session) {
    if (core::trim_blanks(window_label).empty()) return core::fail(core::ErrorCode::InvalidInput, kEmptyWindowLabel);
    return store_window_session(browser, window_label, std::move(session));
}

void close_window_session(BrowserDataStore& browser, WindowWatchTable& watchers, ShellWindowsSlot& shell,
                          const WindowRecord& window) {
    if (window.label != kMainWindowLabel) remove_window_session(browser, window.label);
    watchers.remove(window.label);
    // The last window gone ends the loop, and with it the run.
    if (ApplicationWindows* windows = shell.windows()) windows->destroy_window(window.label);
}

core::Result<WindowSession> merge_all_windows(BrowserDataStore& browser, WindowWatchTable& watchers,
                                              ShellWindowsSlot& shell, const std::string& keep_label) {
    // Merging into a window that is not there would close every window and leave the tabs
    // under a label nobody shows.
    if (!is_known_window(browser, shell, keep_label))
        return core::fail(core::ErrorCode::InvalidInput, kUnknownWindowLabel);
    WindowSessionMerge merge = merge_window_sessions(browser, keep_label);

    // Gathered from the watch table and the shell, since a label may stand in only one of them;
    // the set drops duplicates. With "main" and "a" watched, "main", "a" and "b" open, "main" kept
    // and "b" left out, only "a" is closed.
    std::set<std::string> closing;
    for (const auto& [label, count] : watchers.counts()) closing.insert(label);
    ApplicationWindows* windows = shell.windows();
    if (windows)
        for (std::string& label : windows->window_labels()) closing.insert(std::move(label));
    closing.erase(keep_label);
    for (const std::string& label : merge.left_out) closing.erase(label);

    for (const std::string& label : closing) watchers.remove(label);
    if (windows)
        for (const std::string& label : closing) windows->destroy_window(label);
    return std::move(merge.session);
}

std::optional<LaunchRequest> take_cli_request(PendingLaunchRequest& pending) {
    // Reading and clearing happen in one call on the guarded value, so two windows asking at the
    // same time cannot both get the request.
    return pending.with([](std::optional<LaunchRequest>& request) { return std::exchange(request, std::nullopt); });
}

}  // namespace tervane::desktop
