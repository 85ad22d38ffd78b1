#pragma once
// The services that follow every settings change (update, reset, import), told in this order with
// the record just made current.

#include "settings/settings_record.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

class SettingsServices {
public:
    virtual ~SettingsServices() = default;
    // The file-operation engine's defaults for copies whose request leaves them out.
    virtual void set_copy_defaults(bool preserve_timestamps, bool verify_copy) = 0;
    // The search service compares the search settings with those it applied last.
    virtual void apply_search_settings() = 0;
    // Cached native context menus are dropped, so the next menu reflects the new settings.
    virtual void clear_shell_menu_cache() = 0;
    // Awaited; a failure is the nearby service's own to report and does not fail the change.
    virtual core::Result<void> start_nearby_listener(const Settings& settings) = 0;
};

void run_settings_side_effects(SettingsServices& services, const Settings& applied);

}  // namespace tervane::desktop
