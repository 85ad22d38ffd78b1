#pragma once
// What a start may put in place of the engine's own parts: tests hand these to the operations
// installer through the installation's seams.

#include <memory>

#include "tervane/ops/file_system.hpp"
#include "tervane/ops/operation_planner.hpp"
#include "tervane/ops/operation_service.hpp"

namespace tervane::desktop {

struct OperationSeams {
    // Empty: a real thread named tervane-ops.
    ops::WorkerSpawner spawn_worker;
    // Empty: the engine's own planner.
    std::shared_ptr<ops::OperationPlanner> planner;
    // How the engine and its planner reach files; empty: the Linux body.
    std::shared_ptr<ops::FileSystem> file_system;
};

}  // namespace tervane::desktop
