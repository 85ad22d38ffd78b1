#include "search/search_subsystem.hpp"

#include <memory>
#include <optional>
#include <thread>

#include "content/content_store.hpp"
#include "dispatch/thread_spawner.hpp"
#include "search/search_command_rows.hpp"
#include "search/search_service.hpp"
#include "search/tag_mirror.hpp"
#include "tervane/core/log.hpp"
#include "tervane/search/index_store.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kIndexOpenThread = "tervane-index-open";

using OpenedIndex = core::Result<std::shared_ptr<search::IndexStore>>;

search::IndexOpenOptions open_options(const Installation& installation) {
    return {.busy_timeout = installation.busy_timeout, .clock = installation.clock};
}

OpenedIndex open_index(const Installation& installation) {
    return search::open_index_store(installation.dirs.data / search::kIndexDatabaseName, open_options(installation));
}

// The index opened on a thread of its own while the stores before it open: the content store and
// the index each check every page of their file at start, and side by side the two checks take
// as long as the longer one instead of both together.
class IndexOpenedAhead {
public:
    explicit IndexOpenedAhead(const Installation& installation) {
        auto thread = spawn_thread(
            {}, kIndexOpenThread,
            [this, path = installation.dirs.data / search::kIndexDatabaseName, options = open_options(installation)] {
                opened_.emplace(search::open_index_store(path, options));
            });
        if (thread) thread_ = std::move(thread).value();
    }
    IndexOpenedAhead(const IndexOpenedAhead&) = delete;
    IndexOpenedAhead& operator=(const IndexOpenedAhead&) = delete;
    ~IndexOpenedAhead() {
        if (thread_.joinable()) thread_.join();
    }

    // Opened here when no thread could take it.
    OpenedIndex take(const Installation& installation) {
        if (thread_.joinable()) thread_.join();
        if (!opened_) return open_index(installation);
        return std::move(*opened_);
    }

private:
    std::optional<OpenedIndex> opened_;
    std::thread thread_;
};

void begin_search(Installation& installation) {
    installation.services.add(std::make_shared<IndexOpenedAhead>(installation));
}

// Only when not even an in-memory index opens does the start stop.
void install_search(Installation& installation) {
    auto ahead = installation.services.shared<IndexOpenedAhead>();
    installation.services.add(std::shared_ptr<IndexOpenedAhead>());
    auto index = ahead ? ahead->take(installation) : open_index(installation);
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
const Subsystem kSearchSubsystem{"search", search_command_rows, install_search, InstallStage::content, begin_search};

}  // namespace tervane::desktop
