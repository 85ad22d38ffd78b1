/*
 * Checks a drag request, passes it to the window's operations and suspends until the drag reports
 * how it ended. AnswerLater turns the drag's callback into the awaited result.
 */
#include "shell_integration/drag_out_commands.hpp"

#include <sys/stat.h>

#include "bridge/window_operations.hpp"
#include "shell_integration/answer_later.hpp"

namespace tervane::desktop {

CommandTask<core::Result<std::string>> start_drag_out(ShellWindowsSlot& shell, const WindowRecord& window,
                                                      std::vector<std::string> paths, bool allow_move) {
    if (paths.empty()) co_return core::fail(core::ErrorCode::InvalidInput, "Select at least one local path to drag.");
    for (const auto& path : paths) {
        struct stat status{};
        // Any stat failure counts as a missing item, and the first one ends the command before a
        // drag begins.
        if (::stat(path.c_str(), &status) != 0) {
            co_return core::fail(core::with_location(
                core::new_tervane_error(core::ErrorCode::NotFound, "The selected item no longer exists."), path));
        }
    }
    WindowOperations* operations = shell.operations();
    if (operations == nullptr) {
        co_return core::fail(core::ErrorCode::Internal, "Unable to resolve the window handle.");
    }
    co_return co_await AnswerLater<core::Result<std::string>>(
        [&](const std::function<void(core::Result<std::string>)>& done) {
            // The callback keeps its own copy of done, because the effect may arrive after this
            // lambda has returned.
            auto started = operations->drag_out(window.label, paths, allow_move,
                                                [done](std::string effect) { done(std::move(effect)); });
            // A failed start is answered through the same done, so the await ends with that error.
            if (!started) done(core::fail(started.error()));
        });
}

}  // namespace tervane::desktop
