#include "browsing/mount_table.hpp"

#include <algorithm>
#include <array>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kMountInfo = "/proc/self/mountinfo";

constexpr std::array<std::string_view, 14> kRemoteTypes = {
    "nfs", "nfs4", "cifs",      "smb3",       "smbfs",       "ncpfs",           "9p",
    "afs", "ceph", "glusterfs", "fuse.sshfs", "fuse.rclone", "fuse.gvfsd-fuse", "davfs",
};

std::string unescape_octal(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool octal = text[i] == '\\' && i + 3 < text.size() &&
                           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                       text.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                                       [](char c) { return c >= '0' && c <= '7'; });
        if (octal) {
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string_view> split_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        const auto start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const auto end = std::min(line.find(' ', start), line.size());
        fields.push_back(line.substr(start, end - start));
        at = end;
    }
    return fields;
}

}  // namespace

std::vector<MountEntry> parse_mountinfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        const auto fields = split_fields(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        // id parent major:minor root mount-point options [optional fields…] - type source super-options
        const auto separator = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 6 || separator == fields.end() || separator - fields.begin() < 6 ||
            fields.end() - separator < 2)
            continue;
        auto mount_point = unescape_octal(fields[4]);
        if (!mount_point.starts_with('/')) continue;
        mounts.push_back({.mount_point = std::move(mount_point), .fs_type = unescape_octal(*(separator + 1))});
    }
    return mounts;
}

std::vector<MountEntry> read_mount_table() {
    auto text = core::read_regular_file(std::string(kMountInfo));
    if (!text) return {};
    return parse_mountinfo(*text);
}

const MountEntry* mount_holding(std::span<const MountEntry> mounts, std::string_view path) {
    const MountEntry* best = nullptr;
    for (const auto& mount : mounts) {
        if (!core::path_is_within(path, mount.mount_point, core::PathDialect::posix)) continue;
        if (best == nullptr || mount.mount_point.size() >= best->mount_point.size()) best = &mount;
    }
    return best;
}

bool is_remote_file_system(std::string_view fs_type) {
    return std::find(kRemoteTypes.begin(), kRemoteTypes.end(), fs_type) != kRemoteTypes.end();
}

}  // namespace tervane::desktop
