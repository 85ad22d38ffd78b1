#pragma once
// One preview request from its path to its document: an archive entry turned into a file, the
// memory cache, the disk cache, a build on a miss and the store that follows. Also the figures
// and the clearing of the caches.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/preview/archive_preview.hpp"
#include "tervane/preview/preview_cache.hpp"
#include "tervane/preview/preview_dispatcher.hpp"

namespace tervane::preview {

struct ArchiveEntryPath {
    std::string location;  // the archive location text
    std::string inner_path;
    bool operator==(const ArchiveEntryPath&) const = default;
};

// "archive-entry:" + hex(location) + "|" + hex(entry), both halves UTF-8; nullopt for any other
// text, which is then an ordinary path.
std::optional<ArchiveEntryPath> parse_archive_entry_path(std::string_view path);

// An archive entry is extracted for its preview only up to the largest file a handler reads.
inline constexpr std::uint64_t kArchiveEntryPreviewLimit = kArchivePreviewSizeLimit;

// Extracts an archive entry to a temporary file and answers that file's path; nullopt when the
// entry is larger than `limit`, with nothing extracted. A cancel stops the extraction and leaves
// no file behind.
using OpenArchiveEntry = std::function<core::Result<std::optional<std::string>>(
    const ArchiveEntryPath& entry, std::uint64_t limit, const std::atomic<bool>& cancelled)>;

struct PreviewEngine {
    PreviewCache& cache;
    const PreviewSources& sources;
    OpenArchiveEntry open_archive_entry;
};

struct PreviewRequest {
    std::string path;
    PreviewOptions options;
    std::uint64_t disk_limit_bytes = 0;
};

// Problems with the item are document statuses; only an archive entry that cannot be opened
// is an error. A document built while the request was cancelled, or with status `error`, is
// answered but never cached.
core::Result<PreviewDocument> run_preview_request(const PreviewEngine& engine, const PreviewRequest& request,
                                                  CancelSignal cancelled);

// The four size folders of the desktop's shared thumbnail cache (never `fail/`).
std::vector<std::filesystem::path> shared_thumbnail_folders(const std::filesystem::path& xdg_cache_home);

struct PreviewCacheInfo {
    std::uint64_t thumbnail_bytes = 0;
    std::uint64_t thumbnail_files = 0;
    std::uint64_t preview_bytes = 0;
    std::uint64_t preview_entries = 0;
    std::uint64_t memory_entries = 0;
    std::uint64_t memory_bytes = 0;
    std::uint64_t memory_cap_bytes = 0;
    std::uint64_t total_bytes = 0;
    std::uint64_t limit_bytes = 0;
    bool operator==(const PreviewCacheInfo&) const = default;
};

struct PreviewCacheCleared {
    std::uint64_t removed_bytes = 0;
    std::uint64_t removed_files = 0;
    bool operator==(const PreviewCacheCleared&) const = default;
};

PreviewCacheInfo preview_cache_info(const PreviewCache& cache, const std::vector<std::filesystem::path>& thumbnails,
                                    std::uint64_t limit_bytes);
// Empties the memory cache, then deletes the files of the previews folder and of `thumbnails`.
PreviewCacheCleared clear_preview_files(PreviewCache& cache, const std::vector<std::filesystem::path>& thumbnails);

}  // namespace tervane::preview

namespace tervane::core::json {

template <>
struct Fields<preview::PreviewCacheInfo> {
    using R = preview::PreviewCacheInfo;
    static constexpr std::string_view name = "PreviewCacheInfo";
    static constexpr auto list = std::tuple{
        field("thumbnailBytes", &R::thumbnail_bytes),  field("thumbnailFiles", &R::thumbnail_files),
        field("previewBytes", &R::preview_bytes),      field("previewEntries", &R::preview_entries),
        field("memoryEntries", &R::memory_entries),    field("memoryBytes", &R::memory_bytes),
        field("memoryCapBytes", &R::memory_cap_bytes), field("totalBytes", &R::total_bytes),
        field("limitBytes", &R::limit_bytes),
    };
};
extern template struct Codec<preview::PreviewCacheInfo>;

template <>
struct Fields<preview::PreviewCacheCleared> {
    using R = preview::PreviewCacheCleared;
    static constexpr std::string_view name = "PreviewCacheCleared";
    static constexpr auto list = std::tuple{
        field("removedBytes", &R::removed_bytes),
        field("removedFiles", &R::removed_files),
    };
};
extern template struct Codec<preview::PreviewCacheCleared>;

}  // namespace tervane::core::json
