/*
 * Copies the sources and the destination into the plan unchecked; the job id is ignored.
 */
#include "operations/stand_in_planner.hpp"

namespace tervane::desktop {

core::Result<ops::PlannedJob> StandInPlanner::plan(const ops::OperationRequest& request, std::string_view) {
    return ops::PlannedJob{request.sources, request.destination, {}, nullptr};
}

}  // namespace tervane::desktop
