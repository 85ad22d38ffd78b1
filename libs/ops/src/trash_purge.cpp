/*
 * Drops Trash entries once they reach a given age in days. The listing supplies the items, the
 * caller's delete_data removes an item's data, and the metadata file goes last, so an item whose
 * data could not be deleted keeps its entry.
 */
#include "tervane/ops/trash_purge.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tervane/core/io_error.hpp"
#include "tervane/ops/epoch_time.hpp"
#include "tervane/ops/trash_listing.hpp"

namespace tervane::ops {

bool trash_auto_purge_enabled(const core::Environment& environment) {
    return !environment.get(kDisableTrashAutoPurge).has_value();
}

core::Result<void> delete_trash_metadata_file(FileSystem& file_system, const TrashItem& item) {
    if (!item.metadata_path) return {};
    auto removed = file_system.remove_file(*item.metadata_path);
    // A file that is already gone (ENOENT) counts as removed.
    if (removed || removed.error().number == ENOENT) return {};
    return core::fail(std::move(removed).error().error);
}

std::uint32_t purge_expired_trash(const TrashContext& context, std::uint32_t days, const DeleteTrashData& delete_data) {
    if (days == 0) return 0;
    const std::int64_t cutoff = now_epoch_ms(*context.clock) - static_cast<std::int64_t>(days) * kMsPerDay;
    FileSystem& file_system = *context.file_system;
    std::uint32_t purged = 0;
    for (const TrashItem& item : list_recycle_bin(context)) {
        // Without a positive deletion time the age is unknown, so the item stays. With days = 30,
        // an item deleted exactly 30 days ago is purged.
        if (item.deleted_ms <= 0 || item.deleted_ms > cutoff) continue;
        if (item.data_path && file_system.metadata(*item.data_path) && !delete_data(*item.data_path)) continue;
        if (delete_trash_metadata_file(file_system, item)) ++purged;
    }
    return purged;
}

}  // namespace tervane::ops
