/*
 * Joins the command rows of nine subsystems into the single table, in the order of the list below.
 * Subsystems that are installed but not listed here add nothing to it.
 */
#include "commands/command_table.hpp"

#include <initializer_list>
#include <vector>

#include "archive/archive_command_rows.hpp"
#include "browsing/browsing_command_rows.hpp"
#include "content/content_command_rows.hpp"
#include "diagnostics/diagnostics_command_rows.hpp"
#include "operations/operation_command_rows.hpp"
#include "operations/trash_command_rows.hpp"
#include "settings/settings_command_rows.hpp"
#include "shell_integration/shell_integration_command_rows.hpp"
#include "windows/window_command_rows.hpp"

namespace tervane::desktop {

// The first call builds the table and later calls return a view of the same static vector. It is
// const and never resized, so the span stays valid after the call.
std::span<const CommandEntry> command_table() {
    // One span per subsystem, each beside its handlers; a new command is a row in its own.
    static const std::vector<CommandEntry> table = [] {
        std::vector<CommandEntry> all;
        for (const auto rows : {window_command_rows(), settings_command_rows(), browsing_command_rows(),
                                 content_command_rows(), operation_command_rows(), trash_command_rows(),
                                 shell_integration_command_rows(), diagnostics_command_rows(), archive_command_rows()})
            all.insert(all.end(), rows.begin(), rows.end());
        return all;
    }();
    return table;
}

}  // namespace tervane::desktop
