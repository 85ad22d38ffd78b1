#include "startup/setup_app.hpp"

#include <memory>

#include "operations/operation_updates.hpp"
#include "startup/start_up.hpp"
#include "startup/trash_auto_purge.hpp"
#include "tervane/core/log.hpp"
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
    restore_saved_windows(state.browser, *windows);
}

// The services of these steps are not built yet; each call becomes the service's own start when
// it lands, in its place in the order.
void start_global_shortcut_helper() {}
// The custom destination list is a Windows shell feature; Linux desktops have no equivalent.
void rebuild_jump_list() {}
void start_search_service() {}
void start_nearby_listener() {}

}  // namespace

void setup_app(AppState& state, EventSink& events, TaskPools& pools, ApplicationWindows* windows) {
    core::log_info(kAppLogTarget, kShellReady);
    if (state.operations) publish_operation_updates(state.operations->engine(), events, state.content);
    start_trash_purge(state, pools);
    restore_windows(state, windows);
    start_global_shortcut_helper();
    rebuild_jump_list();
    start_search_service();
    start_nearby_listener();
}

}  // namespace tervane::desktop
