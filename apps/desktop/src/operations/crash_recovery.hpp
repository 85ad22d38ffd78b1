#pragma once
// After a crash the journal still holds the jobs that were running and the temporary files they
// made. The next start deletes the partial copies, keeps the originals a replacement had set
// aside, and tells the user what was interrupted.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/json_codec.hpp"
#include "tervane/core/sqlite.hpp"
#include "tervane/ops/operation_records.hpp"

namespace tervane::desktop {

// A partial copy: safe to delete once its job is gone.
inline constexpr std::string_view kPartialFilePrefix = ".tervane-part-";
// The original of a file being replaced, set aside until the replacement finished: after a crash
// it may be the only copy, so it is never deleted here.
inline constexpr std::string_view kSetAsideOriginalPrefix = ".tervane-old-";
inline constexpr std::string_view kIncompleteOperationWarning = "incomplete operation detected after restart";

struct OperationRecovery {
    // The interrupted jobs as they were last journalled.
    std::vector<ops::OperationJob> incomplete_jobs;
    std::vector<std::string> cleaned_temp_files;
    std::string message;
    // Not part of the JSON form: the journal's jobs this report stands for, whose rows go once the
    // user acknowledges it.
    std::vector<std::string> journal_job_ids;

    bool operator==(const OperationRecovery&) const = default;
};

// The notice: the interrupted jobs by kind, whether a permanent deletion was among them, how many
// partial files were cleaned and where set-aside originals still are.
std::string recovery_message(const std::vector<ops::OperationKind>& kinds, std::size_t cleaned_count,
                             const std::vector<std::string>& kept_originals);

// Reads the journal left by the previous run: a stored job that does not read whole is left out.
// Answers nothing when no job was interrupted and no set-aside original remains.
std::optional<OperationRecovery> recover_operations(core::sqlite::GuardedDatabase& journal);

// Removes the journal rows of a report the user has acknowledged.
core::Result<void> clear_recovered_rows(core::sqlite::GuardedDatabase& journal, const OperationRecovery& recovery);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::OperationRecovery> {
    using T = desktop::OperationRecovery;
    static constexpr std::string_view name = "OperationRecovery";
    static constexpr auto list = std::tuple{
        field("incompleteJobs", &T::incomplete_jobs),
        field("cleanedTempFiles", &T::cleaned_temp_files),
        field("message", &T::message),
    };
};
extern template struct Codec<desktop::OperationRecovery>;

}  // namespace tervane::core::json
