#include "content/content_command_rows.hpp"
#include "content/content_injected.hpp"
#include "content/content_store.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

void install_content(Installation& installation) {
    // The folder is created again before the database: a failure shows up as the store's fallback.
    (void)core::create_app_directories(installation.dirs);
    installation.services.add(or_panic(open_content_store(
        installation.dirs.config, {.busy_timeout = installation.busy_timeout, .clock = installation.clock})));
}

TERVANE_INSTALLED_SOURCE(ContentStore, ContentStore)

}  // namespace tervane::desktop
