#include "operations/operation_updates.hpp"

#include "content/content_follow_up.hpp"
#include "tervane/ops/operation_json.hpp"

namespace tervane::desktop {

void publish_operation_updates(ops::OperationEngine& engine, EventSink& events, std::shared_ptr<ContentStore> content) {
    engine.set_job_listener([&events, content = std::move(content)](ops::OperationJob job) {
        events.emit({std::string(kOperationUpdatedEvent), std::nullopt, ops::serialize_operation_job(job)});
        if (content) apply_content_follow_ups(*content, content_follow_ups(job));
    });
}

}  // namespace tervane::desktop
