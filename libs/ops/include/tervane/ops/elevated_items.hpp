#pragma once
// Trying again as administrator what a finished copy, move or delete was refused: one element
// per distinct access-denied record, each run through the elevation runner inside a job of its
// own, which the user sees and can undo like the job it repeats.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/ops/engine.hpp"

namespace tervane::ops {

inline constexpr std::string_view kElevationUnavailable = "Administrator retry is not available on this build.";
inline constexpr std::string_view kHelperUnavailable = "Administrator helper is not available on this build.";

struct ElevatedItem {
    ElevationRequest request;      // its kind, source and destination
    std::filesystem::path target;  // where the item stands when done; empty for a delete
};

struct ElevatedItems final : TaskBody {
    std::vector<ElevatedItem> items;

    core::Result<void> run(RunContext& context) override;
};

// The new job and its plan for the failed job's access-denied records, with a fresh id; the
// records' sizes are measured when it runs. Fails as the retry command does when the kind or the
// records allow none.
core::Result<std::pair<OperationJob, JobPlan>> plan_elevated_retry(const OperationJob& failed, FileSystem& file_system,
                                                                   const CopyDefaults& defaults,
                                                                   const core::Clock& clock);

}  // namespace tervane::ops
