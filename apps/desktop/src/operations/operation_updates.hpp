#pragma once
// Every snapshot the engine publishes goes to the windows as `operation-updated`, its payload
// the job as serialize_operation_job writes it.

#include <string_view>

#include "dispatch/event_hub.hpp"
#include "tervane/ops/engine.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kOperationUpdatedEvent = "operation-updated";

// Replaces the engine's listener; the sink must outlive the engine's worker.
void publish_operation_updates(ops::OperationEngine& engine, EventSink& events);

}  // namespace tervane::desktop
