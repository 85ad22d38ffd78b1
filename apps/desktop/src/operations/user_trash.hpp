#pragma once
// The user's Trash as the application reads it: through the state's environment and clock, so
// planning, the jobs and the Trash commands all see the same one.

#include <memory>

#include "tervane/core/clock.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/ops/trash_location.hpp"

namespace tervane::desktop {

inline ops::TrashContext user_trash(const core::Environment* environment, std::shared_ptr<const core::Clock> clock) {
    ops::TrashContext trash;
    trash.environment = environment;
    trash.clock = std::move(clock);
    return trash;
}

}  // namespace tervane::desktop
