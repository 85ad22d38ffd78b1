#pragma once
// The command handlers of the media tools: whether ffmpeg is there, convert and trim. A run of
// ffmpeg is registered with the call's cancellations, so the program's exit ends it.

#include <chrono>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "dispatch/injected.hpp"
#include "power/power_tools.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/media/media_tools.hpp"

namespace tervane::desktop {

// What the media tools' runs are given; the media subsystem installs it.
struct MediaRunSettings {
    std::chrono::milliseconds ffmpeg_stall_limit = media::kFfmpegStallLimit;
};

TERVANE_INSTALLED(MediaRunSettings);

// It looks for ffmpeg on the disk, so it runs on the blocking lane.
media::MediaToolsStatus media_tools_status(const core::Environment& environment);
CommandTask<core::Result<media::MediaToolResult>> convert_media(CommandContext& context, PowerTools& tools,
                                                                const core::Environment& environment,
                                                                const MediaRunSettings& settings,
                                                                media::MediaConvertRequest request);
CommandTask<core::Result<media::MediaToolResult>> trim_media(CommandContext& context, PowerTools& tools,
                                                             const core::Environment& environment,
                                                             const MediaRunSettings& settings,
                                                             media::MediaTrimRequest request);

}  // namespace tervane::desktop
