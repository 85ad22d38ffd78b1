#include "invoke/headless_app.hpp"

#include <ostream>
#include <thread>

#include "commands/command_table.hpp"
#include "startup/orderly_exit.hpp"
#include "startup/setup_app.hpp"
#include "startup/start_app_state.hpp"

namespace tervane::desktop::invoke {

core::Result<std::unique_ptr<HeadlessApp>> HeadlessApp::start(const StartupInputs& inputs, MainLoopPoster& main_loop) {
    TRY(Startup startup, start_up(inputs));
    auto state = start_app_state(startup, inputs);
    auto pools = TaskPools::start(pool_sizes_for(std::thread::hardware_concurrency()), inputs.spawn_thread);
    if (!pools) {
        *inputs.errors << "Tervane failed to start: " << pools.error().message << ": "
                       << pools.error().detail.value_or("") << '\n';
        return core::fail(std::move(pools).error());
    }
    return std::unique_ptr<HeadlessApp>(
        new HeadlessApp(std::move(startup.log), std::move(state), std::move(pools).value(), main_loop));
}

HeadlessApp::HeadlessApp(LogGuard log, std::unique_ptr<AppState> state, std::unique_ptr<TaskPools> pools,
                         MainLoopPoster& main_loop)
    : log_(std::move(log)),
      state_(std::move(state)),
      pools_(std::move(pools)),
      dispatcher_(std::make_unique<Dispatcher>(command_table(), *state_, events_, *pools_, main_loop)) {
    // As the shell's setup step, with no window to reopen.
    setup_app(*state_, events_, *pools_, nullptr);
}

HeadlessApp::~HeadlessApp() {
    if (pools_) pools_->stop(kExitDrainDeadline);
    // The worker publishes into the hub, which goes before the state: the installed services (the
    // engine among them) are released first.
    if (state_) state_->services.clear();
}

void HeadlessApp::finish(int exit_code) {
    end_run({*dispatcher_, *pools_, std::move(state_), std::move(log_)}, exit_code);
}

}  // namespace tervane::desktop::invoke
