/*
 * Each handler passes one Trash call to `context.blocking` and awaits it, so the lambdas can refer
 * to what the coroutine frame holds.
 */
#include "operations/trash_commands.hpp"

#include "settings/settings_store.hpp"
#include "startup/trash_auto_purge.hpp"
#include "tervane/ops/trash_listing.hpp"
#include "tervane/ops/trash_purge.hpp"

namespace tervane::desktop {

CommandTask<core::Result<std::vector<ops::TrashItem>>> list_trash(CommandContext& context,
                                                                  const ops::TrashContext& trash) {
    co_return co_await context.blocking("Trash listing", [&trash] { return ops::list_recycle_bin(trash); });
}

CommandTask<core::Result<std::uint32_t>> run_trash_auto_purge(CommandContext& context, const ops::TrashContext& trash,
                                                              const SettingsStore& settings,
                                                              std::optional<std::uint32_t> days) {
    // A given 0 differs from no value: it skips the purge even if the setting says 30, while no
    // value takes the 30.
    const std::uint32_t purge_days = days ? *days : settings.snapshot().general.trash_auto_purge_days;
    if (purge_days == 0) co_return 0u;
    // Kept in the coroutine frame, which outlasts the awaited work that refers to it.
    const ops::DeleteTrashData delete_data = delete_trash_data_quietly();
    co_return co_await context.blocking("Trash cleanup",
                                        [&] { return ops::purge_expired_trash(trash, purge_days, delete_data); });
}

}  // namespace tervane::desktop
