/*
 * Picks the saved labels while the session store is held, then asks the shell for one window per
 * label after it is released. A window that fails does not stop the ones after it.
 */
#include "windows/restore_windows.hpp"

#include "dispatch/window_record.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

std::vector<std::string> windows_to_restore(const BrowserDataStore& browser) {
    // The map keeps its labels in byte order; they are copied so no window opens under its lock.
    std::vector<std::string> labels = browser.sessions.read([](const WindowSessionMap& saved) {
        std::vector<std::string> found;
        for (const auto& [label, session] : saved) {
            // Counts only labels already taken, so the skipped main window uses up no place: with
            // "main" and nine others saved, eight open.
            if (found.size() == kMaxRestoredWindows) break;
            if (label != kMainWindowLabel) found.push_back(label);
        }
        return found;
    });
    return labels;
}

void restore_saved_windows(const BrowserDataStore& browser, ApplicationWindows& windows) {
    for (const std::string& label : windows_to_restore(browser)) {
        const auto opened = windows.create_app_window(label);
        if (!opened)
            core::log_warn(
                kWindowsLogTarget, kWindowNotRestored,
                {core::log_display("error", core::error_debug_text(opened.error())), core::log_field("label", label)});
    }
}

}  // namespace tervane::desktop
