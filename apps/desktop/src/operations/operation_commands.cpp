#include "operations/operation_commands.hpp"

#include "tervane/ops/elevated_items.hpp"

namespace tervane::desktop {

core::Result<ops::OperationJob> start_operation(ops::OperationEngine& engine, const ops::OperationRequest& request) {
    return engine.enqueue_operation(request);
}

std::vector<ops::OperationJob> list_operations(ops::OperationEngine& engine) { return engine.list_jobs(); }

core::Result<ops::OperationJob> pause_operation(JobControl& jobs, const std::string& job_id) {
    return jobs.pause(job_id);
}

core::Result<ops::OperationJob> resume_operation(JobControl& jobs, const std::string& job_id) {
    return jobs.resume(job_id);
}

core::Result<ops::OperationJob> cancel_operation(JobControl& jobs, const std::string& job_id) {
    return jobs.cancel(job_id);
}

core::Result<ops::OperationJob> resolve_operation_conflict(JobControl& jobs, const std::string& job_id,
                                                           const ops::ConflictResolution& resolution) {
    return jobs.resolve_conflict(job_id, resolution);
}

core::Result<ops::OperationJob> resolve_operation_error(JobControl& jobs, const std::string& job_id,
                                                        const ops::ErrorResolution& resolution) {
    return jobs.resolve_error(job_id, resolution);
}

ops::OperationHistory get_operation_history(ops::OperationEngine& engine) { return engine.history(); }

core::Result<ops::OperationJob> undo_operation(ops::OperationEngine& engine) { return engine.undo_or_redo(false); }

core::Result<ops::OperationJob> redo_operation(ops::OperationEngine& engine) { return engine.undo_or_redo(true); }

core::Result<ops::OperationJob> retry_failed_operation(ops::OperationEngine& engine, const std::string& job_id) {
    const auto job = engine.find_job(job_id);
    if (!job) return core::fail(core::ErrorCode::NotFound, ops::kJobGone);
    if (!ops::is_final(job->status))
        return core::fail(core::ErrorCode::InvalidInput,
                          "Wait for the operation to finish before retrying failed items.");
    ops::OperationRequest request;
    if (ops::retry_rebuilds_request(job->kind, job->origin))
        for (const auto& item : job->items)
            if (item.status == ops::JobItemStatus::failed) request.sources.push_back(item.source);
    if (request.sources.empty()) return core::fail(core::ErrorCode::InvalidInput, kNoFailedItems);
    request.kind = job->kind;
    request.destination = job->destination;
    return engine.enqueue_operation(request);
}

core::Result<ops::OperationJob> retry_operation_elevated(ops::OperationEngine& engine, const std::string& job_id) {
    const auto job = engine.find_job(job_id);
    if (!job) return core::fail(core::ErrorCode::NotFound, ops::kJobGone);
    if (!engine.elevation_runner()) return core::fail(core::ErrorCode::ProviderUnsupported, ops::kElevationUnavailable);
    TRY(auto planned, ops::plan_elevated_retry(*job, *engine.file_system(), engine.copy_defaults(), engine.clock()));
    return engine.enqueue_planned_job(std::move(planned.first), std::move(planned.second));
}

core::Result<void> remove_operation(ops::OperationEngine& engine, const std::string& job_id) {
    return engine.remove_job(job_id);
}

std::optional<OperationRecovery> get_operation_recovery(const OperationRecoverySlot& recovery) {
    return recovery.snapshot();
}

void acknowledge_operation_recovery(OperationRecoverySlot& recovery, OperationJournalDatabase& journal) {
    const auto report = recovery.snapshot();
    // Failures are dropped: rows left behind are reported again at the next start.
    if (report) (void)clear_recovered_rows(journal, *report);
    recovery.replace(std::nullopt);
}

}  // namespace tervane::desktop
