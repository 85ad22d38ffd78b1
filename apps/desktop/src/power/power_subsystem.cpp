/*
 * Ties the power commands to the program: a table of rows that the dispatcher looks commands up
 * in, and an install step that builds the PowerTools the handlers share. Installing first repairs
 * what earlier runs left in the undo folder and then publishes the service, so a handler that
 * receives PowerTools finds that work done.
 */
#include "power/power_subsystem.hpp"

#include <memory>

#include "dispatch/command_adapter.hpp"
#include "power/power_commands.hpp"
#include "power/power_tools.hpp"
#include "tervane/core/log.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/power/batch_rename_run.hpp"
#include "tervane/power/pending_outputs.hpp"

namespace tervane::desktop {
namespace {

// The names given to adapt follow the order of the handler's parameters after the injected ones.
// Handlers that return a CommandTask are async rows, and their last text matches the label they
// pass to context.blocking, so change both together.
std::span<const CommandEntry> power_command_rows() {
    // Static, because the returned span points into this array and must stay valid after the call.
    static const CommandEntry rows[] = {
        {"plan_batch_rename", CommandKind::blocking, adapt(plan_batch_rename, "request")},
        {"execute_batch_rename", CommandKind::blocking, adapt(execute_batch_rename, "plan")},
        {"list_power_undo", CommandKind::blocking, adapt(list_power_undo)},
        {"undo_power_action", CommandKind::blocking, adapt(undo_power_action, "undoId")},
        {"compute_checksums", CommandKind::blocking, adapt(compute_checksums, "paths")},
        {"verify_checksum", CommandKind::blocking, adapt(verify_checksum, "path", "expected")},
        {"write_checksum_manifest", CommandKind::blocking, adapt(write_checksum_manifest, "entries", "manifestPath")},
        {"verify_checksum_manifest", CommandKind::blocking, adapt(verify_checksum_manifest, "manifestPath")},
        {"secure_delete_paths", CommandKind::async, adapt(secure_delete_paths, "paths"), nullptr, "Secure delete"},
        {"split_file", CommandKind::async, adapt(split_file, "request"), nullptr, "Split file"},
        {"join_files", CommandKind::async, adapt(join_files, "request"), nullptr, "Join files"},
        {"find_duplicates", CommandKind::async, adapt(find_duplicates, "request"), nullptr, "Duplicate search"},
        {"compare_folders", CommandKind::async, adapt(compare_folders, "request"), nullptr, "Folder compare"},
        {"scan_disk_usage", CommandKind::async, adapt(scan_disk_usage, "request"), nullptr, "Disk usage scan"},
    };
    return rows;
}

// The ops::FileSystem service has to be there already: the undo store built below dereferences it
// at once.
void install_power(Installation& installation) {
    auto tools = std::make_shared<PowerTools>(PowerTools{installation.services.shared<ops::FileSystem>(),
                                                         installation.dirs.cache / power::kUndoFolderName,
                                                         installation.clock});
    // Runs before the service is added, so no handler can start a new batch through these tools
    // while old ones are being repaired.
    const auto recovery = power::recover_pending_batches(tools->undo_store());
    // Silent when there was nothing to repair. Batches counted as stuck are logged and do not stop
    // the installation.
    if (recovery.journals > 0)
        core::log_warn("power", "repaired unfinished batch renames",
                       {{"batches", std::to_string(recovery.journals)},
                        {"restored", std::to_string(recovery.restored)},
                        {"kept", std::to_string(recovery.kept)},
                        {"stuck", std::to_string(recovery.stuck)}});
    // Split, join and PDF runs that a kill ended leave temporary files, and a split its first parts.
    const auto cleanup = power::clean_pending_outputs(tools->undo_store());
    // Likewise logged only when at least one list was found, even if no file had to be removed.
    if (cleanup.lists > 0)
        core::log_warn("power", "removed the files of unfinished tool runs",
                       {{"runs", std::to_string(cleanup.lists)}, {"files", std::to_string(cleanup.removed)}});
    // Must stay last: the move leaves tools empty, and both steps above use it.
    installation.services.add(std::move(tools));
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; without it a const at
// namespace scope would be private to this file.
const Subsystem kPowerSubsystem{"power tools", power_command_rows, install_power};

}  // namespace tervane::desktop
