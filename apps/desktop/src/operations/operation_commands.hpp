#pragma once
// The operation commands: each is one call of the engine, which checks the job and its state.

#include <string>
#include <vector>

#include "tervane/ops/engine.hpp"

namespace tervane::desktop {

core::Result<ops::OperationJob> start_operation(ops::OperationEngine& engine, const ops::OperationRequest& request);
std::vector<ops::OperationJob> list_operations(ops::OperationEngine& engine);
core::Result<ops::OperationJob> pause_operation(ops::OperationEngine& engine, const std::string& job_id);
core::Result<ops::OperationJob> resume_operation(ops::OperationEngine& engine, const std::string& job_id);
core::Result<ops::OperationJob> cancel_operation(ops::OperationEngine& engine, const std::string& job_id);
core::Result<ops::OperationJob> resolve_operation_conflict(ops::OperationEngine& engine, const std::string& job_id,
                                                           const ops::ConflictResolution& resolution);
core::Result<ops::OperationJob> resolve_operation_error(ops::OperationEngine& engine, const std::string& job_id,
                                                        const ops::ErrorResolution& resolution);

}  // namespace tervane::desktop
