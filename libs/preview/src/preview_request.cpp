/*
 * Answers a preview request from the caches or by building, and measures and clears those caches.
 * A path that names an archive entry is first swapped for a file supplied by the engine. The
 * file's size and time then go into the cache key, memory is asked before disk, and only a miss
 * leads to a build. Results are kept only if the build was not cancelled, did not fail and is not
 * marked uncacheable.
 */
#include "tervane/preview/preview_request.hpp"

#include <sys/stat.h>

#include "tervane/archive/archive_location.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/preview/thumbnail_store.hpp"

namespace tervane::core::json {
// Explicit instantiations, so the codec code for these two records is generated here.
template struct Codec<preview::PreviewCacheInfo>;
template struct Codec<preview::PreviewCacheCleared>;
}  // namespace tervane::core::json

namespace tervane::preview {
namespace {

// The part of the cache key that normally changes when the file is edited, so that an old preview
// is no longer found.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified_ms = 0;
};

// Links followed; an item that cannot be asked keys as size 0, time 0.
FileStamp stamp_of(const std::string& path) {
    auto system_path = core::to_system_path(path);
    struct stat info{};
    if (!system_path || ::stat(system_path->c_str(), &info) != 0) return {};
    const std::int64_t ms = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
    // A time before 1970 becomes 0, so such files differ only by size in their stamps.
    return {static_cast<std::uint64_t>(info.st_size), ms < 0 ? 0 : ms};
}

constexpr std::string_view kEntryTooLarge = "This archive entry is too large to preview.";

// There is no file to take a name from, so it comes from the inner path: "docs/a.txt" gives
// "a.txt".
PreviewDocument too_large_entry_document(const std::string& path, std::string_view inner_path) {
    const auto slash = inner_path.rfind('/');
    std::string name(slash == std::string_view::npos ? inner_path : inner_path.substr(slash + 1));
    return with_preview_message(new_preview_document(PreviewStatus::too_large, "unknown", path, std::move(name)),
                                std::string(kEntryTooLarge));
}

// Comparing with UINT64_MAX - b avoids a test that could itself wrap. A sum of exactly UINT64_MAX
// passes unchanged and anything above stops there.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

}  // namespace

// The form is the prefix, the location in hex, a bar and the inner path in hex. Hex digits never
// contain a bar, so the first one is the divider: "2f61|62" after the prefix gives "/a" and "b".
std::optional<ArchiveEntryPath> parse_archive_entry_path(std::string_view path) {
    if (!path.starts_with(archive::kArchiveEntryIdPrefix)) return std::nullopt;
    const std::string_view rest = path.substr(archive::kArchiveEntryIdPrefix.size());
    const auto bar = rest.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    auto location = archive::decode_hex(rest.substr(0, bar));
    auto inner = archive::decode_hex(rest.substr(bar + 1));
    // If either half fails to decode or is not UTF-8, there is no entry, and run_preview_request
    // goes on with the text as an ordinary path.
    if (!location || !inner || !core::is_valid_utf8(*location) || !core::is_valid_utf8(*inner)) return std::nullopt;
    return ArchiveEntryPath{std::move(*location), std::move(*inner)};
}

// An error result is returned only when an archive entry cannot be resolved or opened; other
// trouble, a cancel included, comes back as a document with its status.
core::Result<PreviewDocument> run_preview_request(const PreviewEngine& engine, const PreviewRequest& request,
                                                  CancelSignal cancelled) {
    std::string path = request.path;
    // Holds `path` by reference, so after an archive entry is opened it reports the file's path
    // and not the entry id.
    const auto cancelled_document = [&path] {
        return with_preview_message(new_preview_document(PreviewStatus::cancelled, "unknown", path, path),
                                    std::string(kCancelledMessage));
    };
    if (const auto entry = parse_archive_entry_path(path)) {
        // Called for its check alone: a malformed location ends the request before the engine is
        // asked.
        TRY_VOID(archive::parse_archive_location(entry->location));
        auto opened = engine.open_archive_entry(*entry, kArchiveEntryPreviewLimit, cancelled);
        // Cancel is tested before the error, so an open that failed after a cancel is reported as
        // cancelled and not as a failure.
        if (!opened && cancelled.load()) return cancelled_document();
        if (!opened) return core::fail(std::move(opened).error());
        std::optional<std::string> file = std::move(*opened);
        // Success without a file means the entry is over the size limit passed above.
        if (!file) return too_large_entry_document(path, entry->inner_path);
        path = std::move(*file);
    }
    if (cancelled.load()) return cancelled_document();
    // Taken before the build. If the file changes meanwhile, the result is stored under the old
    // stamp, and a later request with a new size or time misses it.
    const FileStamp stamp = stamp_of(path);
    const std::string key = preview_cache_key(path, stamp.size, stamp.modified_ms, request.options);
    if (auto hit = engine.cache.memory_lookup(key)) return std::move(*hit);
    if (auto hit = engine.cache.disk_lookup(key)) return std::move(*hit);
    PreviewDocument document = build_preview_document(engine.sources, path, request.options, cancelled);
    // A build the cancel may have cut short is never kept, whatever it answers.
    if (cancelled.load()) {
        // A ready document may be incomplete after a cancel, so its content is dropped and only
        // kind, path and name are kept. Other statuses are passed on as they are.
        if (document.status == PreviewStatus::ready) {
            PreviewDocument late = new_preview_document(PreviewStatus::cancelled, document.kind, path, document.name);
            return with_preview_message(std::move(late), std::string(kCancelledMessage));
        }
        return document;
    }
    // A cancelled or failed build says nothing lasting about the file.
    if (document.status == PreviewStatus::cancelled || document.status == PreviewStatus::error || document.uncacheable)
        return document;
    const std::string json = serialize_preview_document(document);
    // The JSON length serves as the entry's size in memory. A document over the disk limit is
    // still offered to memory.
    engine.cache.insert_memory(key, document, json.size());
    if (json.size() <= kPreviewDiskDocumentLimit) engine.cache.store_on_disk(key, json, request.disk_limit_bytes);
    return document;
}

std::vector<std::filesystem::path> shared_thumbnail_folders(const std::filesystem::path& xdg_cache_home) {
    return ThumbnailStore(xdg_cache_home / "thumbnails").folders();
}

PreviewCacheInfo preview_cache_info(const PreviewCache& cache, const std::vector<std::filesystem::path>& thumbnails,
                                    std::uint64_t limit_bytes) {
    PreviewCacheInfo info;
    const FolderFigures previews = measure_cache_folder(cache.folder());
    info.preview_bytes = previews.bytes;
    info.preview_entries = previews.files;
    const PreviewCache::MemoryFigures memory = cache.memory_figures();
    info.memory_entries = memory.entries;
    info.memory_bytes = memory.bytes;
    info.memory_cap_bytes = memory.cap;
    for (const auto& folder : thumbnails) {
        const FolderFigures figures = measure_cache_folder(folder);
        info.thumbnail_bytes = saturating_add(info.thumbnail_bytes, figures.bytes);
        info.thumbnail_files += figures.files;
    }
    // Covers files on disk only; the memory figures are reported beside it and not added in.
    info.total_bytes = saturating_add(info.thumbnail_bytes, info.preview_bytes);
    info.limit_bytes = limit_bytes;
    return info;
}

// Memory is emptied first, then the preview folder and the thumbnail folders. The result counts
// removed files alone, so dropped memory entries do not show in it.
PreviewCacheCleared clear_preview_files(PreviewCache& cache, const std::vector<std::filesystem::path>& thumbnails) {
    cache.clear_memory();
    PreviewCacheCleared cleared;
    auto add = [&](const FolderFigures& removed) {
        cleared.removed_bytes = saturating_add(cleared.removed_bytes, removed.bytes);
        cleared.removed_files = saturating_add(cleared.removed_files, removed.files);
    };
    add(clear_cache_folder(cache.folder(), cache.remove_file()));
    for (const auto& folder : thumbnails) add(clear_cache_folder(folder, cache.remove_file()));
    return cleared;
}

}  // namespace tervane::preview
