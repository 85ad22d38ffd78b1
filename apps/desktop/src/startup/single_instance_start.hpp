#pragma once
// The normal start's side of the single-instance service: whether this start's settings ask for
// it, and the check that either hands this start over to the running instance or makes this
// process the instance.

#include <memory>
#include <optional>

#include "startup/single_instance.hpp"
#include "startup/start_up.hpp"

namespace tervane::desktop {

// Read without writing anything, as the start-up load chooses: settings.json, else its backup,
// else the defaults. A start that hands over must not rewrite the running instance's files.
bool single_instance_requested(const StartupInputs& inputs);

struct InstanceCheck {
    bool handed_over = false;
    // Present when this process is now the running instance.
    std::unique_ptr<InstanceListener> listener;
    // Why the service could not be made; this start then goes on as a process of its own.
    std::optional<core::TervaneError> failure;
};

// Does nothing when the service is not wanted. The folder comes from the environment of
// `inputs`; the hand-over carries this program's path, `inputs.arguments` and the working
// directory.
InstanceCheck check_single_instance(const StartupInputs& inputs, bool wanted);

// The WARN line for a service that could not be made, once the daily log runs.
void log_single_instance_failure(const core::TervaneError& failure);

}  // namespace tervane::desktop
