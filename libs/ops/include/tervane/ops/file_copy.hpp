#pragma once
// One file copied so that nothing half-written ever stands under its final name: the data goes
// to a part file beside the target (journalled before it is created, created O_EXCL), and a
// rename commits it; or, for the small files of a folder, to a file without a name beside the
// target that a link commits. A new name is committed only where nothing stands (a file that appeared
// meanwhile is reported, never overwritten); a file replacing a file swaps with it, so the
// name never stands empty, and the old file goes only after the new data and the folder are on
// disk.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/ops/run_context.hpp"

namespace tervane::ops {

inline constexpr std::string_view kPartPrefix = ".tervane-part-";
inline constexpr std::string_view kBackupPrefix = ".tervane-old-";
// Of the name text, a part name keeps this many letters, digits and hyphens.
inline constexpr std::size_t kPartNameChars = 40;
// Bytes copied between two checkpoints.
inline constexpr std::uint64_t kCopyChunkBytes = 8u << 20;
inline constexpr std::size_t kHashBlockBytes = 262144;

inline constexpr std::string_view kExpectedFile = "Expected a file but found a folder.";
inline constexpr std::string_view kVerifyFailed = "The copied file did not verify correctly.";

// Waits while the job is paused; CANCELLED once it is cancelled.
using Checkpoint = std::function<core::Result<void>()>;
// A checkpoint that never stops: clean-up runs to its end even in a cancelled job.
core::Result<void> never_stopped();

// What a caller gives copy_file. Several threads may copy with one context each at once, so
// the callbacks must accept that.
struct FileCopyContext {
    std::shared_ptr<FileSystem> file_system;
    std::string job_id;  // names the part files
    Checkpoint checkpoint = never_stopped;
    std::function<void(std::uint64_t bytes)> bytes_copied;
    std::function<void(const std::filesystem::path& source, const std::filesystem::path& destination)> file_started;
    // Before the part file is created, and once it is gone (committed or deleted).
    std::function<void(const std::filesystem::path& part)> register_part;
    std::function<void(const std::filesystem::path& part)> release_part;
    bool preserve_timestamps = true;
    bool verify_copy = false;
};

// The context of a copy inside a job: progress and the current path go to the job, part files to
// the journal, pause and cancel come from the job's flags.
FileCopyContext job_file_copy_context(RunContext& context);

enum class CopyCommit : std::uint8_t {
    // Only where nothing stands: a taken destination fails with ALREADY_EXISTS at the destination.
    create_new,
    // Over the file at the destination (or as a new name where none stands).
    replace,
};

// ".tervane-part-<name text filtered>-<n>" beside the target; n from one process-wide counter.
std::filesystem::path part_file_path(const std::filesystem::path& target, std::string_view name_text);
// The part name with ".tervane-old-" instead; it uses up a counter value too.
std::filesystem::path backup_path(const std::filesystem::path& destination, std::string_view job_id);

core::Result<void> copy_file(const std::filesystem::path& source, const std::filesystem::path& destination,
                             const FileCopyContext& context, CopyCommit commit = CopyCommit::create_new);
// As copy_file with a new name (create_new), the data written to a file without a name in the
// destination's folder that the commit links in under the destination's name: with no part
// name there is nothing to journal, and a copy cut short by a crash leaves nothing. Errors
// about the copy name the destination. A source that is no regular file takes a part name.
// For folders where takes_unnamed_files holds.
core::Result<void> copy_new_file_unnamed(const std::filesystem::path& source, const std::filesystem::path& destination,
                                         const FileCopyContext& context);
// Whether the folder's file system makes files without a name.
bool takes_unnamed_files(FileSystem& file_system, const std::filesystem::path& folder);
// As copy_file into a part whose journal entry the caller made and removes.
core::Result<void> copy_file_to_part(const std::filesystem::path& source, const std::filesystem::path& destination,
                                     const std::filesystem::path& part, const FileCopyContext& context,
                                     CopyCommit commit = CopyCommit::create_new);

// FNV-1a 64 over the file's bytes, read in kHashBlockBytes blocks with a checkpoint before each.
core::Result<std::uint64_t> hash_file(FileSystem& file_system, const std::filesystem::path& path,
                                      const Checkpoint& checkpoint);

// The error a commit gives when another item took the destination meanwhile.
bool is_destination_taken(const core::TervaneError& error, const std::filesystem::path& destination);

}  // namespace tervane::ops
