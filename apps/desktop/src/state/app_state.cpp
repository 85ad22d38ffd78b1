#include "state/app_state.hpp"

#include <unistd.h>

#include <array>

#include "browsing/view_memory_db.hpp"
#include "commands/installed_subsystems.hpp"
#include "nearby/device_id.hpp"
#include "operations/elevation_runner.hpp"
#include "operations/journal_db.hpp"
#include "operations/user_trash.hpp"
#include "tervane/core/enum_table.hpp"
#include "tervane/core/log.hpp"
#include "tervane/ops/operation_planner.hpp"
#include "tervane/ops/trash_listing.hpp"
#include "tervane/ops/trash_tasks.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::desktop {
namespace {

constexpr auto kStepNames = core::enum_table<AppStateStep, std::string_view>({
    "settings",
    "nearby listener state",
    "nearby device id",
    "nearby service",
    "browser data",
    "view memory",
    "content store",
    "search index",
    "search service",
    "index locations",
    "caches",
    "operation journal",
    "archive service",
    "operation service",
    "crash recovery",
    "installed subsystems",
    "empty members",
});

// The directories are created again before the stores that live in them; a failure shows up as
// the store's own fallback.
void create_directories_again(const core::AppDirectories& dirs) { (void)core::create_app_directories(dirs); }

template <class T>
T or_panic(core::Result<T> result) {
    if (!result) core::panic(result.error().message);
    return std::move(result).value();
}

}  // namespace

std::string_view app_state_step_name(AppStateStep step) { return core::enum_entry(kStepNames, step); }

AppState::~AppState() {
    settings.reset();
    view_memory.reset();
    icon_cache.reset();
    thumbnail_cache.reset();
    operations.reset();
    journal_writer.reset();
    journal.reset();
    content.reset();
    pending_update.reset();
    preview_cache.reset();
    search.reset();
    shell_menu_cache.reset();
    services.clear();
    archive.reset();
    nearby.reset();
}

std::unique_ptr<AppState> build_app_state(std::shared_ptr<SettingsStore> settings, const core::AppDirectories& dirs,
                                          std::optional<SettingsLoadReport> settings_report,
                                          const AppStateOptions& options) {
    const auto step = [&](AppStateStep s) {
        if (options.on_step) options.on_step(s);
    };
    const auto& clock = *options.clock;
    const auto& environment = *options.environment;
    auto state = std::make_unique<AppState>();

    step(AppStateStep::settings);
    state->settings = std::move(settings);
    state->dirs = dirs;
    state->clock = options.clock;
    state->environment = options.environment;
    Settings snapshot = state->settings->snapshot();

    step(AppStateStep::nearby_listener_state);
    auto listener = std::make_shared<NearbyListenerState>();

    step(AppStateStep::nearby_device_id);
    std::string device_id = load_nearby_device_id(snapshot.nearby_transfer.device_id, dirs.config);

    step(AppStateStep::nearby_service);
    const auto host_name = options.host_name ? options.host_name() : std::nullopt;
    const auto device = local_device_name(snapshot.nearby_transfer.device_name, device_id, environment, host_name);
    state->nearby = start_nearby_service(dirs, std::move(device_id), device, std::move(listener), options.make_tls);

    step(AppStateStep::browser_data);
    state->browser = load_browser_data(dirs.config);

    step(AppStateStep::view_memory);
    state->view_memory = std::make_shared<ViewMemoryStore>(
        or_panic(open_view_memory(dirs.config, options.busy_timeout)));

    step(AppStateStep::content_store);
    create_directories_again(dirs);
    state->content = or_panic(
        open_content_store(dirs.config, {.busy_timeout = options.busy_timeout, .clock = options.clock}));

    step(AppStateStep::search_index);
    create_directories_again(dirs);
    auto index = or_panic(search::open_index_store(dirs.data / search::kIndexDatabaseName,
                                                   {.busy_timeout = options.busy_timeout, .clock = options.clock}));

    step(AppStateStep::search_service);
    state->search = std::make_shared<SearchService>(dirs, index, state->settings, state->content);
    log_index_open_outcome(*index);

    step(AppStateStep::index_locations);
    snapshot = state->settings->snapshot();
    init_index_locations(*state->search, snapshot, environment, clock);
    state->search->applied_settings().replace(search_settings_snapshot(snapshot));

    step(AppStateStep::caches);
    auto caches = create_caches(dirs.cache, core::xdg_base_directory(core::XdgBaseDirectory::cache, environment));
    state->icon_cache = std::move(caches.icons);
    state->thumbnail_cache = std::move(caches.thumbnails);
    state->preview_cache = std::move(caches.previews);

    step(AppStateStep::operation_journal);
    state->journal = or_panic(open_operation_journal(dirs.config, options.busy_timeout));
    state->journal_lock = JournalInstanceLock::acquire(dirs.config);
    state->journal_writer = std::make_shared<SqliteOperationJournal>(state->journal, options.clock);

    step(AppStateStep::archive_service);
    snapshot = state->settings->snapshot();
    archive::clean_archive_temp(dirs.cache, clock);
    const std::int64_t pid = options.process_id != 0 ? options.process_id : static_cast<std::int64_t>(::getpid());
    state->archive = archive::new_archive_service(
        archive::archive_session_folder(dirs.cache, pid, clock.now_epoch_ms()));

    step(AppStateStep::operation_service);
    {
        auto file_system = options.operation_file_system ? options.operation_file_system : ops::linux_file_system();
        // The user's Trash, read with the state's environment and clock by planning and the jobs alike.
        const ops::TrashContext trash = user_trash(options.environment, options.clock);
        state->trash = trash;
        const auto list_trash = [trash]() -> core::Result<std::vector<ops::TrashItem>> {
            return ops::list_recycle_bin(trash);
        };
        auto planner = options.planner ? options.planner
                                       : std::make_shared<ops::TaskPlanner>(ops::PlanningSeams{
                                             file_system, list_trash, ops::trash_removal_runners(trash)});
        ops::EngineSeams seams;
        seams.clock = options.clock;
        seams.file_system = std::move(file_system);
        seams.undo_trash = ops::undo_trash_in(trash);
        auto engine = std::make_shared<ops::OperationEngine>(std::move(planner), state->journal_writer,
                                                             desktop_elevation_runner(environment), std::move(seams));
        state->operations = or_panic(ops::start_operation_service(std::move(engine), options.spawn_worker));
        state->operations->engine().set_copy_defaults(snapshot.operations.preserve_timestamps,
                                                      snapshot.operations.verify_copy);
    }

    step(AppStateStep::crash_recovery);
    // Rows of an instance that is still running are its live jobs, not a crash's leftovers.
    if (state->journal_lock.sole()) state->operation_recovery.replace(recover_operations(*state->journal));
    state->journal_lock.share();

    step(AppStateStep::installed_subsystems);
    Installation installation{dirs, state->services};
    for (const Subsystem& subsystem : installed_subsystems())
        if (subsystem.install) subsystem.install(installation);

    step(AppStateStep::empty_members);
    state->pending_update = std::make_shared<PendingUpdateSlot>();
    state->shell_menu_cache = std::make_shared<ShellMenuCache>();
    state->settings_report.replace(std::move(settings_report));
    if (options.opener) state->opener = options.opener;
    if (options.launcher) state->launcher = options.launcher;
    state->platform = options.platform ? options.platform
                                       : std::make_shared<platform::LinuxPlatform>(state->opener, *state->environment,
                                                                                   state->launcher);
    return state;
}

}  // namespace tervane::desktop
