/*
 * Measures, clears and trims folders of cached files. Each operation works on a listing taken when
 * it starts and does not look inside subfolders. Deletion goes through the caller's callback, and
 * a file counts as gone only when that callback returns true.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <system_error>
#include <tuple>
#include <vector>

#include "tervane/preview/preview_cache.hpp"

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;

struct CacheFile {
    fs::path path;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
};

// The regular files directly inside, in enumeration order; entries that fail are skipped.
std::vector<CacheFile> cache_files(const fs::path& folder) {
    std::vector<CacheFile> files;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return files;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        struct stat info{};
        // lstat does not follow links, so a symbolic link is no regular file here and its target
        // is neither counted nor removed. A file that vanished since it was enumerated is skipped
        // too.
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        files.push_back({it->path(), static_cast<std::uint64_t>(info.st_size),
                         static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec});
    }
    return files;
}

// Stays at the maximum instead of wrapping, since a wrapped total could look as if it were within
// the limit. The test subtracts, so it cannot overflow itself.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

}  // namespace

bool remove_cache_file(const fs::path& file) { return ::unlink(file.c_str()) == 0; }

FolderFigures measure_cache_folder(const fs::path& folder) {
    FolderFigures figures;
    for (const auto& file : cache_files(folder)) {
        figures.bytes = saturating_add(figures.bytes, file.size);
        ++figures.files;
    }
    return figures;
}

FolderFigures clear_cache_folder(const fs::path& folder, const RemoveFile& remove) {
    FolderFigures removed;
    for (const auto& file : cache_files(folder)) {
        if (!remove(file.path)) continue;
        removed.bytes = saturating_add(removed.bytes, file.size);
        ++removed.files;
    }
    return removed;
}

void evict_cache_folder(const fs::path& folder, std::uint64_t limit, const RemoveFile& remove) {
    evict_cache_folders({folder}, limit, remove);
}

// Files of all the folders form one pool, and the oldest goes first whichever folder it is in.
void evict_cache_folders(const std::vector<fs::path>& folders, std::uint64_t limit, const RemoveFile& remove) {
    std::vector<CacheFile> files;
    for (const auto& folder : folders) std::ranges::move(cache_files(folder), std::back_inserter(files));
    std::uint64_t total = 0;
    for (const auto& file : files) total = saturating_add(total, file.size);
    if (total <= limit) return;
    // Equal times keep their enumeration order.
    std::vector<std::size_t> order(files.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The index breaks ties because this sort is not stable by itself.
    std::ranges::sort(order, [&](std::size_t a, std::size_t b) {
        return std::tie(files[a].modified_ns, a) < std::tie(files[b].modified_ns, b);
    });
    for (const std::size_t index : order) {
        if (total <= limit) break;
        // A file that could not be removed keeps its bytes in the total, so newer ones go in its
        // place. With sizes 3, 3 and 4 and a limit of 6, the total goes from 10 to 7 to 4 and the
        // last file stays. The minimum prevents wrapping when the total was capped at the maximum.
        if (remove(files[index].path)) total -= std::min(total, files[index].size);
    }
}

}  // namespace tervane::preview
