#include "operations/trash_commands.hpp"

#include "operations/user_trash.hpp"
#include "startup/trash_auto_purge.hpp"
#include "state/app_state.hpp"
#include "tervane/ops/trash_listing.hpp"
#include "tervane/ops/trash_purge.hpp"

namespace tervane::desktop {

CommandTask<core::Result<std::vector<ops::TrashItem>>> list_trash(CommandContext& context) {
    const ops::TrashContext trash = user_trash(context.state.environment, context.state.clock);
    co_return co_await context.blocking("Trash listing", [&trash] { return ops::list_recycle_bin(trash); });
}

CommandTask<core::Result<std::uint32_t>> run_trash_auto_purge(CommandContext& context,
                                                              std::optional<std::uint32_t> days) {
    const std::uint32_t purge_days = days ? *days : context.state.settings->snapshot().general.trash_auto_purge_days;
    if (purge_days == 0) co_return 0u;
    const ops::TrashContext trash = user_trash(context.state.environment, context.state.clock);
    const ops::DeleteTrashData delete_data = delete_trash_data_quietly();
    co_return co_await context.blocking("Trash cleanup", [&] {
        return ops::purge_expired_trash(trash, purge_days, delete_data);
    });
}

}  // namespace tervane::desktop
