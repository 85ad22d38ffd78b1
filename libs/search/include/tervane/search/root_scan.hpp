#pragma once
// Indexing one location's folder tree: a depth-first walk that never follows links, never enters
// a virtual file system and reads each folder once, turning what it admits into file records
// written in batches, with throttled progress and a cooperative stop.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/search/index_store.hpp"
#include "tervane/search/live_search.hpp"
#include "tervane/search/path_key_set.hpp"

namespace tervane::search {

inline constexpr std::size_t kMaxScanBatch = 2000;
// What the index worker writes per transaction: the largest batch. Every commit writes the
// full-text table's pending terms out as a new segment, at a cost that follows the distinct
// trigrams more than the rows, so 2000 records per commit write a large tree in about four fifths
// of the time that 256 take; a search waits for at most one batch meanwhile.
inline constexpr std::size_t kIndexWorkerBatch = kMaxScanBatch;
// Folders this many levels below the root are read; what they hold is recorded, not entered.
inline constexpr std::size_t kMaxScanDepth = 64;
inline constexpr std::chrono::milliseconds kScanProgressInterval{120};
// Battery-aware pauses, before each folder and after each batch.
inline constexpr std::chrono::milliseconds kBatteryFolderPause{4};
inline constexpr std::chrono::milliseconds kBatteryBatchPause{2};

inline constexpr std::string_view kScanScanning = "scanning";
inline constexpr std::string_view kScanDone = "done";
inline constexpr std::string_view kScanCancelled = "cancelled";

struct RootScanOptions {
    std::string root;
    std::string location_key;
    std::vector<std::string> exclusion_patterns;
    std::vector<std::string> skip_folders;  // nothing at or below them is indexed
    std::size_t batch_size = 256;           // clamped to 1..kMaxScanBatch
    bool content_indexing = false;
    bool admit_hidden = false;
    bool admit_system_folders = false;
    bool battery_aware = false;
    // A location's first scan: while it holds no row yet, searches find the names of its folders
    // as they are read, before their rows are written.
    bool names_before_rows = false;
};

// What the caller knows about one entry the scan records.
struct IndexFileDetails {
    std::string identity_key;  // empty: the path key stands in
    std::vector<std::string> tags;
    std::string comment;
    std::string metadata_json;  // empty: "{}"
    // The MIME type metadata_json names, when the caller has it at hand: the JSON is then not
    // read again for it.
    std::optional<std::optional<std::string>> mime;
    bool hidden = false;
    bool system = false;
    bool flags_known = false;  // without it a dot name is hidden

    bool operator==(const IndexFileDetails&) const = default;
};

struct RootScanProgress {
    std::string current_path;  // empty in the final report
    std::string_view phase = kScanScanning;
    std::uint64_t scanned = 0;
    std::uint64_t indexed = 0;

    bool operator==(const RootScanProgress&) const = default;
};

struct ExtractedText {
    std::string text;
    bool truncated = false;
};

// One entry the scan has read and admitted so far, before its details are known.
// Its device and inode, read with it, spare the caller another look at the file for its identity.
struct ScanEntry {
    std::string path;
    LiveFileInfo file;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// The details of many entries, one for each in their order: the scan asks once per run of a
// folder's entries that fits in the current batch, so a caller can look them up together.
using ScanDetails = std::function<std::vector<IndexFileDetails>(std::span<const ScanEntry> entries)>;

// The hook for a caller that knows one entry at a time.
ScanDetails details_per_entry(
    std::function<IndexFileDetails(const std::string& path, const LiveFileInfo& file, bool is_folder)> one);

struct RootScanHooks {
    ScanDetails details;
    // The identity key the details would give an entry, cheaply. With it, an entry whose row
    // already holds its size, times, identity and location is kept as it is: neither its details
    // are asked nor its row rewritten. Without it every entry is written.
    std::function<std::string(const ScanEntry& entry)> identity_key;
    std::function<void(const RootScanProgress&)> report_progress;
    std::function<bool()> should_stop;
    // The text of a regular file when content indexing is on; empty: no text is extracted.
    std::function<std::optional<ExtractedText>(const std::string& path)> extract_text;
};

struct RootScanOutcome {
    PathKeySet seen_keys;  // path keys of every admitted entry
    std::uint64_t scanned = 0;
    std::uint64_t indexed = 0;  // records that batch writes reported written
    std::uint64_t errors = 0;   // entries and folders that could not be read
    bool cancelled = false;
    // The first batch the index could not take (a full disk): the scan stops there.
    std::optional<core::TervaneError> write_error;
};

RootScanOutcome scan_index_root(IndexStore& store, const RootScanOptions& options, const RootScanHooks& hooks,
                                const core::Clock& clock);

// Kernel file systems whose trees are no files of the user's (proc, sysfs, cgroup, debugfs and
// the like), by their statfs type: a scan never enters them.
bool is_virtual_file_system(std::int64_t statfs_type);

}  // namespace tervane::search
