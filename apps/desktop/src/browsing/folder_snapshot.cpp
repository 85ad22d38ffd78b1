/*
 * Records one level of a folder and works out which paths differ between two such records.
 * snapshot_folder lists and stats the names, and changed_paths compares two results taken from the
 * same folder.
 */
#include "browsing/folder_snapshot.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>

#include "browsing/directory_entry.hpp"

namespace tervane::desktop {

std::optional<FolderSnapshot> snapshot_folder(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    FolderSnapshot snapshot;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info{};
        // Looked up relative to the open directory, so d_name needs no joining; an entry deleted
        // since readdir fails here and is skipped.
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const auto modified = epoch_ms_toward_zero(info.st_mtim);
        // Whole milliseconds rounded down; a time before the epoch is not kept.
        std::optional<std::int64_t> modified_ms;
        if (info.st_mtim.tv_sec >= 0) modified_ms = modified;
        snapshot.insert_or_assign(std::string(name), SnapshotEntry{.size = static_cast<std::uint64_t>(info.st_size),
                                                                   .modified_ms = modified_ms,
                                                                   .is_dir = S_ISDIR(info.st_mode)});
    }
    ::closedir(dir);
    return snapshot;
}

std::vector<std::string> changed_paths(const std::string& folder, const FolderSnapshot& last,
                                       const FolderSnapshot& now) {
    std::vector<std::string> paths;
    for (const auto& [name, entry] : now) {
        const auto before = last.find(name);
        // With a and b before, and a changed b and a new c now, this loop adds b and c and the
        // next adds a. The loops cover separate names, so no path repeats, but the result still
        // has to be sorted.
        if (before == last.end() || before->second != entry) paths.push_back(child_path(folder, name));
    }
    for (const auto& [name, entry] : last)
        if (!now.contains(name)) paths.push_back(child_path(folder, name));
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace tervane::desktop
