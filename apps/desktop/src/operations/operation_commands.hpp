#pragma once
// The commands that queue, list and steer operation jobs. Each is the engine's own operation:
// the engine journals and publishes what changed, so no command emits an event itself.

#include <string>
#include <vector>

#include "dispatch/command_context.hpp"
#include "tervane/ops/engine.hpp"

namespace tervane::desktop {

// The state's engine; a state built without one is a fault of its builder.
ops::OperationEngine& operation_engine(CommandContext& context);

core::Result<ops::OperationJob> start_operation(CommandContext& context, const ops::OperationRequest& request);
std::vector<ops::OperationJob> list_operations(CommandContext& context);
core::Result<ops::OperationJob> pause_operation(CommandContext& context, const std::string& job_id);
core::Result<ops::OperationJob> resume_operation(CommandContext& context, const std::string& job_id);
core::Result<ops::OperationJob> cancel_operation(CommandContext& context, const std::string& job_id);
core::Result<ops::OperationJob> resolve_operation_conflict(CommandContext& context, const std::string& job_id,
                                                           const ops::ConflictResolution& resolution);
core::Result<ops::OperationJob> resolve_operation_error(CommandContext& context, const std::string& job_id,
                                                        const ops::ErrorResolution& resolution);

}  // namespace tervane::desktop
