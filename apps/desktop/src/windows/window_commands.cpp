#include "windows/window_commands.hpp"

#include <utility>

#include "bridge/application_windows.hpp"
#include "browsing/window_session_store.hpp"
#include "dispatch/app_state.hpp"
#include "dispatch/settings_handlers.hpp"
#include "windows/new_window_label.hpp"
#include "windows/new_window_session.hpp"

namespace tervane::desktop {

core::Result<void> create_app_window(AppState& state, std::string_view label) {
    ApplicationWindows* windows = state.shell_windows.windows();
    if (windows == nullptr) return core::fail(window_creation_error(kNoDesktopShell));
    return windows->create_app_window(label);
}

core::Result<std::string> create_tervane_window(CommandContext& context, std::optional<core::LocationRef> location) {
    AppState& state = context.state;
    std::string label = next_window_label(*state.clock);
    if (!location)
        location = new_window_location(settings_store(context).snapshot().general.new_window_location,
                                       *state.environment);
    TRY_VOID(store_window_session(state.browser, label, single_tab_session(std::move(*location))));
    TRY_VOID(create_app_window(state, label));
    return label;
}

void sync_window_theme(CommandContext&, const WindowRecord&, bool, bool) {}

bool flash_taskbar(CommandContext& context, const WindowRecord& window) {
    WindowOperations* operations = context.state.shell_windows.operations();
    return operations != nullptr && operations->request_attention(window.label);
}

}  // namespace tervane::desktop
