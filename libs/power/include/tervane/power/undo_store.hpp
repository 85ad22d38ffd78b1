#pragma once
// The power-undo store: the last 30 reversible tool actions, kept across restarts in
// `index.json` of the power-undo folder, with the backups and part copies they need. Every
// change reads the index, changes the list and writes it back under one process-wide lock, so
// tools that record from different threads never drop each other's records.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/power/undo_records.hpp"

namespace tervane::power {

inline constexpr std::size_t kMaxUndoRecords = 30;
inline constexpr std::string_view kUndoFolderName = "power-undo";
inline constexpr std::string_view kIndexFileName = "index.json";

// What the store works with: the seam its files go through, its folder and the clock of
// `createdMs`.
struct UndoStore {
    ops::FileSystem& file_system;
    std::filesystem::path folder;
    const core::Clock& clock;
};

// "p<pid>-<ns>"; unique within the process even when two are made in one nanosecond.
std::string undo_id();

// The lock of every load-modify-save of an index in this process.
std::mutex& undo_index_mutex();

// A whole file read through the seam (regular files only).
core::Result<std::string> read_whole_file(ops::FileSystem& file_system, const std::filesystem::path& file);

std::vector<UndoRecord> load_undo_index(const UndoStore& store);
// Writes the index atomically (a failed save leaves the old index as it was).
core::Result<void> save_undo_index(const UndoStore& store, const std::vector<UndoRecord>& records);

// Appends the record (replacing one of the same id) with the fingerprints of what it names,
// trimming the oldest beyond the cap together with the files they own.
core::Result<void> record_power_undo(const UndoStore& store, UndoRecord record);
// The same inside a held undo_index_mutex().
core::Result<void> record_power_undo_locked(const UndoStore& store, UndoRecord record);

// Replaces the target with the bytes; an existing target is first copied to <id>.bak and a
// "replaceFile" record made (its id answered). When that record cannot be saved the target is
// put back before the error is answered.
core::Result<std::optional<std::string>> write_output_with_undo(const UndoStore& store,
                                                                const std::filesystem::path& target,
                                                                std::string_view bytes, std::string_view label);

// The same for an output that `write` puts in place (the id it is handed names the backup).
core::Result<std::optional<std::string>> commit_output_with_undo(const UndoStore& store,
                                                                 const std::filesystem::path& target,
                                                                 std::string_view label,
                                                                 const std::function<core::Result<void>()>& write);

core::Result<std::string> record_created_outputs(const UndoStore& store, std::vector<std::string> paths,
                                                 std::string_view label);

// The sidecar of a record's fingerprints.
std::filesystem::path fingerprint_path(const UndoStore& store, std::string_view id);
std::filesystem::path backup_path(const UndoStore& store, std::string_view id);

// Removes the files a record owns besides its entry (sidecar always; with `owned`, its backups
// and the part copies of a join). Errors are ignored.
void remove_record_files(const UndoStore& store, const UndoRecord& record, bool owned);

// The fingerprint of the item now at the path (its own, links not followed); none when absent.
std::optional<ItemFingerprint> fingerprint_of(ops::FileSystem& file_system, const std::string& path);

}  // namespace tervane::power
