#include "search/search_subsystem.hpp"

#include <memory>

#include "content/content_store.hpp"
#include "search/search_command_rows.hpp"
#include "search/search_service.hpp"
#include "search/tag_mirror.hpp"
#include "tervane/core/log.hpp"
#include "tervane/search/index_store.hpp"

namespace tervane::desktop {
namespace {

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
