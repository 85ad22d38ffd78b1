#pragma once
// Every snapshot the engine publishes goes to the windows as `operation-updated`, its payload
// the job as serialize_operation_job writes it.

#include <memory>
#include <string_view>

#include "content/content_store.hpp"
#include "dispatch/event_hub.hpp"
#include "tervane/ops/engine.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kOperationUpdatedEvent = "operation-updated";

// Replaces the engine's listener; the sink must outlive the engine's worker. With a content
// store, a finished job's items take their tags and comments along (content_follow_up.hpp).
void publish_operation_updates(ops::OperationEngine& engine, EventSink& events,
                               std::shared_ptr<ContentStore> content = nullptr);

}  // namespace tervane::desktop
