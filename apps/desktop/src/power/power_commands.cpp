/*
 * Passes each command of the power tools on to the power library, picking from PowerTools what the
 * library function needs: the file system, a clock reading or an undo store. The plain functions
 * work on the calling thread and return the result, while the CommandTask ones hand their work to
 * context.blocking and resume with its answer. Running a batch rename, splitting, joining, listing
 * and undoing build their stores from the same PowerTools, so they meet in one undo folder.
 * Nothing is remembered here between calls.
 */
#include "power/power_commands.hpp"

namespace tervane::desktop {

// Reads the clock once, so the whole plan is made for a single moment. No undo store is passed in
// at this stage; it comes in with execute_batch_rename, which the caller has to hand the plan back
// to.
core::Result<power::BatchRenamePlan> plan_batch_rename(PowerTools& tools, const power::BatchRenameRequest& request) {
    return power::plan_batch_rename_items(*tools.file_system, request, tools.clock->now_epoch_ms());
}

core::Result<power::BatchRenameResult> execute_batch_rename(PowerTools& tools, const power::BatchRenamePlan& plan) {
    return power::execute_batch_rename_plan(tools.undo_store(), plan);
}

std::vector<power::UndoRecord> list_power_undo(PowerTools& tools) { return power::list_power_undo(tools.undo_store()); }

core::Result<power::PowerUndoResult> undo_power_action(PowerTools& tools, const std::string& undo_id) {
    return power::undo_power_action(tools.undo_store(), undo_id);
}

// The power:: in the body is needed: the library function shares this handler's name, and inside
// tervane::desktop the bare name finds the handler itself.
std::vector<power::ChecksumEntry> compute_checksums(PowerTools& tools, const std::vector<std::string>& paths) {
    return power::compute_checksums(*tools.file_system, paths);
}

core::Result<power::ChecksumVerification> verify_checksum(PowerTools& tools, const std::string& path,
                                                          const std::string& expected) {
    return power::verify_checksum(*tools.file_system, path, expected);
}

core::Result<std::string> write_checksum_manifest(PowerTools& tools, const std::vector<power::ChecksumEntry>& entries,
                                                  const std::string& manifest_path) {
    return power::write_checksum_manifest(*tools.file_system, entries, manifest_path);
}

core::Result<power::ManifestVerification> verify_checksum_manifest(PowerTools& tools,
                                                                   const std::string& manifest_path) {
    return power::verify_checksum_manifest(*tools.file_system, manifest_path);
}

// The paths are taken by value, so they live in the coroutine frame. The worker's lambda refers to
// them there, which holds because the frame waits at co_await until the work is done. A const
// reference parameter could dangle by then. tools is a reference and must outlive the task.
CommandTask<core::Result<power::SecureDeleteResult>> secure_delete_paths(CommandContext& context, PowerTools& tools,
                                                                         std::vector<std::string> paths) {
    co_return co_await context.blocking(
        "Secure delete", [&tools, &paths] { return power::secure_delete_paths(*tools.file_system, paths); });
}

CommandTask<core::Result<power::SplitFileResult>> split_file(CommandContext& context, PowerTools& tools,
                                                             power::SplitFileRequest request) {
    // undo_store() is called inside the lambda, so the worker builds the store, and it lasts until
    // power::split_file has returned.
    co_return co_await context.blocking("Split file",
                                        [&tools, &request] { return power::split_file(tools.undo_store(), request); });
}

CommandTask<core::Result<power::JoinFilesResult>> join_files(CommandContext& context, PowerTools& tools,
                                                             power::JoinFilesRequest request) {
    co_return co_await context.blocking("Join files",
                                        [&tools, &request] { return power::join_files(tools.undo_store(), request); });
}

CommandTask<core::Result<power::DuplicateReport>> find_duplicates(CommandContext& context, PowerTools& tools,
                                                                  power::DuplicateRequest request) {
    // The request stays in the frame while the worker reads it. Like the two scans below, this one
    // gets the file system and no undo store.
    co_return co_await context.blocking(
        "Duplicate search", [&tools, &request] { return power::find_duplicates(*tools.file_system, request); });
}

CommandTask<core::Result<power::FolderCompareReport>> compare_folders(CommandContext& context, PowerTools& tools,
                                                                      power::FolderCompareRequest request) {
    co_return co_await context.blocking(
        "Folder compare", [&tools, &request] { return power::compare_folders(*tools.file_system, request); });
}

CommandTask<core::Result<power::DiskUsageReport>> scan_disk_usage(CommandContext& context, PowerTools& tools,
                                                                  power::DiskUsageRequest request) {
    co_return co_await context.blocking(
        "Disk usage scan", [&tools, &request] { return power::scan_disk_usage(*tools.file_system, request); });
}

}  // namespace tervane::desktop
