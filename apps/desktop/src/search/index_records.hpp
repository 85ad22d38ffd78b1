#pragma once
// The records of background indexing: a job for the worker, the progress it reports, and the
// status every index command answers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/json_codec.hpp"
#include "tervane/search/index_locations.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kIndexProgressEvent = "index-progress";
inline constexpr std::string_view kIndexUpdatedEvent = "index-updated";
inline constexpr std::string_view kIdlePhase = "idle";

struct IndexJob {
    // The locations to index, compared by path key; absent: every enabled location.
    std::optional<std::vector<std::string>> scope;
    // Empty the index first; a rebuild always covers every location.
    bool rebuild = false;

    bool operator==(const IndexJob&) const = default;
};

struct IndexProgress {
    std::string location;  // as stored; empty in the idle report
    std::string phase;     // scanning, done or cancelled from a scan; idle at the end of a job
    std::uint64_t scanned = 0;
    std::uint64_t indexed = 0;
    std::string current_path;
    bool done = false;

    bool operator==(const IndexProgress&) const = default;
};

struct IndexStatus {
    std::uint64_t db_bytes = 0;
    std::uint32_t schema_version = 1;
    std::uint64_t file_count = 0;
    std::uint64_t content_count = 0;
    std::uint64_t folder_count = 0;
    std::vector<search::IndexLocation> locations;
    bool paused = false;
    bool indexing = false;
    std::optional<std::int64_t> last_indexed_ms;
    bool corruption_recovered = false;
    bool fts_available = false;
    std::optional<IndexProgress> progress;
};

// Joins the jobs that waited behind `first`, in arrival order: a rebuild makes the run a full
// rebuild, a job without scope a full run, and scoped jobs add the paths whose keys are new.
IndexJob merge_index_jobs(IndexJob first, const std::vector<IndexJob>& waiting);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::IndexProgress> {
    using T = desktop::IndexProgress;
    static constexpr std::string_view name = "IndexProgress";
    static constexpr auto list = std::tuple{
        field("location", &T::location, required),        field("phase", &T::phase, required),
        field("scanned", &T::scanned, required),          field("indexed", &T::indexed, required),
        field("currentPath", &T::current_path, required), field("done", &T::done, required),
    };
};
extern template struct Codec<desktop::IndexProgress>;

// `lastIndexedMs` and `progress` are always written, null when absent.
template <>
struct Fields<desktop::IndexStatus> {
    using T = desktop::IndexStatus;
    static constexpr std::string_view name = "IndexStatus";
    static constexpr auto list = std::tuple{
        field("dbBytes", &T::db_bytes, required),
        field("schemaVersion", &T::schema_version, required),
        field("fileCount", &T::file_count, required),
        field("contentCount", &T::content_count, required),
        field("folderCount", &T::folder_count, required),
        field("locations", &T::locations, required),
        field("paused", &T::paused, required),
        field("indexing", &T::indexing, required),
        field("lastIndexedMs", &T::last_indexed_ms, required),
        field("corruptionRecovered", &T::corruption_recovered, required),
        field("ftsAvailable", &T::fts_available, required),
        field("progress", &T::progress, required),
    };
};
extern template struct Codec<desktop::IndexStatus>;

}  // namespace tervane::core::json
