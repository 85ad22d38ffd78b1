/*
 * Binds the settings commands to the application state: a command fetches the store from its
 * context and hands it to the settings function that does the work. The commands that change
 * settings also pass a small adapter, built for that one call, through which the change reaches
 * the running services. The two open commands use the state's opener and need no store.
 */
#include "dispatch/settings_handlers.hpp"

#include "dispatch/app_state.hpp"
#include "settings/external_links.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

namespace {

// What follows a settings change, reached through the state's services. The search service
// and the nearby listener act on settings once their subsystems run them.
class StateSettingsServices final : public SettingsServices {
public:
    explicit StateSettingsServices(AppState& state) : state_(state) {}

    void set_copy_defaults(bool preserve_timestamps, bool verify_copy) override {
        // A state without operations skips this step; the menu cache below is treated the same
        // way.
        if (state_.operations) state_.operations->engine().set_copy_defaults(preserve_timestamps, verify_copy);
    }
    void apply_search_settings() override {}
    void clear_shell_menu_cache() override {
        // Swaps in an empty value and keeps the cache object itself, so other holders of it stay
        // valid.
        if (state_.shell_menu_cache) state_.shell_menu_cache->replace({});
    }
    core::Result<void> start_nearby_listener(const Settings&) override { return {}; }

private:
    AppState& state_;
};

}  // namespace

// Panics on a missing store instead of returning an error, so callers can use the reference
// without a check.
SettingsStore& settings_store(CommandContext& context) {
    if (!context.state.settings) core::panic("the application state has no settings store");
    return *context.state.settings;
}

Settings get_settings_command(CommandContext& context) { return get_settings(settings_store(context)); }

core::Result<Settings> update_settings_command(CommandContext& context, Settings settings) {
    // Lives on the stack and only refers to the state, so it must not be kept beyond this call.
    StateSettingsServices services(context.state);
    return update_settings(settings_store(context), services, std::move(settings));
}

core::Result<Settings> reset_settings_command(CommandContext& context, std::optional<std::string> section) {
    StateSettingsServices services(context.state);
    return reset_settings(settings_store(context), services, section);
}

core::Result<SettingsExport> export_settings_command(CommandContext& context, std::optional<std::string> path) {
    return export_settings(settings_store(context), path);
}

core::Result<Settings> import_settings_command(CommandContext& context, std::optional<std::string> path) {
    StateSettingsServices services(context.state);
    return import_settings(settings_store(context), services, path);
}

core::Result<void> open_external_url_command(CommandContext& context, const std::string& url) {
    return open_external_url(*context.state.opener, url);
}

core::Result<void> open_logs_folder_command(CommandContext& context) {
    return open_logs_folder(*context.state.opener, context.state.dirs);
}

}  // namespace tervane::desktop
