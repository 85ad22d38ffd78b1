#pragma once
// The walks that copy, move and delete whole trees inside a job, and the guarded steps they are
// made of. Each step that touches the file system waits at the job's checkpoint, retries a file
// in use by itself, and otherwise asks the user (retry, skip, cancel, or retry as administrator).
// A tree result says whether any part of the item was left as it was (skipped); an error leaves
// a walk only for a cancel.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/ops/engine_hooks.hpp"
#include "tervane/ops/file_copy.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/ops/run_context.hpp"

namespace tervane::ops {

// Files up to this size in one folder are copied by up to kCopyThreads threads at once.
inline constexpr std::uint64_t kSmallFileBytes = 4u << 20;
inline constexpr std::size_t kCopyThreads = 4;

inline constexpr std::string_view kTooDeepToCopy = "The folder tree is too deep to copy safely.";
inline constexpr std::string_view kTooDeepToDelete = "The folder tree is too deep to delete safely.";

enum class StepOutcome : std::uint8_t { done, skipped, done_elevated };

// Where a step's error is shown and what an administrator retry would do.
struct StepSite {
    std::filesystem::path path;
    std::optional<std::filesystem::path> destination;
    std::optional<ElevationRequest> request;
};

core::Result<StepOutcome> guarded_step(RunContext& context, const StepSite& site,
                                       const std::function<core::Result<void>()>& step);

struct MoveOutcome {
    bool skipped = false;
    bool completed = false;  // the source no longer exists
    // Across file systems: the whole copy stands at the destination, but the source could not
    // be removed (its error is recorded) and is kept.
    bool original_kept = false;

    bool operator==(const MoveOutcome&) const = default;
};

// Tree results: true when anything was skipped.
core::Result<bool> copy_tree(RunContext& context, const std::filesystem::path& source,
                             const std::filesystem::path& destination, std::uint32_t depth = 0);
core::Result<MoveOutcome> move_tree(RunContext& context, const std::filesystem::path& source,
                                    const std::filesystem::path& destination, std::uint32_t depth = 0);
core::Result<bool> delete_tree(RunContext& context, const std::filesystem::path& path, std::uint32_t depth = 0);

// Two or more files of one folder copied by up to kCopyThreads threads, into files without a name
// where the folder takes them; elsewhere their part files are journalled as one list before the
// threads start and released as one after they end. Failures are asked about on the job's thread
// once every thread has ended.
core::Result<bool> copy_files_parallel(
    RunContext& context, const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& pairs);

// What one copy of a batch gave; not ran when a cancel came first.
struct BatchCopy {
    bool ran = false;
    std::optional<core::TervaneError> error;
};
// The copying half of copy_files_parallel: every file of the batch copied (or cancelled), nothing
// asked yet.
std::vector<BatchCopy> copy_files_batch(
    RunContext& context, const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& pairs);
// The asking half, for one file on the job's thread: a name taken meanwhile is a conflict, any
// other error a question whose retry copies the file alone.
core::Result<StepOutcome> settle_batch_copy(RunContext& context, const std::filesystem::path& source,
                                            const std::filesystem::path& destination, const BatchCopy& copy);

// One file copied to a name where nothing stands; a file that appeared at the destination
// meanwhile is a conflict to answer (replace swaps it, keep both takes a free name).
core::Result<StepOutcome> copy_file_step(RunContext& context, const std::filesystem::path& source,
                                         const std::filesystem::path& destination);

// The link's own target text, written as a new link; the target is never followed.
FsResult<void> copy_link(FileSystem& file_system, const std::filesystem::path& source,
                         const std::filesystem::path& destination);

// The folder's names in byte order; none when the listing was skipped.
core::Result<std::optional<std::vector<std::string>>> list_folder_sorted(
    RunContext& context, const std::filesystem::path& folder, const std::optional<ElevationRequest>& request);

// The source folder's access and modification times on the copy, when they are to be kept.
void apply_folder_times(FileSystem& file_system, const std::filesystem::path& destination, const ItemInfo& source,
                        bool preserve_timestamps);

// Without prompts or retries, for clean-up: the first error ends it.
core::Result<void> delete_tree_quietly(FileSystem& file_system, const std::filesystem::path& path,
                                       const Checkpoint& checkpoint, std::uint32_t depth = 0);

// An existing item replaced by what `create` makes at its name: the item is set aside under a
// backup name first, removed once the new one stands (and is on disk), and put back when the
// creation fails or skips anything. The backup is never journalled.
core::Result<bool> replace_through_backup(RunContext& context, const std::filesystem::path& destination,
                                          const std::function<core::Result<bool>()>& create);

// A warning in the job (never an error) when the destination's file system has less room than
// the job's bytes.
void warn_if_low_disk_space(RunContext& context, const std::filesystem::path& destination_folder);

}  // namespace tervane::ops
