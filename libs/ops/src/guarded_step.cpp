/*
 * Runs a fallible file operation until it succeeds, is skipped, is done elevated, or ends in an
 * error for the caller. A failure goes first to the transient retry and only then to the error
 * prompt, whose answer picks the next turn of the loop. The folder listing goes through this loop,
 * while the link and time helpers call the file system directly and leave failures to their caller
 * or drop them.
 */
#include <algorithm>

#include "tervane/ops/engine.hpp"
#include "tervane/ops/prompts.hpp"
#include "tervane/ops/tree_ops.hpp"

namespace tervane::ops {

namespace fs = std::filesystem;

// The step may run several times, so it must tolerate being repeated after a partial failure.
core::Result<StepOutcome> guarded_step(RunContext& context, const StepSite& site,
                                       const std::function<core::Result<void>()>& step) {
    std::uint32_t attempt = 0;
    for (;;) {
        TRY_VOID(context.port.checkpoint());
        auto done = step();
        if (done) return StepOutcome::done;
        core::TervaneError error = std::move(done).error();
        // A cancel leaves at once; otherwise it would be retried or shown to the user as an error.
        if (error.code == core::ErrorCode::Cancelled) return core::fail(std::move(error));
        TRY(const bool again, transient_retry(context.port, error.code, attempt));
        if (again) continue;
        const std::optional<std::string> destination = site.destination
                                                           ? std::optional<std::string>(site.destination->string())
                                                           : std::nullopt;
        TRY(const ErrorAnswer answer, error_prompt(context, site.path.string(), destination, error, site.request));
        switch (answer) {
            // Resetting the count gives the new try its automatic retries again.
            case ErrorAnswer::retry: attempt = 0; continue;
            case ErrorAnswer::skipped: return StepOutcome::skipped;
            case ErrorAnswer::done_elevated: return StepOutcome::done_elevated;
        }
    }
}

// The target text is passed on unchanged, so a relative link resolves from the destination's
// folder.
FsResult<void> copy_link(FileSystem& file_system, const fs::path& source, const fs::path& destination) {
    TRY(const std::string target, file_system.read_link(source));
    return file_system.create_symlink(target, destination);
}

core::Result<std::optional<std::vector<std::string>>> list_folder_sorted(
    RunContext& context, const fs::path& folder, const std::optional<ElevationRequest>& request) {
    FileSystem& file_system = *context.control.file_system;
    std::vector<std::string> names;
    TRY(const StepOutcome outcome, guarded_step(context, {folder, std::nullopt, request}, [&]() -> core::Result<void> {
            auto listed = file_system.list(folder);
            if (!listed) return core::fail(std::move(listed).error().error);
            names = std::move(listed).value();
            return {};
        }));
    // An elevated outcome also gives nullopt, since names was never filled; an empty folder gives
    // an empty vector instead.
    if (outcome != StepOutcome::done) return std::optional<std::vector<std::string>>();
    // Byte order of the names: upper case before lower case, no locale rules.
    std::sort(names.begin(), names.end());
    return std::optional(std::move(names));
}

void apply_folder_times(FileSystem& file_system, const fs::path& destination, const ItemInfo& source,
                        bool preserve_timestamps) {
    // Adding entries to a folder updates its modification time, so this belongs after its contents
    // are written.
    if (preserve_timestamps) (void)file_system.set_times(destination, source.accessed, source.modified);
}

}  // namespace tervane::ops
