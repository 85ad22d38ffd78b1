/*
 * Registers the update commands and the objects they share. The command table binds names to
 * handlers, and the installer puts one pending update slot and one set of endpoints into the
 * services, so a check and a later download work on the same slot.
 */
#include "updates/updates_subsystem.hpp"

#include <memory>

#include "dispatch/command_adapter.hpp"
#include "settings/settings_injected.hpp"
#include "updates/update_check.hpp"
#include "updates/update_download.hpp"
#include "updates/update_install.hpp"
#include "updates/updates_injected.hpp"

namespace tervane::desktop {
namespace {

std::span<const CommandEntry> updates_command_rows() {
    // Static because the returned span only points at the rows.
    static const CommandEntry rows[] = {
        {"check_for_update", CommandKind::async, adapt(check_for_update), nullptr, "The update check"},
        {"download_update", CommandKind::async, adapt(download_update), nullptr, "The update download"},
        {"install_update", CommandKind::blocking, adapt(install_update, "path")},
        {"open_store_updates", CommandKind::sync, adapt(open_store_updates)},
    };
    return rows;
}

void install_updates(Installation& installation) {
    installation.services.add(std::make_shared<PendingUpdateSlot>());
    installation.services.add(std::make_shared<ReleaseEndpoints>());
}

}  // namespace

const Subsystem kUpdatesSubsystem{"updates", updates_command_rows, install_updates};

}  // namespace tervane::desktop
