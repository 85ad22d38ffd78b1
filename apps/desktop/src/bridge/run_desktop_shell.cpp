#include "bridge/run_desktop_shell.hpp"

#include <cstdio>
#include <cstdlib>

#include "bridge/desktop_shell.hpp"
#include "bridge/reopenable_windows.hpp"
#include "dispatch/command_table.hpp"
#include "windows/second_instance.hpp"

namespace tervane::desktop {

core::TervaneError run_desktop_shell(AppState& state, std::function<void(ApplicationWindows&)> on_ready,
                                     InstanceListener* second_starts) {
    const DesktopShellBuilder& build_shell = desktop_shell_builder();
    if (!build_shell) return core::new_tervane_error(core::ErrorCode::Internal, kShellUnavailable);

    EventHub events;
    TaskPools pools;
    Dispatcher dispatcher(command_table(), state, events, pools);
    ShellServices services{dispatcher, events, state.dirs, std::move(on_ready)};
    services.second_starts = second_starts;
    services.on_second_instance = [&events](ApplicationWindows& windows, const SecondStart& start) {
        on_second_instance(events, windows, start.arguments, start.working_directory);
    };
    services.can_reopen_window = saved_session_windows(state.browser);
    auto shell = build_shell(std::move(services));
    if (!shell) {
        pools.shutdown();
        return shell.error();
    }
    state.shell_windows.attach((*shell)->windows(), (*shell)->window_operations());
    const int exit_code = (*shell)->run();
    // Tasks may still be running and holding the state: the process ends here, as it is.
    std::fflush(nullptr);
    std::_Exit(exit_code);
}

}  // namespace tervane::desktop
