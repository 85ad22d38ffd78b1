/*
 * Ties the two Trash command names to their handlers; `days` is the one argument named for the
 * caller to pass.
 */
#include "operations/trash_command_rows.hpp"

#include "dispatch/command_adapter.hpp"
#include "operations/operations_injected.hpp"
#include "operations/trash_commands.hpp"
#include "settings/settings_injected.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> trash_command_rows() {
    // Static, because the returned span points into this array after the call.
    static const CommandEntry rows[] = {
        {"list_trash", CommandKind::async, adapt(list_trash)},
        {"run_trash_auto_purge", CommandKind::async, adapt(run_trash_auto_purge, "days")},
    };
    return rows;
}

}  // namespace tervane::desktop
