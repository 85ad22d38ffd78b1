/*
 * Keeps the Trash purge going as a chain of single posts, not a repeating timer. A pass runs on
 * the blocking pool and, once done, arms a delay that posts the next one; a refused post goes
 * straight to the same delay. The shared record travels along the chain, while the pools are held
 * by reference and must outlive the tasks.
 */
#include "startup/trash_auto_purge.hpp"

#include <utility>

#include "startup/start_up.hpp"
#include "tervane/core/log.hpp"
#include "tervane/ops/file_copy.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::desktop {
namespace {

void post_pass(TaskPools& pools, std::shared_ptr<const TrashAutoPurge> purge);

void post_pass_later(TaskPools& pools, std::shared_ptr<const TrashAutoPurge> purge) {
    // Read before the call below: the capture moves `purge` away, and the arguments may be
    // evaluated in either order.
    const auto interval = purge->interval;
    pools.post_worker_after(interval,
                            [&pools, purge = std::move(purge)]() mutable { post_pass(pools, std::move(purge)); });
}

void post_pass(TaskPools& pools, std::shared_ptr<const TrashAutoPurge> purge) {
    // Copies `purge`, because a refused post still needs it for the delay below.
    const bool posted = pools.post_blocking([&pools, purge] {
        run_trash_purge_pass(*purge);
        post_pass_later(pools, purge);
    });
    if (!posted) post_pass_later(pools, std::move(purge));
}

}  // namespace

ops::DeleteTrashData delete_trash_data_quietly() {
    return [file_system = ops::linux_file_system()](const std::filesystem::path& path) {
        return ops::delete_tree_quietly(*file_system, path, ops::never_stopped);
    };
}

void run_trash_purge_pass(const TrashAutoPurge& purge) {
    const std::uint32_t days = purge.settings->snapshot().general.trash_auto_purge_days;
    const std::uint32_t purged = ops::purge_expired_trash(purge.trash, days, purge.delete_data);
    // A pass that removed nothing stays out of the log.
    if (purged == 0) return;
    core::log_info(kAppLogTarget, kTrashAutoPurged,
                   {core::log_number("purged", purged), core::log_number("days", days)});
}

void start_trash_auto_purge(TaskPools& pools, std::shared_ptr<const TrashAutoPurge> purge) {
    post_pass(pools, std::move(purge));
}

}  // namespace tervane::desktop
