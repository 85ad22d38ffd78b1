// Cloud roots on Linux: the detection's sources read from this machine.

#include <sys/stat.h>

#include "tervane/core/atomic_file.hpp"
#include "tervane/platform/cloud_detection.hpp"
#include "tervane/platform/gvfs_folder.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::platform {
namespace {

// The clients' files are small; anything larger is not one of them.
constexpr std::size_t kMaxClientFileBytes = 1 << 20;

std::optional<FolderIdentity> folder_identity(const std::string& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return FolderIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<std::string> read_small_file(const std::string& path) {
    auto text = core::read_regular_file_within(path, kMaxClientFileBytes);
    if (!text) return std::nullopt;
    return std::move(*text);
}

}  // namespace

FolderProbe host_folder_probe() { return folder_identity; }

std::vector<CloudRoot> LinuxPlatform::get_cloud_roots() {
    CloudDetectionSources sources{environment_, read_small_file, CloudPaths{folder_identity}, {}, {}, {}};
    sources.mounts = core::read_mount_table();
    sources.gvfs_mounts = gvfs_fuse_folders(sources.mounts);
    return detect_linux_cloud_roots(sources);
}

}  // namespace tervane::platform
