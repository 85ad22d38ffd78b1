#include "startup/start_app_state.hpp"

#include "windows/windows_injected.hpp"

namespace tervane::desktop {

std::unique_ptr<AppState> start_app_state(Startup& startup, const StartupInputs& inputs) {
    AppStateOptions options;
    options.clock = inputs.clock;
    options.environment = inputs.environment;
    if (inputs.spawn_thread)
        options.operations.spawn_worker = [spawn = inputs.spawn_thread](std::function<void()> body) {
            return spawn(ops::kWorkerThreadName, std::move(body));
        };
    options.operations.file_system = inputs.operation_file_system;
    options.nearby.overrides = inputs.nearby_overrides;
    auto state = build_app_state(startup.settings, startup.directories, startup.settings_report, options);
    // The state is not shared yet; the request still goes through its lock like every later access.
    state->services.get<PendingLaunchRequest>().replace(std::move(startup.pending_launch));
    return state;
}

}  // namespace tervane::desktop
