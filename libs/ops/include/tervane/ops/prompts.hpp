#pragma once
// Stopping a run to ask the user: a name already taken, or a step that failed and did not get
// better by itself. The worker waits without any lock until the answer is stored, the job is
// cancelled or the engine stops; nothing answers a question by itself.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "tervane/core/error.hpp"
#include "tervane/ops/engine_hooks.hpp"
#include "tervane/ops/run_context.hpp"

namespace tervane::ops {

// A step is tried again by itself at most this many times, after these waits.
inline constexpr std::uint32_t kTransientRetries = 3;
inline constexpr std::chrono::milliseconds kTransientRetryDelays[kTransientRetries] = {
    std::chrono::milliseconds{50}, std::chrono::milliseconds{150}, std::chrono::milliseconds{300}};
inline constexpr std::string_view kMergeRefused = "Merge is only available for folder-to-folder conflicts.";

// What a caller does after an error question.
enum class ErrorAnswer {
    retry,          // do the step again
    skipped,        // the error was recorded; give the step up
    done_elevated,  // the administrator helper did the step
};

// A conflict between two items on disk; merge is offered only between two folders.
core::Result<ConflictAction> conflict_prompt(RunContext& context, const std::filesystem::path& source,
                                             const std::filesystem::path& target, bool merge_offered);

// An archive entry about to be written over an existing item.
core::Result<ConflictAction> entry_conflict_prompt(RunContext& context, const std::string& source_text,
                                                   const std::filesystem::path& target, std::uint64_t source_size,
                                                   bool source_is_folder, bool merge_offered);

// The administrator retry is offered, and run, only when a runner is registered, the error is
// ACCESS_DENIED and the caller passed a request.
core::Result<ErrorAnswer> error_prompt(RunContext& context, const std::string& path,
                                       const std::optional<std::string>& destination, const core::TervaneError& error,
                                       const std::optional<ElevationRequest>& elevation);

// Whether to try a failed step again by itself: only a file in use, after a wait that a pause
// stretches and a cancel ends (CANCELLED). The caller keeps the attempt count per step.
core::Result<bool> transient_retry(RunPort& port, core::ErrorCode code, std::uint32_t& attempt);

}  // namespace tervane::ops
