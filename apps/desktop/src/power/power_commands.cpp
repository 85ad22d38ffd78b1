#include "power/power_commands.hpp"

namespace tervane::desktop {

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

}  // namespace tervane::desktop
