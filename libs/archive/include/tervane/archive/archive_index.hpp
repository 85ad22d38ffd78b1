#pragma once
// An archive read once into rows with safe paths, sizes, times and flags, a map from path to
// row, the total uncompressed size and the warnings met; and the limits that refuse archives too
// large to open safely or that look like decompression bombs, checked before anything is listed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tervane/archive/archive_format.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"

namespace tervane::archive {

// The entry limit the service hands to every build, and the fixed one checked last.
inline constexpr std::size_t kMaxArchiveEntries = 200'000;
inline constexpr std::uint64_t kMaxEntrySize = 64ULL << 30;
// Entries above this size must not expand more than kMaxCompressionRatio times.
inline constexpr std::uint64_t kRatioCheckedSize = 64ULL << 20;
inline constexpr std::uint64_t kMaxCompressionRatio = 1000;
inline constexpr std::uint64_t kMaxTotalUncompressed = 256ULL << 30;
// Unsafe-path warnings are added while the list holds at most this many texts.
inline constexpr std::size_t kUnsafePathWarningCap = 31;

// Warnings that name entries no extraction writes: the job repeats them, so a run that lost
// something never reads as complete.
inline constexpr std::string_view kLostEntryWarnings[] = {
    "The archive is damaged ",
    "Skipped archive entry with an empty name: ",
    "Could not read ZIP entry #",
    "Skipped a TAR entry with a non-decodable name.",
};
bool warning_reports_lost_entry(std::string_view warning);
// "The archive is damaged after '<entry>'." (or "… before its first entry.").
std::string archive_damage_warning(std::string_view last_entry);

inline constexpr std::string_view kTooManyEntriesMessage = "The archive contains too many entries to open safely.";

// Where a TAR.GZ's stream can be entered part-way, noted while it was indexed.
struct GzipAccessMap;

struct ArchiveIndexEntry {
    std::optional<std::uint64_t> packed_size;
    std::optional<std::int64_t> modified_ms;
    std::string path;  // normalised, never empty
    std::string name;  // after the last "/"
    std::string kind;
    std::optional<std::string> link_target;
    std::optional<std::uint32_t> mode;
    // Where the entry's header starts. ZIP: its local header in the file, for the readers libzip
    // cannot serve; TAR: its first header block in the TAR stream (after any gzip layer), so an
    // extraction can start reading there.
    std::optional<std::uint64_t> header_offset;
    std::uint64_t size = 0;
    bool is_dir = false;
    bool is_symlink = false;
    bool is_hardlink = false;
    // A device, FIFO or socket: nothing a file manager writes out.
    bool is_special = false;
    bool encrypted = false;
    bool path_changed = false;

    bool operator==(const ArchiveIndexEntry&) const = default;
};

// What a format reader hands over: the raw name in place of path, name and kind.
struct RawArchiveEntry {
    std::string raw_name;
    std::optional<std::uint64_t> packed_size;
    std::optional<std::int64_t> modified_ms;
    std::optional<std::string> link_target;
    std::optional<std::uint32_t> mode;
    std::optional<std::uint64_t> header_offset;
    std::uint64_t size = 0;
    bool is_dir = false;
    bool is_symlink = false;
    bool is_hardlink = false;
    bool is_special = false;
    bool encrypted = false;
};

struct ArchiveIndex {
    std::filesystem::path archive_path;
    ArchiveFormat format = ArchiveFormat::unknown;
    std::vector<ArchiveIndexEntry> rows;
    std::unordered_map<std::string, std::size_t> path_to_row;  // the first row of each path
    std::vector<std::string> warnings;
    std::uint64_t total_uncompressed = 0;
    bool has_encrypted_entries = false;
    bool encrypted_headers = false;
    std::shared_ptr<const GzipAccessMap> gzip_access;
    // A RAR that 7-Zip could not read, read through libarchive: its entries are too.
    bool read_by_libarchive = false;
};

// Rows and warnings as a format reader collects them.
struct IndexRows {
    std::vector<ArchiveIndexEntry> rows;
    std::vector<std::string> warnings;
    std::uint64_t total_uncompressed = 0;
    bool has_encrypted_entries = false;
    std::shared_ptr<const GzipAccessMap> gzip_access;
    bool read_by_libarchive = false;
};

// Appends at most one row and one warning; counts the entry's size and encryption.
void push_index_entry(IndexRows& out, RawArchiveEntry raw);

// Never called with unknown. An empty password counts as none. RAR is listed by the 7-Zip that
// the environment names.
core::Result<ArchiveIndex> build_archive_index(const std::filesystem::path& archive_path, ArchiveFormat format,
                                               const std::optional<std::string>& password, std::size_t entry_limit,
                                               const core::Environment& environment = core::process_environment());

// How many rows before this one (a row of the index) share its path: 0 for the first, or for a
// row the index does not hold.
std::size_t occurrence_of(const ArchiveIndex& index, const ArchiveIndexEntry& row);

core::Result<void> check_index_limits(const std::vector<ArchiveIndexEntry>& rows);

core::TervaneError too_many_entries_error(std::optional<std::uint64_t> count);

}  // namespace tervane::archive
