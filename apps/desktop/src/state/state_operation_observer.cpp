#include "state/state_operation_observer.hpp"

#include "bridge/shell_windows.hpp"
#include "content/content_store.hpp"
#include "state/app_state.hpp"
#include "windows/window_commands.hpp"

namespace tervane::desktop {

void install_operation_observer(ops::OperationEngine& engine, EventSink& events, AppState& state) {
    // The shell's windows are GTK's, touched on its loop only: the flash is posted there.
    auto* shell = state.services.find<ShellWindowsSlot>();
    install_operation_observer(
        engine,
        ObserverOutlets{&events, state.settings, state.services.shared<ContentStore>(), state.platform, {}, [shell] {
                            if (shell != nullptr) flash_every_window(*shell);
                        }});
}

}  // namespace tervane::desktop
