#include "tervane/ops/tree_measure.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tervane/core/io_error.hpp"

namespace tervane::ops {
namespace {

void add_saturating(std::uint64_t& total, std::uint64_t size) {
    total = size > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                     : total + size;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Lists one folder into the counts, pushing its subfolders.
core::Result<void> list_folder(const std::filesystem::path& folder, std::uint32_t depth, TreeMeasure& counts,
                               std::vector<std::pair<std::filesystem::path, std::uint32_t>>& stack) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return core::fail(core::error_from_errno(errno, folder.string()));
    const int fd = ::dirfd(dir.get());
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0) return core::fail(core::error_from_errno(errno, folder.string()));
            return {};
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        unsigned char type = entry->d_type;
        struct stat info {};
        // The listing carries the type; a file's size, and a type the file system did not give,
        // take one look at the entry itself.
        if (type != DT_DIR && type != DT_LNK) {
            if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                return core::fail(core::error_from_errno(errno, (folder / entry->d_name).string()));
            type = S_ISLNK(info.st_mode) ? DT_LNK : S_ISDIR(info.st_mode) ? DT_DIR : DT_REG;
        }
        if (type == DT_LNK) {
            ++counts.links;
        } else if (type == DT_DIR) {
            ++counts.folders;
            stack.emplace_back(folder / entry->d_name, depth + 1);
        } else {
            ++counts.files;
            add_saturating(counts.bytes, static_cast<std::uint64_t>(info.st_size));
        }
    }
}

}  // namespace

core::Result<TreeMeasure> measure_tree(const std::filesystem::path& path, const StopTest& stop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return core::fail(core::error_from_errno(errno, path.string()));
    if (S_ISLNK(info.st_mode)) return TreeMeasure{0, 0, 0, 1};
    if (!S_ISDIR(info.st_mode)) return TreeMeasure{static_cast<std::uint64_t>(info.st_size), 1, 0, 0};

    TreeMeasure counts{0, 0, 1, 0};
    std::vector<std::pair<std::filesystem::path, std::uint32_t>> stack{{path, 0}};
    while (!stack.empty()) {
        auto [folder, depth] = std::move(stack.back());
        stack.pop_back();
        if (stop && stop()) return core::fail(core::ErrorCode::Cancelled, "The operation was cancelled.");
        if (depth > kMaxTreeDepth) {
            auto error = core::new_tervane_error(core::ErrorCode::InvalidInput,
                                                 "The folder tree is too deep to process safely.");
            error.location = folder.string();
            return core::fail(std::move(error));
        }
        TRY_VOID(list_folder(folder, depth, counts, stack));
    }
    return counts;
}

}  // namespace tervane::ops
