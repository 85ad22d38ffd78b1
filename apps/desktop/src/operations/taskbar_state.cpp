/*
 * Reduces the job list to one overlay word and one progress value, and a finished job to a title
 * and a body. Jobs in a final status are passed over in the list functions, so a list of nothing
 * else counts as idle. The progress value comes from the first active job alone, while paused and
 * error can come from any active job.
 */
#include "operations/taskbar_state.hpp"

#include <algorithm>
#include <limits>

namespace tervane::desktop {
namespace {

using ops::JobStatus;

bool is_active(const ops::OperationJob& job) { return !ops::is_final(job.status); }

bool is_waiting(const ops::OperationJob& job) {
    return job.status == JobStatus::waiting_conflict || job.status == JobStatus::waiting_error;
}

bool any_of(const std::vector<ops::OperationJob>& jobs, bool (*test)(const ops::OperationJob&)) {
    return std::any_of(jobs.begin(), jobs.end(),
                       [&](const ops::OperationJob& job) { return is_active(job) && test(job); });
}

bool is_paused(const ops::OperationJob& job) { return job.status == JobStatus::paused; }

// part * 100 / whole, the product saturating, at most 100.
std::uint64_t percent(std::uint64_t part, std::uint64_t whole) {
    // `whole` must not be 0; both calls stand behind a test for that. The share is rounded down: 3
    // of 8 gives 300 / 8 = 37.
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t scaled = part > max / 100 ? max : part * 100;
    return std::min<std::uint64_t>(scaled / whole, 100);
}

std::string_view kind_label(ops::OperationKind kind) {
    switch (kind) {
        case ops::OperationKind::copy: return "Copy";
        case ops::OperationKind::move: return "Move";
        case ops::OperationKind::trash: return "Move to Trash";
        case ops::OperationKind::delete_items: return "Delete";
        case ops::OperationKind::restore: return "Restore";
        // A kind without a label of its own still gets a usable title.
        default: return "File operation";
    }
}

}  // namespace

std::string_view taskbar_overlay_state(const std::vector<ops::OperationJob>& jobs) {
    // Has to come first: with no active job both tests below are false, and an idle list would
    // read as "active".
    if (!std::any_of(jobs.begin(), jobs.end(), is_active)) return "none";
    if (any_of(jobs, is_waiting)) return "error";
    if (any_of(jobs, is_paused)) return "paused";
    return "active";
}

TaskbarProgress taskbar_progress(const std::vector<ops::OperationJob>& jobs, bool enabled) {
    const auto first = std::find_if(jobs.begin(), jobs.end(), is_active);
    // The default value has the status none and no number, which is not the same as 0 percent.
    if (!enabled || first == jobs.end()) return {};
    TaskbarProgress progress{TaskbarProgressStatus::normal, 0};
    if (first->bytes_total > 0) {
        progress.value = percent(std::min(first->bytes_done, first->bytes_total), first->bytes_total);
    } else if (first->total_items > 0) {
        const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t counted = first->completed_items;
        // Skipped and failed items count as dealt with: 5 completed, 2 skipped and 1 failed of 10
        // give 80. Each sum stops at the maximum instead of wrapping.
        for (const std::uint64_t more : {first->skipped_items, first->failed_items})
            counted = more > max - counted ? max : counted + more;
        progress.value = percent(counted, first->total_items);
    } else {
        // Neither total is known, so no share can be worked out; the value stays at the 0 set
        // above.
        progress.status = TaskbarProgressStatus::indeterminate;
    }
    // Replaces the status, also an indeterminate one, but not the value: if the first job is at 40
    // and a second one waits for an answer, the result is error at 40.
    if (any_of(jobs, is_waiting))
        progress.status = TaskbarProgressStatus::error;
    else if (any_of(jobs, is_paused))
        progress.status = TaskbarProgressStatus::paused;
    return progress;
}

std::optional<CompletionNotice> completion_notice(const ops::OperationJob& job) {
    const std::string label(kind_label(job.kind));
    switch (job.status) {
        case JobStatus::completed:
            return CompletionNotice{"Tervane \u2014 " + label + " complete",
                                    std::to_string(job.completed_items) + " item(s) processed."};
        case JobStatus::cancelled:
            return CompletionNotice{"Tervane \u2014 " + label + " cancelled",
                                    "The background operation was cancelled."};
        case JobStatus::failed:
            // A job can fail without having counted a failed item; it is then reported as 1, not
            // as 0.
            return CompletionNotice{"Tervane \u2014 " + label + " failed",
                                    std::to_string(job.failed_items == 0 ? 1 : job.failed_items) +
                                        " item(s) failed. Open the Job Center for details."};
        default: return std::nullopt;
    }
}

}  // namespace tervane::desktop
