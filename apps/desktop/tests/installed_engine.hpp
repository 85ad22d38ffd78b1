#pragma once
// A test's own engine in a hand-built state, where the operations installer puts the real one:
// its service (the worker), the engine and the job control.

#include <memory>

#include "operations/job_control.hpp"
#include "state/app_state.hpp"
#include "tervane/ops/operation_service.hpp"

namespace tervane::desktop::testing {

inline void install_engine(AppState& state, const std::shared_ptr<ops::OperationEngine>& engine) {
    state.services.add(std::shared_ptr<ops::OperationService>(ops::start_operation_service(engine).value()));
    state.services.add(engine);
    state.services.add(std::make_shared<JobControl>(engine));
}

}  // namespace tervane::desktop::testing
