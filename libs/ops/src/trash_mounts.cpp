#include "tervane/ops/trash_mounts.hpp"

#include <array>

#include "tervane/core/atomic_file.hpp"
#include "tervane/ops/path_safety.hpp"

namespace tervane::ops {
namespace {

constexpr std::string_view kMountTable = "/proc/self/mountinfo";
constexpr std::string_view kDevicePrefix = "/dev/";
constexpr std::array<std::string_view, 2> kRamFileSystems = {"tmpfs", "ramfs"};
// Fields before the optional ones: id, parent, major:minor, root, mount point, options.
constexpr std::size_t kMountPointField = 4;
constexpr std::size_t kFixedFields = 6;

std::vector<std::string_view> split_spaces(std::string_view line) {
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        const std::size_t end = line.find(' ');
        fields.push_back(line.substr(0, end));
        line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
    }
    return fields;
}

// The kernel writes space, tab, line feed and backslash as three octal digits after a backslash.
std::string unescape_octal(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto octal = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '7'; };
        if (text[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

std::vector<MountEntry> parse_mount_table(std::string_view mountinfo) {
    std::vector<MountEntry> mounts;
    while (!mountinfo.empty()) {
        const std::size_t end = mountinfo.find('\n');
        const auto fields = split_spaces(mountinfo.substr(0, end));
        mountinfo = end == std::string_view::npos ? std::string_view{} : mountinfo.substr(end + 1);
        std::size_t separator = kFixedFields;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        if (separator + 2 >= fields.size()) continue;
        mounts.push_back({unescape_octal(fields[kMountPointField]), unescape_octal(fields[separator + 1]),
                          unescape_octal(fields[separator + 2])});
    }
    return mounts;
}

bool can_hold_trash(const MountEntry& mount) {
    if (mount.source.starts_with(kDevicePrefix)) return true;
    for (std::string_view ram : kRamFileSystems)
        if (mount.fs_type == ram) return true;
    return false;
}

std::optional<MountEntry> mount_holding(std::span<const MountEntry> mounts, std::string_view path) {
    std::optional<MountEntry> best;
    for (const MountEntry& mount : mounts) {
        if (!key_path_within(path, mount.mount_point, PathDialect::posix)) continue;
        if (!best || mount.mount_point.size() >= best->mount_point.size()) best = mount;
    }
    return best;
}

std::string read_process_mount_table() { return core::read_regular_file(kMountTable).value_or(""); }

}  // namespace tervane::ops
