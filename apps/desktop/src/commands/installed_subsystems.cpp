#include "commands/installed_subsystems.hpp"

#include "archive/archive_command_rows.hpp"
#include "browsing/browsing_command_rows.hpp"
#include "content/content_command_rows.hpp"
#include "diagnostics/diagnostics_command_rows.hpp"
#include "network/network_subsystem.hpp"
#include "operations/operation_command_rows.hpp"
#include "operations/trash_command_rows.hpp"
#include "preview/preview_subsystem.hpp"
#include "settings/settings_command_rows.hpp"
#include "shell_integration/shell_integration_command_rows.hpp"
#include "windows/window_command_rows.hpp"

namespace tervane::desktop {

std::span<const Subsystem> installed_subsystems() {
    // A new subsystem is one line here; everything else it adds lives in its own folder.
    static const Subsystem subsystems[] = {
        kWindowsSubsystem,    kSettingsSubsystem, kBrowsingSubsystem,         kContentSubsystem,
        kOperationsSubsystem, kTrashSubsystem,    kShellIntegrationSubsystem, kDiagnosticsSubsystem,
        kNetworkSubsystem,    kArchiveSubsystem,  kPreviewSubsystem,
    };
    return subsystems;
}

}  // namespace tervane::desktop
