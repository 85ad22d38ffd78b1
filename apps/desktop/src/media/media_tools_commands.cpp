/*
 * Runs ffmpeg conversions and trims off the calling thread, each under its own cancellation entry.
 * Both commands hand their request and the matching media function to one shared coroutine, which
 * registers the run, builds its settings and waits for the blocking pool. The status query skips
 * all that and answers directly.
 */
#include "media/media_tools_commands.hpp"

#include <atomic>
#include <string>

namespace tervane::desktop {
namespace {

// Each run's own id in the cancellation registry: the requests carry none of their own.
std::string next_run_id() {
    // fetch_add returns the count before the addition, so the first id is "media-tool-1"; the
    // atomic keeps ids distinct when commands start on several threads.
    static std::atomic<std::uint64_t> runs{0};
    return "media-tool-" + std::to_string(runs.fetch_add(1) + 1);
}

// The returned run keeps a pointer to the registration's flag and, through it, sees a cancel made
// while ffmpeg works. The registration must therefore outlive the run.
media::FfmpegRun ffmpeg_run(const core::Environment& environment, const MediaRunSettings& settings,
                            const CancelRegistration& registration) {
    return {.environment = environment,
            .stall_limit = settings.ffmpeg_stall_limit,
            .cancel_requested = [flag = &registration.flag()] { return flag->load(); }};
}

// One ffmpeg run on the blocking pool, cancellable through the registry while it lasts.
template <class Request, class Tool>
CommandTask<core::Result<media::MediaToolResult>> run_media_tool(CommandContext& context, PowerTools& tools,
                                                                 const core::Environment& environment,
                                                                 const MediaRunSettings& settings,
                                                                 std::string_view label, Request request, Tool tool) {
    // Lives in the coroutine frame until the awaited work is done, and is declared before `run` so
    // that it is destroyed after it.
    const CancelRegistration registration(context.cancellations, next_run_id());
    const media::FfmpegRun run = ffmpeg_run(environment, settings, registration);
    // Capturing by reference is sound because the frame, with `request` and `run` in it, stays
    // suspended until the tool returns.
    co_return co_await context.blocking(label, [&] { return tool(tools.undo_store(), run, request); });
}

}  // namespace

media::MediaToolsStatus media_tools_status(const core::Environment& environment) {
    return media::media_tools_status(environment);
}

CommandTask<core::Result<media::MediaToolResult>> convert_media(CommandContext& context, PowerTools& tools,
                                                                const core::Environment& environment,
                                                                const MediaRunSettings& settings,
                                                                media::MediaConvertRequest request) {
    return run_media_tool(context, tools, environment, settings, "Media convert", std::move(request),
                          media::convert_media);
}

CommandTask<core::Result<media::MediaToolResult>> trim_media(CommandContext& context, PowerTools& tools,
                                                             const core::Environment& environment,
                                                             const MediaRunSettings& settings,
                                                             media::MediaTrimRequest request) {
    return run_media_tool(context, tools, environment, settings, "Media trim", std::move(request), media::trim_media);
}

}  // namespace tervane::desktop
