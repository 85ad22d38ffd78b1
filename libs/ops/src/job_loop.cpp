// The worker loop: take the oldest queued job, run its task body, finalise the record.

#include <exception>

#include "tervane/core/log.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/ops/epoch_time.hpp"
#include "tervane/ops/job_error.hpp"

namespace tervane::ops {

// What one run leaves for the finalisation.
struct RunResult {
    std::vector<JobErrorRecord> errors;
    UndoLog undo_log;
    std::vector<std::string> created_paths;
    std::vector<std::string> warnings;
    std::optional<core::TervaneError> fatal_error;
    std::chrono::steady_clock::duration elapsed{};
    std::uint64_t completed = 0, skipped = 0, failed = 0;
    bool cancelled = false;
};

struct JobLoop {
    static RunResult execute_job(OperationEngine& engine, const std::string& job_id);
    static void finalise_job(OperationEngine& engine, const std::string& job_id, RunResult result);
};

namespace {

// A body that throws is reported as a panic of the worker and ends its job as failed; the
// worker goes on with the next job.
core::Result<void> run_body(TaskBody& body, RunContext& context) {
    try {
        return body.run(context);
    } catch (...) {
        core::report_panic(core::panic_info_from("tervane-ops", std::current_exception()));
        return core::fail(core::ErrorCode::Internal, "An unexpected error occurred.");
    }
}

}  // namespace

RunResult JobLoop::execute_job(OperationEngine& engine, const std::string& job_id) {
    const auto start = engine.clock_->monotonic_now();
    std::optional<JobPlan> plan;
    std::shared_ptr<JobFlags> flags;
    {
        std::lock_guard lock(engine.jobs_mutex_);
        if (auto found = engine.plans_.find(job_id); found != engine.plans_.end()) plan = found->second;
        if (auto found = engine.flags_.find(job_id); found != engine.flags_.end()) flags = found->second;
    }
    RunResult result;
    if (!plan || !plan->body) {
        result.fatal_error = core::new_tervane_error(core::ErrorCode::Internal, "The operation plan disappeared.");
        return result;
    }
    if (!flags) flags = std::make_shared<JobFlags>();

    JobControl control;
    control.flags = flags;
    control.runner = engine.elevation_runner();
    control.file_system = engine.file_system();
    control.preserve_timestamps = plan->preserve_timestamps;
    control.verify_copy = plan->verify_copy;
    control.kind = plan->kind;
    RunContext context(engine, job_id, std::move(control));
    auto outcome = run_body(*plan->body, context);

    result.errors = std::move(context.errors);
    result.undo_log = std::move(context.undo_log);
    result.created_paths = std::move(context.created_paths);
    result.warnings = std::move(context.warnings);
    result.elapsed = engine.clock_->monotonic_now() - start;
    {
        std::lock_guard lock(engine.jobs_mutex_);
        if (const OperationJob* job = engine.find_locked(job_id)) {
            result.completed = job->completed_items;
            result.skipped = job->skipped_items;
            result.failed = job->failed_items;
        }
    }
    if (!outcome) {
        if (outcome.error().code == core::ErrorCode::Cancelled)
            result.cancelled = true;
        else
            result.fatal_error = std::move(outcome).error();
    }
    return result;
}

void JobLoop::finalise_job(OperationEngine& engine, const std::string& job_id, RunResult result) {
    OperationJob snapshot;
    std::uint64_t sequence = 0;
    {
        std::lock_guard lock(engine.jobs_mutex_);
        std::optional<JobPlan> plan;
        if (auto found = engine.plans_.find(job_id); found != engine.plans_.end()) plan = found->second;
        OperationJob* job = engine.find_locked(job_id);
        if (!job) return;
        std::vector<UndoStep> steps = undo_steps_from(result.undo_log);
        const bool retryable = retry_rebuilds_request(job->kind, job->origin) && !job->elevated;
        job->finished_at = now_epoch_ms(*engine.clock_);
        job->pending_conflict.reset();
        job->pending_error.reset();
        job->current_path.reset();
        job->cancel_requested = false;
        job->created_paths = std::move(result.created_paths);
        job->warnings.insert(job->warnings.end(), result.warnings.begin(), result.warnings.end());
        job->bytes_per_sec = 0;
        job->eta_ms = 0;
        if (result.fatal_error) {
            OperationSummary summary{result.completed, result.skipped, result.failed + 1, false, result.errors};
            summary.errors.push_back(job_error_record("", *result.fatal_error));
            job->summary = std::move(summary);
            job->status = JobStatus::failed;
            job->can_retry_failed = result.failed > 0 && retryable;
        } else {
            if (result.cancelled)
                job->status = JobStatus::cancelled;
            else
                job->status = result.errors.empty() && result.failed == 0 ? JobStatus::completed
                                                                          : JobStatus::completed_with_errors;
            if (!result.cancelled) job->bytes_done = job->bytes_total;
            job->summary = OperationSummary{result.completed, result.skipped, result.failed, result.cancelled,
                                            result.errors};
            job->undoable = is_undoable_kind(job->kind) && !steps.empty();
            job->can_retry_failed = result.failed > 0 && retryable;
        }
        if (plan) engine.update_history(*job, *plan, std::move(steps));
        if (auto timing = engine.timing_.find(job_id); timing != engine.timing_.end()) engine.timing_.erase(timing);
        snapshot = *job;
        sequence = ++engine.journal_sequence_;
    }
    if (!result.fatal_error) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(result.elapsed).count();
        core::log_info(kEngineLogTarget, "operation finished",
                       {core::log_field("job_id", snapshot.id),
                        core::log_field("kind", std::string(core::json::enum_name(snapshot.kind))),
                        core::log_field("status", std::string(status_display_name(snapshot.status))),
                        core::log_number("completed", static_cast<std::int64_t>(snapshot.summary->completed)),
                        core::log_number("skipped", static_cast<std::int64_t>(snapshot.summary->skipped)),
                        core::log_number("failed", static_cast<std::int64_t>(snapshot.summary->failed)),
                        core::log_display("bytes", std::to_string(snapshot.bytes_done)),
                        core::log_number("elapsed_ms", elapsed)});
    }
    engine.journal_and_publish(snapshot, sequence);
}

void OperationEngine::run_worker() {
    for (;;) {
        OperationJob snapshot;
        std::uint64_t sequence = 0;
        {
            std::unique_lock lock(jobs_mutex_);
            OperationJob* next = nullptr;
            for (;;) {
                if (stop_.load()) return;
                if (!current_job_) {
                    for (auto& job : jobs_)
                        if (job.status == JobStatus::queued && !unannounced_.contains(job.id)) {
                            next = &job;
                            break;
                        }
                    if (next) break;
                }
                wake_.wait(lock);
            }
            next->status = JobStatus::running;
            next->started_at = now_epoch_ms(*clock_);
            next->can_retry_failed = false;
            if (next->origin == JobOrigin::user && is_undoable_kind(next->kind)) next->undoable = true;
            current_job_ = next->id;
            const auto now = clock_->monotonic_now();
            timing_.insert_or_assign(next->id, JobTiming{0, 0, now, now});
            snapshot = *next;
            sequence = ++journal_sequence_;
        }
        journal_and_publish(snapshot, sequence);

        JobLoop::finalise_job(*this, snapshot.id, JobLoop::execute_job(*this, snapshot.id));

        {
            std::lock_guard lock(jobs_mutex_);
            current_job_.reset();
            if (auto flags = flags_.find(snapshot.id); flags != flags_.end()) flags_.erase(flags);
            if (auto plan = plans_.find(snapshot.id); plan != plans_.end()) plans_.erase(plan);
        }
        wake_.notify_all();
    }
}

}  // namespace tervane::ops
