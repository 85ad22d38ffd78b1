/*
 * Builds the operation engine and puts it among the services, together with the journal, the
 * instance lock, the Trash, the file system and the job control that go with it. The journal is
 * opened first; planner and engine are then built around it, the worker is started, and the copy
 * defaults are taken from the settings where there are any. The recovery report comes last, since
 * it depends on whether this instance has the journal to itself. A caller may replace the planner,
 * the file system or the way the worker is started through OperationSeams.
 */
#include "operations/elevation_runner.hpp"
#include "operations/instance_lock.hpp"
#include "operations/job_control.hpp"
#include "operations/journal_db.hpp"
#include "operations/operation_command_rows.hpp"
#include "operations/operation_journal.hpp"
#include "operations/operation_seams.hpp"
#include "operations/operations_injected.hpp"
#include "operations/user_trash.hpp"
#include "settings/settings_store.hpp"
#include "tervane/archive/archive_jobs.hpp"
#include "tervane/core/log.hpp"
#include "tervane/ops/trash_listing.hpp"
#include "tervane/ops/trash_tasks.hpp"

namespace tervane::desktop {
namespace {

// A planner from the seams is used as it is, and the other arguments are then ignored. Otherwise
// the lambda below holds its own copy of the Trash context; the copy still points at the same
// environment, which must outlive the planner.
std::shared_ptr<ops::OperationPlanner> planner_of(const OperationSeams& seams,
                                                  const std::shared_ptr<ops::FileSystem>& file_system,
                                                  const ops::TrashContext& trash,
                                                  const std::shared_ptr<archive::ArchiveService>& archive_service) {
    if (seams.planner) return seams.planner;
    auto list_trash = [trash]() -> core::Result<std::vector<ops::TrashItem>> { return ops::list_recycle_bin(trash); };
    // The engine reads archives only through the application's one archive service.
    std::shared_ptr<ops::OperationPlanner> archive_kinds;
    // Without an archive service this stays null, and the planner is built with no archive kinds.
    if (archive_service) archive_kinds = std::make_shared<archive::ArchiveJobPlanner>(archive_service, file_system);
    return std::make_shared<ops::TaskPlanner>(ops::PlanningSeams{
        file_system, std::move(list_trash), ops::trash_removal_runners(trash), std::move(archive_kinds)});
}

}  // namespace

void install_operations(Installation& installation) {
    // Gives the reference below something to bind to for the whole function when no seams were
    // handed in.
    const OperationSeams no_seams;
    const OperationSeams* given = installation.seams.find<OperationSeams>();
    const OperationSeams& seams = given != nullptr ? *given : no_seams;
    auto& services = installation.services;

    // Released in the reverse order: the worker ends before the journal it writes closes.
    auto journal = or_panic(open_operation_journal(installation.dirs.config, installation.busy_timeout));
    auto lock = std::make_shared<JournalInstanceLock>(JournalInstanceLock::acquire(installation.dirs.config));
    auto writer = std::make_shared<SqliteOperationJournal>(journal, installation.clock);
    services.add(journal);
    services.add(lock);

    // The user's Trash, read with the start's environment and clock by planning and the jobs alike.
    auto trash = std::make_shared<const ops::TrashContext>(user_trash(&installation.environment, installation.clock));
    // The object was created const, so nothing may write through this pointer; the cast only
    // changes the type under which it is handed over.
    services.add(std::const_pointer_cast<ops::TrashContext>(trash));
    auto file_system = seams.file_system ? seams.file_system : ops::linux_file_system();
    // The engine's file system, for the other tools that change files (a test's fault body reaches them too).
    services.add(file_system);
    ops::EngineSeams engine_seams;
    engine_seams.clock = installation.clock;
    engine_seams.file_system = file_system;
    engine_seams.undo_trash = ops::undo_trash_in(*trash);
    // Looked up once, here: an archive service added after this installer has run does not reach
    // the planner.
    auto archive_service = services.shared<archive::ArchiveService>();
    auto engine = std::make_shared<ops::OperationEngine>(planner_of(seams, file_system, *trash, archive_service),
                                                         writer, desktop_elevation_runner(installation.environment),
                                                         std::move(engine_seams));
    std::shared_ptr<ops::OperationService> service = or_panic(ops::start_operation_service(engine, seams.spawn_worker));
    // Set before the engine is added to the services, so no handler can queue a job that misses
    // the user's copy defaults.
    if (installation.settings) {
        const auto operations = installation.settings->snapshot().operations;
        engine->set_copy_defaults(operations.preserve_timestamps, operations.verify_copy);
    }
    services.add(service);
    services.add(engine);
    services.add(std::make_shared<JobControl>(engine));

    // Rows of an instance that is still running are its live jobs, not a crash's leftovers.
    auto recovery = std::make_shared<OperationRecoverySlot>();
    // When another instance is running, the slot is still added, so handlers find it, but it holds
    // no report.
    if (lock->sole()) recovery->replace(recover_operations(*journal));
    // Follows the recovery, so that the answer of sole() is acted on before the lock changes.
    lock->share();
    services.add(recovery);
}

TERVANE_INSTALLED_SOURCE(ops::OperationEngine, ops::OperationEngine)
TERVANE_INSTALLED_SOURCE(JobControl, JobControl)
TERVANE_INSTALLED_SOURCE(OperationRecoverySlot, OperationRecoverySlot)
TERVANE_INSTALLED_SOURCE(OperationJournalDatabase, OperationJournalDatabase)
TERVANE_INSTALLED_SOURCE(ops::TrashContext, const ops::TrashContext)
TERVANE_INSTALLED_SOURCE(ops::FileSystem, ops::FileSystem)

}  // namespace tervane::desktop
