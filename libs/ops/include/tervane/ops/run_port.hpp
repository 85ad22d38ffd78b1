#pragma once
// What a task body reaches of the engine while it runs one job: the planned items (read-only),
// the item bookkeeping, the prompts, the pause/cancel checkpoint and the part-file rows. The
// engine's jobs lock stays behind it: each call takes it briefly for one job, found by id, and
// never runs the caller's code under it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/ops/operation_records.hpp"

namespace tervane::ops {

// What measuring found for one item before the run moves anything.
struct MeasuredItem {
    std::uint64_t bytes = 0;
    std::string kind;  // "file" or "folder"
};

class RunPort {
public:
    virtual ~RunPort() = default;

    // The items as planned; they never change once planned, so they are read without a lock.
    virtual const std::vector<JobItem>& planned_items() const = 0;

    // Waits while the job is paused (a cancel ends the wait); CANCELLED once cancelled.
    virtual core::Result<void> checkpoint() = 0;
    // Waits the given time; tests move a fake clock instead.
    virtual void sleep(std::chrono::milliseconds duration) = 0;
    virtual const core::Clock& clock() const = 0;

    // Item bookkeeping; each publishes when the publish interval has passed, none journals.
    virtual void item_started(std::uint64_t index) = 0;
    // The written path replaces the planned destination of a done item (a kept-both name).
    virtual void item_finished(std::uint64_t index, JobItemStatus status, std::optional<JobErrorRecord> error,
                               const std::optional<std::string>& written_path) = 0;
    // The item's first error, shown while it is still active.
    virtual void item_error(std::uint64_t index, const JobErrorRecord& record) = 0;
    // Sizes and kinds measured before the work; the job's total becomes their sum. Journalled.
    virtual void items_measured(const std::vector<MeasuredItem>& items, std::uint64_t total,
                                bool restart_bytes_done) = 0;
    virtual std::uint64_t bytes_total() const = 0;
    // Shown on the job at once.
    virtual void add_warning(std::string warning) = 0;
    // A byte delta, or a running total that never lowers what was reported.
    virtual void report_bytes(std::int64_t delta) = 0;
    virtual void raise_bytes_done(std::uint64_t bytes_done) = 0;
    virtual void set_current_path(const std::string& path) = 0;
    // A job whose items are written as one unit (an archive) is done at once: every item done in
    // full with the written path as its destination, which the job shows too. Journalled.
    virtual void all_items_written(const std::string& path) = 0;

    // Shows the question on the job and waits for its answer; none once cancelled or stopped.
    virtual std::optional<ConflictResolution> ask_conflict(const ConflictInfo& question) = 0;
    virtual std::optional<ErrorResolution> ask_error(const ErrorPrompt& question) = 0;

    // Part files, kept in the journal while they exist; a list is one journal call.
    virtual void add_temp_files(const std::vector<std::string>& paths) = 0;
    virtual void remove_temp_files(const std::vector<std::string>& paths) = 0;
    // Called by each copy thread of a batch as it starts.
    virtual void copy_thread_started() = 0;
};

}  // namespace tervane::ops
