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

}  // namespace tervane::desktop
