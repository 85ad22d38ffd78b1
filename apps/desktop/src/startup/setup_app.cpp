#include "startup/setup_app.hpp"

#include <memory>

#include "browsing/browser_data.hpp"
#include "hotkey/autostart_entry.hpp"
#include "nearby/nearby_service.hpp"
#include "operations/operation_observer.hpp"
#include "search/index_worker.hpp"
#include "startup/start_up.hpp"
#include "startup/trash_auto_purge.hpp"
#include "state/state_operation_observer.hpp"
#include "tervane/core/executable_path.hpp"
#include "tervane/core/log.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/platform/program_launcher.hpp"
#include "windows/restore_windows.hpp"

namespace tervane::desktop {
namespace {

void start_trash_purge(AppState& state, TaskPools& pools) {
    if (!state.settings || !ops::trash_auto_purge_enabled(*state.environment)) return;
    auto purge = std::make_shared<TrashAutoPurge>();
    purge->settings = state.settings;
    purge->trash.environment = state.environment;
    purge->trash.clock = state.clock;
    purge->delete_data = delete_trash_data_quietly();
    start_trash_auto_purge(pools, std::move(purge));
}

void restore_windows(AppState& state, ApplicationWindows* windows) {
    if (windows == nullptr || !state.settings || !state.settings->snapshot().general.restore_session) return;
    if (auto* browser = state.services.find<BrowserDataStore>()) restore_saved_windows(*browser, *windows);
}

void warn_shortcut_helper(const core::TervaneError& error) {
    core::log_warn(kAppLogTarget, kShortcutHelperNotStarted,
                   {core::log_display("error", core::error_debug_text(error))});
}

// The daemon that owns Super+Shift+E, started and let go (it outlives the program and ends by
// itself when another copy holds the shortcut), then registered for sign-in.
void start_global_shortcut_helper(const AppState& state) {
    const auto executable = core::current_executable_path();
    if (!executable) {
        warn_shortcut_helper(core::new_tervane_error(core::ErrorCode::Internal, std::string(kExecutableNotFound)));
        return;
    }
    if (auto started = state.launcher->launch({*executable, {std::string(kHotkeyDaemonSwitch)}, std::nullopt});
        !started) {
        warn_shortcut_helper(
            core::with_code(core::new_tervane_error(core::ErrorCode::Internal, std::string(kShortcutHelperStartFailed)),
                            started.error().message));
        return;
    }
    register_autostart_unless_refused(*executable, *state.environment);
}

// The custom destination list is a Windows shell feature; Linux desktops have no equivalent.
void rebuild_jump_list() {}

// Its events reach the windows from here on; a listener that cannot start leaves the program
// running without one until a later settings change starts it.
void start_nearby_listener(AppState& state, EventSink& events, TaskPools& pools) {
    auto* nearby = state.services.find<NearbyService>();
    if (nearby == nullptr || !nearby->enabled()) return;
    nearby->attach_events(events);
    if (!state.settings) return;
    (void)pools.post_blocking([nearby, settings = state.settings->snapshot()] {
        if (auto started = nearby->start_listener(settings); !started)
            core::log_warn(kNearbyTarget, kListenerNotStarted,
                           {core::log_display("error", core::error_debug_text(started.error()))});
    });
}

}  // namespace

void setup_app(AppState& state, EventSink& events, TaskPools& pools, ApplicationWindows* windows) {
    core::log_info(kAppLogTarget, kShellReady);
    if (auto* engine = state.services.find<ops::OperationEngine>()) install_operation_observer(*engine, events, state);
    start_trash_purge(state, pools);
    restore_windows(state, windows);
    // Only where the program itself runs its windows: the tools that serve the same commands
    // without any start no helper of the desktop.
    if (windows != nullptr && state.launcher) start_global_shortcut_helper(state);
    rebuild_jump_list();
    if (auto* search = state.services.find<SearchService>()) start_search_service(*search, events);
    start_nearby_listener(state, events, pools);
}

}  // namespace tervane::desktop
