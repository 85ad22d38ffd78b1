/*
 * Builds icons for a list of paths by giving the preview library a callback that asks the platform
 * for one icon at a time. The building runs on the blocking pool and works with the shared memory
 * cache in IconCache.
 */
#include "preview/native_icon_commands.hpp"

#include "tervane/core/path_rules.hpp"
#include "tervane/preview/native_icons.hpp"

namespace tervane::desktop {

CommandTask<core::Result<std::map<std::string, std::string>>> get_native_icons(CommandContext& context,
                                                                               platform::PlatformBridge& platform,
                                                                               IconCache& icons,
                                                                               std::vector<std::string> paths,
                                                                               std::uint32_t size) {
    // The return type is spelled out because the body returns both errors and an image, which must
    // convert to one Result.
    const preview::IconSource source = [&platform](const std::string& path,
                                                   std::uint32_t edge) -> core::Result<media::RgbaImage> {
        TRY(auto system_path, core::to_system_path(path));
        TRY(auto icon, platform.extract_icon(system_path, edge));
        // Moves the pixels instead of copying them; width and height are plain numbers and stay
        // readable.
        return media::RgbaImage{std::move(icon.rgba), icon.width, icon.height};
    };
    // The lambda refers to source, paths and size in the coroutine frame, which stays alive until
    // co_await resumes.
    co_return co_await context.blocking("Native icon",
                                        [&] { return preview::build_native_icons(icons.memory, source, paths, size); });
}

}  // namespace tervane::desktop
