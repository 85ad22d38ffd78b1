#include "operations/operation_command_rows.hpp"

#include "dispatch/command_adapter.hpp"
#include "operations/operation_commands.hpp"
#include "operations/operations_injected.hpp"
#include "tervane/platform/platform_commands.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> operation_command_rows() {
    static const CommandEntry rows[] = {
        {"start_operation", CommandKind::sync, adapt(start_operation, "request")},
        {"list_operations", CommandKind::sync, adapt(list_operations)},
        {"pause_operation", CommandKind::sync, adapt(pause_operation, "jobId")},
        {"resume_operation", CommandKind::sync, adapt(resume_operation, "jobId")},
        {"cancel_operation", CommandKind::sync, adapt(cancel_operation, "jobId")},
        {"resolve_operation_conflict", CommandKind::sync, adapt(resolve_operation_conflict, "jobId", "resolution")},
        {"resolve_operation_error", CommandKind::sync, adapt(resolve_operation_error, "jobId", "resolution")},
        {"get_operation_history", CommandKind::sync, adapt(get_operation_history)},
        {"undo_operation", CommandKind::sync, adapt(undo_operation)},
        {"redo_operation", CommandKind::sync, adapt(redo_operation)},
        {"retry_failed_operation", CommandKind::sync, adapt(retry_failed_operation, "jobId")},
        {"retry_operation_elevated", CommandKind::sync, adapt(retry_operation_elevated, "jobId")},
        {"remove_operation", CommandKind::sync, adapt(remove_operation, "jobId")},
        {"send_operation_notification", CommandKind::sync,
         adapt(platform::send_operation_notification, "title", "body")},
        {"get_operation_recovery", CommandKind::sync, adapt(get_operation_recovery)},
        {"acknowledge_operation_recovery", CommandKind::sync, adapt(acknowledge_operation_recovery)},
    };
    return rows;
}

}  // namespace tervane::desktop
