/*
 * Answers the preview commands by turning the current settings into plain request values and
 * running the disk work through context.blocking. A preview registers its request id before the
 * work starts, and cancel_preview reaches the running work through that id and the shared
 * cancellations. The cache commands cover the same preview cache and the thumbnail folders found
 * at installation.
 */
#include "preview/preview_commands.hpp"

#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

constexpr std::uint64_t kMiB = 1'048'576;

// Copies what a preview needs out of the settings, so the request does not depend on them
// afterwards.
preview::PreviewRequest request_of(const Settings& settings, std::string path) {
    preview::PreviewRequest request;
    request.path = std::move(path);
    const auto& section = settings.preview;
    const std::string_view suite = core::trim_blanks(section.libreoffice_path);
    // The office suite path is left unset when the adapter is off or the path is blank. The text
    // is copied because suite is a view into the settings.
    if (section.office_libreoffice_adapter && !suite.empty()) request.options.office_suite_path = std::string(suite);
    request.options.builtin_office_extraction = section.office_builtin_extraction;
    // Widened before multiplying: a limit of 4096 gives 4294967296 bytes, one more than 32 bits
    // can hold.
    request.disk_limit_bytes = std::uint64_t{section.thumbnail_cache_limit_mb} * kMiB;
    return request;
}

}  // namespace

CommandTask<core::Result<preview::PreviewDocument>> get_preview(CommandContext& context, preview::PreviewCache& cache,
                                                                const PreviewSourcesService& sources,
                                                                archive::ArchiveService& archives,
                                                                const SettingsStore& settings, std::string request_id,
                                                                std::string path) {
    // Trimming serves the emptiness check alone. The id is registered as it was sent, so
    // cancel_preview must be given the same text, blanks included.
    if (core::trim_blanks(request_id).empty())
        co_return core::fail(core::ErrorCode::InvalidInput, "Request id is empty.");
    if (core::trim_blanks(path).empty()) co_return core::fail(core::ErrorCode::InvalidInput, "Preview path is empty.");
    // Has to be a local of the coroutine: the worker reads its flag, so it must live until
    // co_await resumes.
    const CancelRegistration registration(context.cancellations, request_id);
    const preview::PreviewRequest request = request_of(settings.snapshot(), std::move(path));
    // The opener inside keeps a reference to archives, which must outlive the preview.
    const preview::PreviewEngine engine{cache, sources.sources, archive_entry_opener(archives)};
    co_return co_await context.blocking(
        "Preview", [&] { return preview::run_preview_request(engine, request, registration.flag()); });
}

bool cancel_preview(CommandContext& context, const std::string& request_id) {
    return context.cancellations.cancel(request_id);
}

CommandTask<core::Result<preview::PreviewCacheInfo>> get_preview_cache_info(CommandContext& context,
                                                                            preview::PreviewCache& cache,
                                                                            const PreviewSourcesService& sources,
                                                                            const SettingsStore& settings) {
    // Worked out before the hand-over, so a settings change during the count does not alter the
    // limit it reports against.
    const std::uint64_t limit = std::uint64_t{settings.snapshot().preview.thumbnail_cache_limit_mb} * kMiB;
    co_return co_await context.blocking(
        "Preview cache", [&] { return preview::preview_cache_info(cache, sources.thumbnail_folders, limit); });
}

CommandTask<core::Result<preview::PreviewCacheCleared>> clear_preview_cache(CommandContext& context,
                                                                            preview::PreviewCache& cache,
                                                                            const PreviewSourcesService& sources,
                                                                            ThumbnailCache& thumbnails,
                                                                            IconCache& icons) {
    co_return co_await context.blocking("Preview cache", [&] {
        // The files are cleared first, then the thumbnails and icons held in memory. The returned
        // figures come from the files alone; emptying the memory caches adds nothing to them.
        preview::PreviewCacheCleared cleared = preview::clear_preview_files(cache, sources.thumbnail_folders);
        thumbnails.memory.clear();
        icons.memory.clear();
        return cleared;
    });
}

}  // namespace tervane::desktop
