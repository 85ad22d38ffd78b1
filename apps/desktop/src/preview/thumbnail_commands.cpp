/*
 * Builds thumbnails for a batch of requests from two platform callbacks, a memory cache and a
 * store on disk. The handler prepares these and the size limit first, then does the building in
 * one job on the blocking pool.
 */
#include "preview/thumbnail_commands.hpp"

#include "settings/settings_store.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::desktop {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// The order of the two callbacks matters, as they fill the struct by position: shell thumbnail
// first, icon second. Both keep a reference to platform, which must outlive them.
preview::ThumbnailSources platform_sources(platform::PlatformBridge& platform) {
    return {
        [&platform](const std::string& path, std::uint32_t size) -> core::Result<preview::ShellImage> {
            TRY(auto system_path, core::to_system_path(path));
            TRY(auto image, platform.shell_thumbnail(system_path, size));
            // Carries the image's source along with the pixels, which the icon callback has no
            // counterpart for.
            return preview::ShellImage{{std::move(image.rgba), image.width, image.height}, std::move(image.source)};
        },
        [&platform](const std::string& path, std::uint32_t size) -> core::Result<media::RgbaImage> {
            TRY(auto system_path, core::to_system_path(path));
            TRY(auto icon, platform.extract_icon(system_path, size));
            return media::RgbaImage{std::move(icon.rgba), icon.width, icon.height};
        },
    };
}

}  // namespace

CommandTask<core::Result<std::map<std::string, std::string>>> get_thumbnails(
    CommandContext& context, platform::PlatformBridge& platform, ThumbnailCache& thumbnails,
    const SettingsStore& settings, std::vector<preview::ThumbnailRequest> requests) {
    // Converts to bytes in 64 bits: 512 becomes 536870912.
    const std::uint64_t limit = std::uint64_t{settings.snapshot().preview.thumbnail_cache_limit_mb} * kMiB;
    const preview::ThumbnailSources sources = platform_sources(platform);
    const preview::ThumbnailStore store(thumbnails.folder);
    // One job covers the whole batch. sources, store and requests are used by reference and stay
    // alive in the suspended frame.
    co_return co_await context.blocking(
        kThumbnailLabel, [&] { return preview::build_thumbnails(thumbnails.memory, store, sources, requests, limit); });
}

}  // namespace tervane::desktop
