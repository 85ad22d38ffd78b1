#pragma once
// What follows a settings change in the running program, reached through the application state's
// members and the installed services.

#include "settings/settings_services.hpp"

namespace tervane::desktop {

struct AppState;

class StateSettingsServices final : public SettingsServices {
public:
    explicit StateSettingsServices(AppState& state) : state_(state) {}

    void set_copy_defaults(bool preserve_timestamps, bool verify_copy) override;
    void apply_search_settings() override;
    void clear_shell_menu_cache() override;
    core::Result<void> start_nearby_listener(const Settings& settings) override;

private:
    AppState& state_;
};

}  // namespace tervane::desktop
