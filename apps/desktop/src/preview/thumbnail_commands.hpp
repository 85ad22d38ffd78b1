#pragma once
// get_thumbnails: a PNG data URL for each request that can have one, on the blocking pool.

#include <map>
#include <string>
#include <vector>

#include "caches/caches.hpp"
#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "tervane/core/error.hpp"
#include "tervane/platform/platform_bridge.hpp"
#include "tervane/preview/thumbnails.hpp"

namespace tervane::desktop {

class SettingsStore;

inline constexpr std::string_view kThumbnailLabel = "Thumbnail";

CommandTask<core::Result<std::map<std::string, std::string>>> get_thumbnails(
    CommandContext& context, platform::PlatformBridge& platform, ThumbnailCache& thumbnails,
    const SettingsStore& settings, std::vector<preview::ThumbnailRequest> requests);

}  // namespace tervane::desktop
