#include "operations/operation_updates.hpp"

#include "tervane/ops/operation_json.hpp"

namespace tervane::desktop {

void publish_operation_updates(ops::OperationEngine& engine, EventSink& events) {
    engine.set_job_listener([&events](ops::OperationJob job) {
        events.emit({std::string(kOperationUpdatedEvent), std::nullopt, ops::serialize_operation_job(job)});
    });
}

}  // namespace tervane::desktop
