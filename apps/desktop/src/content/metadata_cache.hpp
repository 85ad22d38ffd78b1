#pragma once
// Extracted metadata kept per path in content.db, valid for one version of the file: its
// last-write time in whole milliseconds and its size. A later request for the same version is
// answered from the row without opening the file.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tervane/metadata/extracted_metadata.hpp"
#include "tervane/metadata/metadata_files.hpp"

namespace tervane::desktop {

class ContentStore;

struct FileVersion {
    std::optional<std::int64_t> modified_ms;  // none before 1970
    std::optional<std::uint64_t> size;

    bool operator==(const FileVersion&) const = default;
};

// A Windows last-write time (100 ns since 1601) in whole ms since 1970; none before 1970.
std::optional<std::int64_t> modified_ms_from_filetime(std::uint64_t filetime);
// st_mtim in whole ms (sub-ms changes keep the value); none before 1970.
std::optional<std::int64_t> modified_ms_from_timespec(const struct timespec& time);

// A hit only for the stored version: equal times or both absent; sizes compared only when both
// are known. Every failure, and a row whose JSON does not read strictly, is a miss.
std::optional<metadata::ExtractedMetadata> read_metadata_cache(ContentStore& store, const std::string& path,
                                                               const FileVersion& version);
// The same for many files (`versions` beside `paths`) under one lock and one statement; nothing
// is read when the cache holds no row at all.
std::vector<std::optional<metadata::ExtractedMetadata>> read_metadata_cache_rows(ContentStore& store,
                                                                                 std::span<const std::string> paths,
                                                                                 std::span<const FileVersion> versions);

// The upsert of one row; failures are dropped.
void write_metadata_cache(ContentStore& store, const std::string& path, const FileVersion& version,
                          const metadata::ExtractedMetadata& metadata);

struct MetadataCacheRow {
    std::string path;
    FileVersion version;
    metadata::ExtractedMetadata metadata;
    std::string identity_key;  // empty: read from the file
};

// The upserts of many rows in one transaction: a commit per row would wait for the disk once per
// file. Failures are dropped.
void write_metadata_cache_rows(ContentStore& store, std::span<const MetadataCacheRow> rows);

// Absent for a folder; otherwise the cached record for the file's current version, or a fresh
// extraction written back. Extraction runs with the store unlocked.
std::optional<metadata::ExtractedMetadata> get_cached_metadata(ContentStore& store,
                                                               const metadata::MetadataFiles& files,
                                                               const std::string& path, bool force_refresh);

// get_cached_metadata of many paths, in their order: the lookups share one lock and one
// statement, and the fresh rows are written in one transaction after every extraction.
std::vector<std::optional<metadata::ExtractedMetadata>> get_cached_metadata_of(ContentStore& store,
                                                                               const metadata::MetadataFiles& files,
                                                                               std::span<const std::string> paths,
                                                                               bool force_refresh);

// The files' records (never a folder's) for the versions the caller has read, with their
// identity keys for the rows written back: the files are not looked at again before extraction.
std::vector<std::optional<metadata::ExtractedMetadata>> get_cached_metadata_for_versions(
    ContentStore& store, const metadata::MetadataFiles& files, std::span<const std::string> paths,
    std::span<const FileVersion> versions, std::span<const std::string> identity_keys);

}  // namespace tervane::desktop
