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
        {"send_operation_notification", CommandKind::sync,
         adapt(platform::send_operation_notification, "title", "body")},
    };
    return rows;
}

}  // namespace tervane::desktop
