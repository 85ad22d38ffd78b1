// The badges of an item on Linux: a symbolic link is a shortcut, the desktop's emblems
// (GIO's metadata::emblems) say shared, offline or syncing, and an item without any write bit is
// read-only. Link files that are not symbolic links are the caller's: their reader lives beside
// the link commands.

#include <gio/gio.h>
#include <sys/stat.h>

#include "gio_launch.hpp"
#include "tervane/platform/icon_overlays.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::platform {
namespace {

std::optional<std::uint32_t> emblem_overlay(const std::filesystem::path& path) {
    const GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    const GObjectPtr<GFileInfo> info(
        g_file_query_info(file.get(), "metadata::emblems", G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    if (!info) return std::nullopt;
    char** emblems = g_file_info_get_attribute_stringv(info.get(), "metadata::emblems");
    for (char** emblem = emblems; emblem && *emblem; ++emblem)
        if (const auto index = emblem_overlay_index(*emblem)) return index;
    return std::nullopt;
}

}  // namespace

std::vector<IconOverlay> LinuxPlatform::icon_overlays(const Path& path) {
    struct stat target{};
    struct stat own{};
    if (::stat(path.c_str(), &target) != 0 || ::lstat(path.c_str(), &own) != 0) return {};
    std::vector<IconOverlay> overlays;
    if (S_ISLNK(own.st_mode))
        overlays.push_back(shell_overlay(kShortcutOverlay));
    else if (const auto index = emblem_overlay(path))
        overlays.push_back(shell_overlay(*index));
    // The bits, not access(2): root may write anything.
    if ((target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) overlays.push_back(readonly_overlay());
    return overlays;
}

}  // namespace tervane::platform
