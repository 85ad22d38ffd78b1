#include "state/state_operation_observer.hpp"

#include "state/app_state.hpp"
#include "windows/window_commands.hpp"

namespace tervane::desktop {

void install_operation_observer(ops::OperationEngine& engine, EventSink& events, AppState& state) {
    // The shell's windows are GTK's, touched on its loop only: the flash is posted there.
    install_operation_observer(
        engine,
        ObserverOutlets{&events, state.settings, state.content, state.platform, {}, [&shell = state.shell_windows] {
                            flash_every_window(shell);
                        }});
}

}  // namespace tervane::desktop
