#include "media/media_tools_commands.hpp"

#include <atomic>
#include <string>

namespace tervane::desktop {
namespace {

// Each run's own id in the cancellation registry: the requests carry none of their own.
std::string next_run_id() {
    static std::atomic<std::uint64_t> runs{0};
    return "media-tool-" + std::to_string(runs.fetch_add(1) + 1);
}

media::FfmpegRun ffmpeg_run(const core::Environment& environment, const MediaRunSettings& settings,
                            const CancelRegistration& registration) {
    return {.environment = environment,
            .stall_limit = settings.ffmpeg_stall_limit,
            .cancel_requested = [flag = &registration.flag()] { return flag->load(); }};
}

}  // namespace

media::MediaToolsStatus media_tools_status(const core::Environment& environment) {
    return media::media_tools_status(environment);
}

CommandTask<core::Result<media::MediaToolResult>> convert_media(CommandContext& context, PowerTools& tools,
                                                                const core::Environment& environment,
                                                                const MediaRunSettings& settings,
                                                                media::MediaConvertRequest request) {
    const CancelRegistration registration(context.cancellations, next_run_id());
    const media::FfmpegRun run = ffmpeg_run(environment, settings, registration);
    co_return co_await context.blocking(
        "Media convert", [&tools, &run, &request] { return media::convert_media(tools.undo_store(), run, request); });
}

CommandTask<core::Result<media::MediaToolResult>> trim_media(CommandContext& context, PowerTools& tools,
                                                             const core::Environment& environment,
                                                             const MediaRunSettings& settings,
                                                             media::MediaTrimRequest request) {
    const CancelRegistration registration(context.cancellations, next_run_id());
    const media::FfmpegRun run = ffmpeg_run(environment, settings, registration);
    co_return co_await context.blocking(
        "Media trim", [&tools, &run, &request] { return media::trim_media(tools.undo_store(), run, request); });
}

}  // namespace tervane::desktop
