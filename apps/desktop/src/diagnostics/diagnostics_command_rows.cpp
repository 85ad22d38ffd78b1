#include "diagnostics/diagnostics_command_rows.hpp"

#include "diagnostics/diagnostics_export.hpp"
#include "diagnostics/frontend_error_log.hpp"
#include "dispatch/command_adapter.hpp"
#include "settings/settings_injected.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> diagnostics_command_rows() {
    static const CommandEntry rows[] = {
        // Blocks reach ui-errors.log in the order the reports came.
        {"log_frontend_error", CommandKind::blocking, adapt(log_frontend_error, "report"), &kFrontendErrorLogStrand},
        // Reads the logs and writes the archive, so it runs off the serial lane.
        {"export_diagnostics_command", CommandKind::blocking, adapt(export_diagnostics_command)},
    };
    return rows;
}

}  // namespace tervane::desktop
