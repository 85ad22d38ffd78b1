// The worker loop: take the oldest queued job, run its task body, finalise the record.

#include <exception>

#include "job_run.hpp"
#include "tervane/core/log.hpp"
#include "tervane/ops/epoch_time.hpp"
#include "tervane/ops/job_error.hpp"

namespace tervane::ops {
namespace {

// A body that throws is reported as a panic of the worker and ends its job as failed; the
// worker goes on with the next job.
core::Result<void> run_body(TaskBody& body, RunContext& context) {
    try {
        return body.run(context);
    } catch (...) {
        core::report_panic(core::panic_info_from("tervane-ops", std::current_exception()));
        // The job carries this fixed text, while the exception itself goes to the panic report. As
        // the code is not Cancelled, execute_job takes it for a fatal error.
        return core::fail(core::ErrorCode::Internal, "An unexpected error occurred.");
    }
}

}  // namespace

// Copies what the run needs out of the entry under the lock, then runs the body without it. The
// port's calls take the same non-recursive mutex, so holding it across the run would deadlock on
// the first item.
OperationEngine::RunResult OperationEngine::execute_job(const std::string& job_id) {
    const auto start = clock_->monotonic_now();
    std::shared_ptr<TaskBody> body;
    JobControl control;
    std::shared_ptr<JobFlags> flags;
    std::shared_ptr<const Planned> planned;
    {
        JobsLock lock(*this);
        if (const JobEntry* entry = find_locked(job_id); entry && entry->plan) {
            body = entry->plan->body;
            control.preserve_timestamps = entry->plan->preserve_timestamps;
            control.verify_copy = entry->plan->verify_copy;
            control.kind = entry->plan->kind;
            flags = entry->flags;
            planned = entry->planned;
        }
    }
    RunResult result;
    // Also reached when the job's entry is gone. The body never runs, and elapsed stays zero.
    if (!body || !planned) {
        result.fatal_error = core::new_tervane_error(core::ErrorCode::Internal, "The operation plan disappeared.");
        return result;
    }

    // Copied rather than moved, because the port below still needs flags.
    control.flags = flags;
    control.runner = elevation_runner();
    control.file_system = file_system_;
    JobRun port(*this, job_id, std::move(planned), std::move(flags));
    RunContext context(port, job_id, std::move(control));
    auto outcome = run_body(*body, context);

    // Handed over whatever the outcome: a failed or cancelled run still leaves its errors, created
    // paths and undo log for finalise_job.
    result.errors = std::move(context.errors);
    result.undo_log = std::move(context.undo_log);
    result.created_paths = std::move(context.created_paths);
    result.warnings = std::move(context.warnings);
    result.elapsed = clock_->monotonic_now() - start;
    if (!outcome) {
        // A cancel arrives as an error code but is not a failure, so it only sets the flag and
        // finalise_job chooses another status.
        if (outcome.error().code == core::ErrorCode::Cancelled)
            result.cancelled = true;
        else
            result.fatal_error = std::move(outcome).error();
    }
    return result;
}

// Turns a run's result into the job's final record. The record, its items and its history change
// under one hold of the lock; logging, journalling and publishing work on a snapshot after it is
// released.
void OperationEngine::finalise_job(const std::string& job_id, RunResult result) {
    Snapshot snapshot;
    std::uint64_t sequence = 0;
    std::vector<std::string> dropped;
    // Built outside the lock: the log of a large job is long.
    std::vector<UndoStep> steps = undo_steps_from(result.undo_log);
    {
        JobsLock lock(*this);
        JobEntry* entry = find_locked(job_id);
        if (!entry) return;
        OperationJob* job = &entry->record;
        const std::uint64_t completed = job->completed_items, skipped = job->skipped_items, failed = job->failed_items;
        const bool retryable = retry_rebuilds_request(job->kind, job->origin) && !job->elevated;
        job->finished_at = now_epoch_ms(*clock_);
        job->pending_conflict.reset();
        job->pending_error.reset();
        job->current_path.reset();
        job->cancel_requested = false;
        job->created_paths = std::move(result.created_paths);
        // Appended, not replaced: the record already holds the warnings that came through
        // add_warning during the run.
        job->warnings.insert(job->warnings.end(), result.warnings.begin(), result.warnings.end());
        job->bytes_per_sec = 0;
        job->eta_ms = 0;
        if (result.fatal_error) {
            // The fatal error adds one to the failed count even when its record is found to be a
            // repeat below: one failed item gives a count of 2.
            OperationSummary summary{completed, skipped, failed + 1, false, result.errors};
            // A body that recorded the error that ends it against its item shows it once.
            JobErrorRecord fatal = job_error_record("", *result.fatal_error);
            const auto& last = summary.errors;
            if (last.empty() || last.back().code != fatal.code || last.back().message != fatal.message)
                summary.errors.push_back(std::move(fatal));
            job->summary = std::move(summary);
            job->status = JobStatus::failed;
            // Tests the items' own count. A fatal error with no failed item gives a summary of 1
            // failed but no retry.
            job->can_retry_failed = failed > 0 && retryable;
        } else {
            if (result.cancelled) {
                job->status = JobStatus::cancelled;
                // The cancel ended them: none is left looking active or still to come.
                for (std::size_t i = 0; i < entry->items.size(); ++i)
                    if (const JobItemStatus status = entry->items[i].status;
                        status == JobItemStatus::pending || status == JobItemStatus::active)
                        entry->items.edit(i).status = JobItemStatus::cancelled;
            } else {
                // An error can be recorded without its item failing: failed at 0 with one entry in
                // errors still gives completed_with_errors.
                job->status = result.errors.empty() && failed == 0 ? JobStatus::completed
                                                                   : JobStatus::completed_with_errors;
                job->bytes_done = job->bytes_total;
            }
            job->summary = OperationSummary{completed, skipped, failed, result.cancelled, result.errors};
            // Decided here because update_history takes steps below, after which their number can
            // no longer be read.
            job->undoable = is_undoable_kind(job->kind) && !steps.empty() && steps.size() <= kMaxUndoSteps;
            job->can_retry_failed = failed > 0 && retryable;
        }
        // Reads the plan, so it has to come before the plan is reset.
        if (entry->plan) update_history(*job, entry->planned->sources.size(), *entry->plan, std::move(steps));
        entry->timing.reset();
        entry->plan.reset();
        snapshot = announce_locked(*entry, true);
        // Numbered under the lock, so sequences follow the order of the changes even though the
        // journal is written after the release.
        sequence = ++journal_sequence_;
        dropped = job_ended_locked(job_id);
    }
    forget_journal_order(dropped);
    const OperationJob job = compose(snapshot);
    if (!result.fatal_error) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(result.elapsed).count();
        core::log_info(
            kEngineLogTarget, "operation finished",
            {core::log_field("job_id", job.id), core::log_field("kind", std::string(core::json::enum_name(job.kind))),
             core::log_field("status", std::string(status_display_name(job.status))),
             // Both branches above gave the job its summary.
             // NOLINTBEGIN(bugprone-unchecked-optional-access)
             core::log_number("completed", static_cast<std::int64_t>(job.summary->completed)),
             core::log_number("skipped", static_cast<std::int64_t>(job.summary->skipped)),
             core::log_number("failed", static_cast<std::int64_t>(job.summary->failed)),
             // NOLINTEND(bugprone-unchecked-optional-access)
             core::log_display("bytes", std::to_string(job.bytes_done)), core::log_number("elapsed_ms", elapsed)});
    }
    journal_and_publish(job, sequence);
}

// Runs one job at a time until stop_ is set. current_job_ is set under the lock that picks the job
// and cleared only after finalise_job, so no second job is started in between.
void OperationEngine::run_worker() {
    for (;;) {
        Snapshot snapshot;
        std::uint64_t sequence = 0;
        std::string job_id;
        {
            // Not a JobsLock, since waiting and writing deferred rows both have to release the
            // mutex and take it again.
            std::unique_lock lock(jobs_mutex_);
            JobEntry* next = nullptr;
            for (;;) {
                if (stop_.load()) {
                    lock.unlock();
                    write_deferred_journal();
                    return;
                }
                if (!current_job_) {
                    // Jobs cancelled or dismissed while queued are passed over for good.
                    while (!queue_.empty()) {
                        const JobEntry* front = find_locked(queue_.front());
                        if (front && front->record.status == JobStatus::queued) break;
                        queue_.pop_front();
                    }
                    for (auto id = queue_.begin(); id != queue_.end(); ++id) {
                        JobEntry* entry = find_locked(*id);
                        // A queued job that is not yet announced is stepped over but keeps its
                        // place: with A unannounced and B announced behind it, B starts and A
                        // stays at the front.
                        if (entry && entry->record.status == JobStatus::queued && entry->announced) {
                            next = entry;
                            queue_.erase(id);
                            break;
                        }
                    }
                    if (next) break;
                }
                if (rows_deferred_.load()) {
                    lock.unlock();
                    write_deferred_journal();
                    lock.lock();
                    // The queue and stop_ may have changed while the lock was released, so both
                    // are tested again before waiting; otherwise a wake sent in that gap would be
                    // lost.
                    continue;
                }
                wake_.wait(lock);
            }
            // next is still valid, as the lock has been held without a break since it was found.
            OperationJob& job = next->record;
            job.status = JobStatus::running;
            job.started_at = now_epoch_ms(*clock_);
            job.can_retry_failed = false;
            if (job.origin == JobOrigin::user && is_undoable_kind(job.kind)) job.undoable = true;
            job_id = job.id;
            current_job_ = job_id;
            const auto now = clock_->monotonic_now();
            next->timing = JobTiming{0, 0, now, now};
            snapshot = announce_locked(*next, false);
            sequence = ++journal_sequence_;
        }
        journal_and_publish(compose(snapshot), sequence);

        // execute_job returns first, so its port is already destroyed, and the rows of released
        // temp files dropped, when finalise_job starts.
        finalise_job(job_id, execute_job(job_id));

        {
            JobsLock lock(*this);
            current_job_.reset();
        }
        wake_.notify_all();
    }
}

}  // namespace tervane::ops
