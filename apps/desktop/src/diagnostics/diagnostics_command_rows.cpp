#include "diagnostics/diagnostics_command_rows.hpp"

#include "diagnostics/frontend_error_log.hpp"
#include "dispatch/command_adapter.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> diagnostics_command_rows() {
    static const CommandEntry rows[] = {
        {"log_frontend_error", CommandKind::sync, adapt(log_frontend_error, "report")},
    };
    return rows;
}

}  // namespace tervane::desktop
