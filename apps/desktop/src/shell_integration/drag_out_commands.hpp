#pragma once
// Dragging items out of the window to other programs. Runs on the main loop.

#include <string>
#include <vector>

#include "bridge/shell_windows.hpp"
#include "dispatch/command_task.hpp"
#include "dispatch/injected.hpp"

namespace tervane::desktop {

// "copy", "move", "cancelled" or "effect:<n>", once the drag has ended. Checked first, in
// order: an empty list, each path (links followed), then the window's web view.
CommandTask<core::Result<std::string>> start_drag_out(ShellWindowsSlot& shell, const WindowRecord& window,
                                                      std::vector<std::string> paths, bool allow_move);

}  // namespace tervane::desktop
