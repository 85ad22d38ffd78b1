/*
 * Passes a settings change on to the running services, each looked up in the registry at the time
 * of the call, so a state without that service simply skips the step.
 */
#include "state/state_settings_services.hpp"

#include "nearby/nearby_service.hpp"
#include "search/index_settings.hpp"
#include "shell_integration/shell_menu_cache.hpp"
#include "state/app_state.hpp"
#include "tervane/ops/engine.hpp"

namespace tervane::desktop {

void StateSettingsServices::set_copy_defaults(bool preserve_timestamps, bool verify_copy) {
    if (auto* engine = state_.services.find<ops::OperationEngine>())
        engine->set_copy_defaults(preserve_timestamps, verify_copy);
}

void StateSettingsServices::apply_search_settings() {
    // The qualifier is needed: inside the class the plain name finds this method, which takes no
    // argument.
    if (auto* search = state_.services.find<SearchService>()) desktop::apply_search_settings(*search);
}

void StateSettingsServices::clear_shell_menu_cache() {
    if (auto* cache = state_.services.find<ShellMenuCache>()) cache->clear();
}

core::Result<void> StateSettingsServices::start_nearby_listener(const Settings& settings) {
    auto* nearby = state_.services.find<NearbyService>();
    // An absent service counts as success; only the listener's own error reaches the caller.
    if (nearby == nullptr) return {};
    return nearby->start_listener(settings);
}

}  // namespace tervane::desktop
