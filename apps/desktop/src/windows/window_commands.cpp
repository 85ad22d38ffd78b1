/*
 * Opens windows and asks for attention through the shell slot, whose pointers can be null, so each
 * use tests them first. A new window goes through label, location, saved session and window in
 * that order, and the first step that fails ends it.
 */
#include "windows/window_commands.hpp"

#include <utility>

#include "bridge/application_windows.hpp"
#include "browsing/window_session_store.hpp"
#include "windows/new_window_label.hpp"
#include "windows/new_window_session.hpp"

namespace tervane::desktop {

core::Result<void> create_app_window(ShellWindowsSlot& shell, std::string_view label) {
    ApplicationWindows* windows = shell.windows();
    if (windows == nullptr) return core::fail(window_creation_error(kNoDesktopShell));
    return windows->create_app_window(label);
}

core::Result<std::string> create_tervane_window(const core::Clock& clock, const core::Environment& environment,
                                                const SettingsStore& settings, BrowserDataStore& browser,
                                                ShellWindowsSlot& shell, std::optional<core::LocationRef> location) {
    std::string label = next_window_label(clock);
    if (!location) location = new_window_location(settings.snapshot().general.new_window_location, environment);
    // The window is given nothing but its label, so the session has to be stored under that label
    // before the window opens.
    TRY_VOID(store_window_session(browser, label, single_tab_session(std::move(*location))));
    TRY_VOID(create_app_window(shell, label));
    return label;
}

void sync_window_theme(const WindowRecord&, bool, bool) {}

bool flash_taskbar(ShellWindowsSlot& shell, const WindowRecord& window) {
    WindowOperations* operations = shell.operations();
    // The null test comes first: without a shell the answer is false and nothing is asked.
    return operations != nullptr && operations->request_attention(window.label);
}

void flash_every_window(ShellWindowsSlot& shell) {
    MainLoopPoster* main_loop = shell.main_loop();
    if (main_loop == nullptr) return;
    (void)main_loop->post([&shell] {
        // Fetched when the task runs, not when it is posted, as the shell may have gone in
        // between. The slot is captured by reference and must outlive the task.
        ApplicationWindows* windows = shell.windows();
        if (windows == nullptr) return;
        for (std::string& label : windows->window_labels()) (void)flash_taskbar(shell, WindowRecord{std::move(label)});
    });
}

}  // namespace tervane::desktop
