/*
 * Turns one statx answer into an EntryInfo, both times passing through epoch_ms; a failed call
 * gives nothing.
 */
#include "entry_info.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace tervane::search {
namespace {

std::optional<std::int64_t> epoch_ms(const struct statx_timestamp& t) {
    if (t.tv_sec < 0) return std::nullopt;
    // 2 s and 500,000,000 ns give 2500: whole milliseconds, the rest cut off.
    return t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

std::optional<EntryInfo> read_entry_info(int dir_fd, const char* name, bool follow) {
    struct statx st{};
    const int flags = follow ? 0 : AT_SYMLINK_NOFOLLOW;
    if (statx(dir_fd, name, flags, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return std::nullopt;
    EntryInfo info;
    info.is_link = S_ISLNK(st.stx_mode);
    info.is_regular = S_ISREG(st.stx_mode);
    info.file.is_folder = S_ISDIR(st.stx_mode);
    info.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    info.inode = st.stx_ino;
    // Only a regular file reports its size; folders, links and devices get 0.
    info.file.size = info.is_regular ? st.stx_size : 0;
    info.file.modified_ms = epoch_ms(st.stx_mtime);
    // The mask tells what was really filled in, which can be less than what was asked for.
    if (st.stx_mask & STATX_BTIME) info.file.created_ms = epoch_ms(st.stx_btime);
    return info;
}

}  // namespace tervane::search
