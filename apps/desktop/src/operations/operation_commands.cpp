#include "operations/operation_commands.hpp"

#include "dispatch/app_state.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

ops::OperationEngine& operation_engine(CommandContext& context) {
    if (!context.state.operations) core::panic("the application state has no operation engine");
    return context.state.operations->engine();
}

core::Result<ops::OperationJob> start_operation(CommandContext& context, const ops::OperationRequest& request) {
    return operation_engine(context).enqueue_operation(request);
}

std::vector<ops::OperationJob> list_operations(CommandContext& context) { return operation_engine(context).list_jobs(); }

core::Result<ops::OperationJob> pause_operation(CommandContext& context, const std::string& job_id) {
    return operation_engine(context).pause_job(job_id);
}

core::Result<ops::OperationJob> resume_operation(CommandContext& context, const std::string& job_id) {
    return operation_engine(context).resume_job(job_id);
}

core::Result<ops::OperationJob> cancel_operation(CommandContext& context, const std::string& job_id) {
    return operation_engine(context).cancel_job(job_id);
}

core::Result<ops::OperationJob> resolve_operation_conflict(CommandContext& context, const std::string& job_id,
                                                           const ops::ConflictResolution& resolution) {
    return operation_engine(context).resolve_conflict(job_id, resolution);
}

core::Result<ops::OperationJob> resolve_operation_error(CommandContext& context, const std::string& job_id,
                                                        const ops::ErrorResolution& resolution) {
    return operation_engine(context).resolve_error(job_id, resolution);
}

}  // namespace tervane::desktop
