/*
 * Declares handlers of two shapes. Those that return a value finish within the call and take their
 * arguments by const reference; those that return a CommandTask suspend while the work runs
 * elsewhere, so they own their arguments by value. CommandContext and PowerTools have no name in
 * the command table, and the parameters after them must keep the order of the names given to adapt
 * in power/power_subsystem.cpp.
 */
#pragma once
// The command handlers of the power tools.

#include <string>
#include <vector>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "power/power_tools.hpp"
#include "tervane/core/error.hpp"
#include "tervane/power/batch_rename_plan.hpp"
#include "tervane/power/batch_rename_run.hpp"
#include "tervane/power/checksums.hpp"
#include "tervane/power/disk_usage.hpp"
#include "tervane/power/duplicates.hpp"
#include "tervane/power/file_split.hpp"
#include "tervane/power/folder_compare.hpp"
#include "tervane/power/secure_delete.hpp"
#include "tervane/power/undo_actions.hpp"

namespace tervane::desktop {

core::Result<power::BatchRenamePlan> plan_batch_rename(PowerTools& tools, const power::BatchRenameRequest& request);
// Takes the plan as an argument because plan_batch_rename stores none.
core::Result<power::BatchRenameResult> execute_batch_rename(PowerTools& tools, const power::BatchRenamePlan& plan);
// Returns a bare list, so there is no error for the caller to handle, and an empty list carries no
// reason.
std::vector<power::UndoRecord> list_power_undo(PowerTools& tools);
core::Result<power::PowerUndoResult> undo_power_action(PowerTools& tools, const std::string& undo_id);

// The entries have the type that write_checksum_manifest takes, so a computed list can be written
// out as it is. There is no error result for the list as a whole.
std::vector<power::ChecksumEntry> compute_checksums(PowerTools& tools, const std::vector<std::string>& paths);
core::Result<power::ChecksumVerification> verify_checksum(PowerTools& tools, const std::string& path,
                                                          const std::string& expected);
core::Result<std::string> write_checksum_manifest(PowerTools& tools, const std::vector<power::ChecksumEntry>& entries,
                                                  const std::string& manifest_path);
core::Result<power::ManifestVerification> verify_checksum_manifest(PowerTools& tools, const std::string& manifest_path);

// Works through the file system without an undo store, unlike split_file and join_files.
CommandTask<core::Result<power::SecureDeleteResult>> secure_delete_paths(CommandContext& context, PowerTools& tools,
                                                                         std::vector<std::string> paths);
CommandTask<core::Result<power::SplitFileResult>> split_file(CommandContext& context, PowerTools& tools,
                                                             power::SplitFileRequest request);
CommandTask<core::Result<power::JoinFilesResult>> join_files(CommandContext& context, PowerTools& tools,
                                                             power::JoinFilesRequest request);
CommandTask<core::Result<power::DuplicateReport>> find_duplicates(CommandContext& context, PowerTools& tools,
                                                                  power::DuplicateRequest request);
CommandTask<core::Result<power::FolderCompareReport>> compare_folders(CommandContext& context, PowerTools& tools,
                                                                      power::FolderCompareRequest request);
CommandTask<core::Result<power::DiskUsageReport>> scan_disk_usage(CommandContext& context, PowerTools& tools,
                                                                  power::DiskUsageRequest request);

}  // namespace tervane::desktop
