/*
 * Lists the preview commands for the dispatcher, each with the way it is run and the names of its
 * arguments.
 */
#include "preview/preview_command_rows.hpp"

#include "dispatch/command_adapter.hpp"
#include "preview/native_icon_commands.hpp"
#include "preview/preview_commands.hpp"
#include "preview/preview_injected.hpp"
#include "preview/thumbnail_commands.hpp"
#include "settings/settings_injected.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> preview_command_rows() {
    // cancel_preview is the sync row: it just flips a registration, so it need not queue behind
    // the preview it is meant to stop. Both it and get_preview take a requestId, which links the
    // two calls.
    static const CommandEntry rows[] = {
        {"get_preview", CommandKind::async, adapt(get_preview, "requestId", "path")},
        {"cancel_preview", CommandKind::sync, adapt(cancel_preview, "requestId")},
        {"get_preview_cache_info", CommandKind::blocking, adapt(get_preview_cache_info)},
        {"clear_preview_cache", CommandKind::blocking, adapt(clear_preview_cache)},
        {"get_native_icons", CommandKind::async, adapt(get_native_icons, "paths", "size")},
        {"get_thumbnails", CommandKind::async, adapt(get_thumbnails, "requests")},
    };
    return rows;
}

}  // namespace tervane::desktop
