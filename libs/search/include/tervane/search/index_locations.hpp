#pragma once
// The indexed folders kept in index.db.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/search/index_store.hpp"

namespace tervane::search {

inline constexpr std::string_view kLocationOffline = "offline";
inline constexpr std::string_view kLocationDisabled = "disabled";
// Shown by the index status for a location whose last scan could not be stored.
inline constexpr std::string_view kLocationError = "error";
inline constexpr std::string_view kLocationIndexed = "indexed";
inline constexpr std::string_view kLocationNever = "never";
inline constexpr std::string_view kLocationPaused = "paused";
inline constexpr std::string_view kLocationScanning = "scanning";

struct IndexLocation {
    std::string path;
    std::string label;
    bool enabled = true;
    // offline, disabled, indexed or never; the index status may show paused or scanning instead.
    std::string status;
    std::uint64_t file_count = 0;
    std::optional<std::int64_t> last_indexed_ms;
    std::optional<std::string> last_error;
    bool exists = false;  // the path names a folder, links followed

    bool operator==(const IndexLocation&) const = default;
};

// The key the index stores a path under: the host's comparison key, which never folds case
// because this host's file names are case-sensitive.
std::string index_path_key(std::string_view path);

// The label of a folder: its last name, or the whole path for a root.
std::string folder_label(std::string_view path);

// Adds a folder (blanks around it trimmed) to `locations` unless its key is there; answers the
// stored location as it reads now.
core::Result<IndexLocation> insert_index_location(IndexStore& store, std::string_view path, const core::Clock& clock);

// Whether a location's file count is read: it visits every row of the location, which a caller
// that only asks where the locations are does without (the count is then 0).
enum class LocationFileCount { counted, skipped };

// The location stored under the path's key, with its file count and status; none without a row.
core::Result<std::optional<IndexLocation>> read_location_status(
    IndexStore& store, std::string_view path, LocationFileCount file_count = LocationFileCount::counted);

// The stored paths in the order they were added; an empty list when the query fails.
std::vector<std::string> list_location_paths(IndexStore& store);

// Every location in the order it was added; locations that cannot be read are left out.
std::vector<IndexLocation> list_index_locations(IndexStore& store,
                                                LocationFileCount file_count = LocationFileCount::counted);

// Removes the location with its own files rows and their full-text entries, all or nothing.
core::Result<void> delete_index_location(IndexStore& store, std::string_view path);

// Stores (or with none clears) the location's last scan failure; a failure is ignored.
void set_location_error(IndexStore& store, std::string_view path, const std::optional<std::string>& message);

// Whether the index answers for the path: it lies at or below an enabled location that has been
// indexed at least once.
bool path_in_enabled_roots(const std::vector<IndexLocation>& locations, std::string_view path);

}  // namespace tervane::search

namespace tervane::core::json {

// Both nullable keys are always written.
template <>
struct Fields<search::IndexLocation> {
    using T = search::IndexLocation;
    static constexpr std::string_view name = "IndexLocation";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),
        field("label", &T::label, required),
        field("enabled", &T::enabled, required),
        field("status", &T::status, required),
        field("fileCount", &T::file_count, required),
        field("lastIndexedMs", &T::last_indexed_ms, required),
        field("lastError", &T::last_error, required),
        field("exists", &T::exists, required),
    };
};
extern template struct Codec<search::IndexLocation>;

}  // namespace tervane::core::json
