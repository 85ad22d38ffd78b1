#include "invoke/headless_app.hpp"

#include "dispatch/command_table.hpp"
#include "startup/start_app_state.hpp"

namespace tervane::desktop::invoke {

core::Result<std::unique_ptr<HeadlessApp>> HeadlessApp::start(const StartupInputs& inputs) {
    TRY(Startup startup, start_up(inputs));
    auto state = start_app_state(startup, inputs);
    return std::unique_ptr<HeadlessApp>(new HeadlessApp(std::move(startup.log), std::move(state)));
}

HeadlessApp::HeadlessApp(LogGuard log, std::unique_ptr<AppState> state)
    : log_(std::move(log)), state_(std::move(state)), dispatcher_(command_table(), *state_, events_, pools_) {}

HeadlessApp::~HeadlessApp() { pools_.shutdown(); }

}  // namespace tervane::desktop::invoke
