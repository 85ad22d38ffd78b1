#include "operations/operation_command_rows.hpp"

#include "dispatch/command_adapter.hpp"
#include "operations/operation_commands.hpp"
#include "operations/operations_injected.hpp"
#include "tervane/platform/platform_commands.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> operation_command_rows() {
    static const CommandEntry rows[] = {
        {"start_operation", CommandKind::blocking, adapt(start_operation, "request"), &kOperationsStrand},
        {"list_operations", CommandKind::blocking, adapt(list_operations)},
        {"pause_operation", CommandKind::control, adapt(pause_operation, "jobId")},
        {"resume_operation", CommandKind::control, adapt(resume_operation, "jobId")},
        {"cancel_operation", CommandKind::control, adapt(cancel_operation, "jobId")},
        {"resolve_operation_conflict", CommandKind::control, adapt(resolve_operation_conflict, "jobId", "resolution")},
        {"resolve_operation_error", CommandKind::control, adapt(resolve_operation_error, "jobId", "resolution")},
        {"get_operation_history", CommandKind::blocking, adapt(get_operation_history)},
        {"undo_operation", CommandKind::blocking, adapt(undo_operation), &kOperationsStrand},
        {"redo_operation", CommandKind::blocking, adapt(redo_operation), &kOperationsStrand},
        {"retry_failed_operation", CommandKind::blocking, adapt(retry_failed_operation, "jobId"), &kOperationsStrand},
        {"retry_operation_elevated", CommandKind::blocking, adapt(retry_operation_elevated, "jobId"),
         &kOperationsStrand},
        {"remove_operation", CommandKind::blocking, adapt(remove_operation, "jobId"), &kOperationsStrand},
        {"send_operation_notification", CommandKind::blocking,
         adapt(platform::send_operation_notification, "title", "body")},
        {"get_operation_recovery", CommandKind::sync, adapt(get_operation_recovery)},
        {"acknowledge_operation_recovery", CommandKind::blocking, adapt(acknowledge_operation_recovery),
         &kOperationsStrand},
    };
    return rows;
}

}  // namespace tervane::desktop
