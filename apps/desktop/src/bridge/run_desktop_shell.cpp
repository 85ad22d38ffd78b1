#include "bridge/run_desktop_shell.hpp"

#include <thread>

#include "bridge/desktop_shell.hpp"
#include "bridge/reopenable_windows.hpp"
#include "bridge/shell_windows.hpp"
#include "browsing/browser_data.hpp"
#include "commands/command_table.hpp"
#include "startup/orderly_exit.hpp"
#include "startup/setup_app.hpp"
#include "tervane/platform/system_clipboard.hpp"
#include "windows/second_instance.hpp"

namespace tervane::desktop {

core::TervaneError run_desktop_shell(std::unique_ptr<AppState>& state, LogGuard& log, const ThreadSpawner& spawn,
                                     std::function<void(ApplicationWindows&)> on_ready,
                                     InstanceListener* second_starts) {
    auto pools = TaskPools::start(pool_sizes_for(std::thread::hardware_concurrency()), spawn);
    if (!pools) {
        // The start reports one line: the pools' text and the reason.
        core::TervaneError error = pools.error();
        if (error.detail) error.message += ": " + *error.detail;
        return error;
    }
    const DesktopShellBuilder& build_shell = desktop_shell_builder();
    if (!build_shell) return core::new_tervane_error(core::ErrorCode::Internal, kShellUnavailable);

    EventHub events;
    MainLoopRelay main_loop;
    Dispatcher dispatcher(command_table(), *state, events, **pools, main_loop);
    ShellServices services{
        dispatcher, events, state->dirs,
        [&app = *state, &events, &pools = **pools, on_ready = std::move(on_ready)](ApplicationWindows& windows) {
            setup_app(app, events, pools, &windows);
            if (on_ready) on_ready(windows);
        }};
    services.second_starts = second_starts;
    services.on_second_instance = [&events](ApplicationWindows& windows, const SecondStart& start) {
        on_second_instance(events, windows, start.arguments, start.working_directory);
    };
    services.can_reopen_window = saved_session_windows(state->services.get<BrowserDataStore>());
    auto shell = build_shell(std::move(services));
    if (!shell) return shell.error();
    main_loop.attach((*shell)->main_loop());
    state->services.get<ShellWindowsSlot>().attach((*shell)->windows(), (*shell)->window_operations(),
                                                   &(*shell)->main_loop());
    // GTK is up once the shell is: its clipboard is served on this thread's loop.
    auto clipboard = platform::open_gtk_clipboard();
    attach_clipboard(*state, clipboard.get());
    const int exit_code = (*shell)->run();
    attach_clipboard(*state, nullptr);
    clipboard.reset();  // what this program still offers goes to a clipboard manager
    end_run({dispatcher, **pools, std::move(state), std::move(log)}, exit_code);
}

}  // namespace tervane::desktop
