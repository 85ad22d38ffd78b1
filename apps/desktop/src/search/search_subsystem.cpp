#include "search/search_subsystem.hpp"

#include <memory>

#include "content/content_store.hpp"
#include "dispatch/command_adapter.hpp"
#include "search/index_commands.hpp"
#include "search/search_command.hpp"
#include "search/search_injected.hpp"
#include "search/search_service.hpp"
#include "search/tag_mirror.hpp"
#include "settings/settings_injected.hpp"
#include "tervane/core/log.hpp"
#include "tervane/search/index_store.hpp"

namespace tervane::desktop {
namespace {

// Adding and removing a location write the settings' list of locations, so they are ordered
// among the other writers of the settings.
std::span<const CommandEntry> search_command_rows() {
    static const CommandEntry rows[] = {
        {"search_items", CommandKind::async, adapt(search_items, "request"), nullptr, "Search"},
        {"cancel_search", CommandKind::sync, adapt(cancel_search, "requestId")},
        {"get_index_status", CommandKind::blocking, adapt(get_index_status)},
        {"add_index_location", CommandKind::blocking, adapt(add_index_location, "path"), &kSettingsStrand},
        {"remove_index_location", CommandKind::blocking, adapt(remove_index_location, "path"), &kSettingsStrand},
        {"set_index_location_enabled", CommandKind::blocking, adapt(set_index_location_enabled, "path", "enabled")},
        {"set_index_paused", CommandKind::blocking, adapt(set_index_paused, "paused")},
        {"rebuild_index", CommandKind::blocking, adapt(rebuild_index)},
        {"clear_index", CommandKind::blocking, adapt(clear_index)},
    };
    return rows;
}

// Only when not even an in-memory index opens does the start stop.
void install_search(Installation& installation) {
    auto index = search::open_index_store(installation.dirs.data / search::kIndexDatabaseName,
                                          {.busy_timeout = installation.busy_timeout, .clock = installation.clock});
    if (!index) core::panic(index.error().message);
    auto running = std::make_shared<RunningSearches>();
    auto service = std::make_shared<SearchService>(installation.dirs, *index, installation.settings,
                                                   installation.services.shared<ContentStore>(), installation.clock,
                                                   running);
    log_index_open_outcome(**index);
    if (installation.settings) {
        const Settings settings = installation.settings->snapshot();
        init_index_locations(*service, settings, installation.environment, *installation.clock);
        service->applied_settings().replace(search_settings_snapshot(settings));
    }
    if (auto content = installation.services.shared<ContentStore>())
        content->attach_index_sync(std::make_shared<SearchIndexMirror>(service));
    installation.services.add(std::move(service));
    installation.services.add(std::move(running));
}

}  // namespace

// Right after the content store, whose tags and comments the index mirrors.
const Subsystem kSearchSubsystem{"search", search_command_rows, install_search, InstallStage::content};

}  // namespace tervane::desktop
