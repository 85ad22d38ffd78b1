#pragma once
// The body of tervane-invoke, so that a test build of the tool can start it with its own planner.

#include <memory>

#include "tervane/ops/engine_hooks.hpp"

namespace tervane::desktop::invoke {

// Whatever the run throws is reported as a panic. Once the app has started, the run ends the
// process through the orderly exit.
int run_invoke_tool(int argc, char** argv, std::shared_ptr<ops::OperationPlanner> planner = {});

}  // namespace tervane::desktop::invoke
