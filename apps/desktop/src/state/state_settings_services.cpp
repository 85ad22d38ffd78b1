#include "state/state_settings_services.hpp"

#include "state/app_state.hpp"

namespace tervane::desktop {

void StateSettingsServices::set_copy_defaults(bool preserve_timestamps, bool verify_copy) {
    if (state_.operations) state_.operations->engine().set_copy_defaults(preserve_timestamps, verify_copy);
}

void StateSettingsServices::clear_shell_menu_cache() {
    if (state_.shell_menu_cache) state_.shell_menu_cache->replace({});
}

}  // namespace tervane::desktop
