#pragma once
// The engine's job control alone: pause, resume, cancel and the answers to a job's prompts. It
// changes the state of jobs already planned and never plans or reads files, so its commands have
// a lane of their own that answers however long planning and I/O keep the other lanes.

#include <memory>
#include <string_view>

#include "tervane/ops/engine.hpp"

namespace tervane::desktop {

class JobControl {
public:
    explicit JobControl(std::shared_ptr<ops::OperationEngine> engine) : engine_(std::move(engine)) {}

    core::Result<ops::OperationJob> pause(std::string_view job_id) { return engine().pause_job(job_id); }
    core::Result<ops::OperationJob> resume(std::string_view job_id) { return engine().resume_job(job_id); }
    core::Result<ops::OperationJob> cancel(std::string_view job_id) { return engine().cancel_job(job_id); }
    core::Result<ops::OperationJob> resolve_conflict(std::string_view job_id,
                                                     const ops::ConflictResolution& resolution) {
        return engine().resolve_conflict(job_id, resolution);
    }
    core::Result<ops::OperationJob> resolve_error(std::string_view job_id, const ops::ErrorResolution& resolution) {
        return engine().resolve_error(job_id, resolution);
    }

private:
    ops::OperationEngine& engine() { return *engine_; }

    std::shared_ptr<ops::OperationEngine> engine_;
};

}  // namespace tervane::desktop
