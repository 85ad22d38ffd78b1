#include "operations/operation_commands.hpp"

namespace tervane::desktop {

core::Result<ops::OperationJob> start_operation(ops::OperationEngine& engine, const ops::OperationRequest& request) {
    return engine.enqueue_operation(request);
}

std::vector<ops::OperationJob> list_operations(ops::OperationEngine& engine) { return engine.list_jobs(); }

core::Result<ops::OperationJob> pause_operation(ops::OperationEngine& engine, const std::string& job_id) {
    return engine.pause_job(job_id);
}

core::Result<ops::OperationJob> resume_operation(ops::OperationEngine& engine, const std::string& job_id) {
    return engine.resume_job(job_id);
}

core::Result<ops::OperationJob> cancel_operation(ops::OperationEngine& engine, const std::string& job_id) {
    return engine.cancel_job(job_id);
}

core::Result<ops::OperationJob> resolve_operation_conflict(ops::OperationEngine& engine, const std::string& job_id,
                                                           const ops::ConflictResolution& resolution) {
    return engine.resolve_conflict(job_id, resolution);
}

core::Result<ops::OperationJob> resolve_operation_error(ops::OperationEngine& engine, const std::string& job_id,
                                                        const ops::ErrorResolution& resolution) {
    return engine.resolve_error(job_id, resolution);
}

}  // namespace tervane::desktop
