#pragma once
// The command handlers of the power tools.

#include <string>
#include <vector>

#include "power/power_tools.hpp"
#include "tervane/core/error.hpp"
#include "tervane/power/batch_rename_plan.hpp"
#include "tervane/power/batch_rename_run.hpp"
#include "tervane/power/checksums.hpp"
#include "tervane/power/undo_actions.hpp"

namespace tervane::desktop {

core::Result<power::BatchRenamePlan> plan_batch_rename(PowerTools& tools, const power::BatchRenameRequest& request);
core::Result<power::BatchRenameResult> execute_batch_rename(PowerTools& tools, const power::BatchRenamePlan& plan);
std::vector<power::UndoRecord> list_power_undo(PowerTools& tools);
core::Result<power::PowerUndoResult> undo_power_action(PowerTools& tools, const std::string& undo_id);

std::vector<power::ChecksumEntry> compute_checksums(PowerTools& tools, const std::vector<std::string>& paths);
core::Result<power::ChecksumVerification> verify_checksum(PowerTools& tools, const std::string& path,
                                                          const std::string& expected);
core::Result<std::string> write_checksum_manifest(PowerTools& tools, const std::vector<power::ChecksumEntry>& entries,
                                                  const std::string& manifest_path);
core::Result<power::ManifestVerification> verify_checksum_manifest(PowerTools& tools, const std::string& manifest_path);

}  // namespace tervane::desktop
