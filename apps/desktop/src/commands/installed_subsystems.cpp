/*
 * Gathers the subsystem descriptors, each declared in its own folder's header, into one fixed
 * array. A descriptor carries what its subsystem contributes: kContentSubsystem, for example,
 * holds a name, its command rows, its install function and an install stage.
 */
#include "commands/installed_subsystems.hpp"

#include "archive/archive_command_rows.hpp"
#include "browsing/browsing_command_rows.hpp"
#include "content/content_command_rows.hpp"
#include "custom_actions/custom_actions_subsystem.hpp"
#include "diagnostics/diagnostics_command_rows.hpp"
#include "drives/drives_subsystem.hpp"
#include "file_info/file_info_subsystem.hpp"
#include "media/media_subsystem.hpp"
#include "nearby/nearby_subsystem.hpp"
#include "network/network_subsystem.hpp"
#include "operations/operation_command_rows.hpp"
#include "operations/trash_command_rows.hpp"
#include "plugins/plugins_subsystem.hpp"
#include "power/power_subsystem.hpp"
#include "preview/preview_subsystem.hpp"
#include "search/search_subsystem.hpp"
#include "settings/settings_command_rows.hpp"
#include "shell_integration/shell_integration_command_rows.hpp"
#include "updates/updates_subsystem.hpp"
#include "windows/window_command_rows.hpp"
#include "wsl/wsl_subsystem.hpp"

namespace tervane::desktop {

// Returns a view of a function-local static array, so the span outlives the call and every caller
// sees the same elements. The position of a line carries meaning, because the array order is what
// callers walk; adding one in the middle shifts those after it. A new line also needs the include
// that declares its descriptor.
std::span<const Subsystem> installed_subsystems() {
    // A new subsystem is one line here; everything else it adds lives in its own folder.
    // clang-format off
    static const Subsystem subsystems[] = {
        kWindowsSubsystem,
        kSettingsSubsystem,
        kNearbySubsystem,
        kBrowsingSubsystem,
        kContentSubsystem,
        kOperationsSubsystem,
        kTrashSubsystem,
        kShellIntegrationSubsystem,
        kDiagnosticsSubsystem,
        kNetworkSubsystem,
        kArchiveSubsystem,
        kPowerSubsystem,
        kMediaSubsystem,
        kSearchSubsystem,
        kFileInfoSubsystem,
        kDrivesSubsystem,
        kPreviewSubsystem,
        kCustomActionsSubsystem,
        kPluginsSubsystem,
        kWslSubsystem,
        kUpdatesSubsystem,
    };
    // clang-format on
    return subsystems;
}

}  // namespace tervane::desktop
