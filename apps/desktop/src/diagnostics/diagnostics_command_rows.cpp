#include "diagnostics/diagnostics_command_rows.hpp"

#include "diagnostics/frontend_error_log.hpp"
#include "dispatch/command_adapter.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> diagnostics_command_rows() {
    static const CommandEntry rows[] = {
        // Blocks reach ui-errors.log in the order the reports came.
        {"log_frontend_error", CommandKind::blocking, adapt(log_frontend_error, "report"), &kFrontendErrorLogStrand},
    };
    return rows;
}

}  // namespace tervane::desktop
