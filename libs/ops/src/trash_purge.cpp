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

core::Result<void> delete_trash_metadata_file(const TrashItem& item) {
    if (!item.metadata_path || ::unlink(item.metadata_path->c_str()) == 0 || errno == ENOENT) return {};
    return core::fail(core::error_from_errno(errno, item.metadata_path->string()));
}

std::uint32_t purge_expired_trash(const TrashContext& context, std::uint32_t days, const DeleteTrashData& delete_data) {
    if (days == 0) return 0;
    const std::int64_t cutoff = now_epoch_ms(*context.clock) - static_cast<std::int64_t>(days) * kMsPerDay;
    std::uint32_t purged = 0;
    for (const TrashItem& item : list_recycle_bin(context)) {
        if (item.deleted_ms <= 0 || item.deleted_ms > cutoff) continue;
        struct stat info {};
        if (item.data_path && ::lstat(item.data_path->c_str(), &info) == 0 && !delete_data(*item.data_path)) continue;
        if (delete_trash_metadata_file(item)) ++purged;
    }
    return purged;
}

}  // namespace tervane::ops
