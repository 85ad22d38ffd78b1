#pragma once
// The planner the application hands the engine until the engine plans requests itself: a request
// is queued as given, with no items and no task body, so the worker ends it as failed in the
// engine's own words and nothing on disk is touched.

#include "tervane/ops/engine_hooks.hpp"

namespace tervane::desktop {

class StandInPlanner final : public ops::OperationPlanner {
public:
    core::Result<ops::PlannedJob> plan(const ops::OperationRequest& request, std::string_view job_id) override;
};

}  // namespace tervane::desktop
