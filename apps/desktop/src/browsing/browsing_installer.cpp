/*
 * Creates the three browsing stores at installation and shares them through the services, from
 * which the sources defined at the end relate them to handlers.
 */
#include "browsing/browser_data.hpp"
#include "browsing/browsing_command_rows.hpp"
#include "browsing/browsing_injected.hpp"
#include "browsing/folder_watch.hpp"
#include "browsing/view_memory_db.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

void install_browsing(Installation& installation) {
    auto& services = installation.services;
    services.add(std::make_shared<BrowserDataStore>(load_browser_data(installation.dirs.config)));
    // Opening can fail, so or_panic has to unwrap the result before the store is built from it.
    services.add(std::make_shared<ViewMemoryStore>(
        or_panic(open_view_memory(installation.dirs.config, installation.busy_timeout))));
    services.add(std::make_shared<WindowWatchTable>());
}

TERVANE_INSTALLED_SOURCE(BrowserDataStore, BrowserDataStore)
TERVANE_INSTALLED_SOURCE(ViewMemoryStore, ViewMemoryStore)
TERVANE_INSTALLED_SOURCE(WindowWatchTable, WindowWatchTable)

}  // namespace tervane::desktop
