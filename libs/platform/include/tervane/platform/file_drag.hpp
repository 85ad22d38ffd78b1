#pragma once
// Dragging files out of a window to other programs: a drag of the window system from the
// widget under the pointer, with the button the user holds, offering the files as a URI list.

#include <functional>
#include <string>
#include <vector>

#include "tervane/core/error.hpp"

namespace tervane::platform {

// How a drag ended: "copy", "move" (the target chose move or deleted the data), "cancelled"
// (no drop, a refusal, Escape), or "effect:<n>" for any other action.
using DragDone = std::function<void(std::string)>;

// Starts the drag from `widget` (a GtkWidget) on GTK's thread and returns at once; `done` is
// called from GTK's loop when the drag ends. With no primary button held there is nothing to
// drag with: "cancelled" at once. One drag at a time: INVALID_INPUT while one runs.
core::Result<void> start_file_drag(void* widget, const std::vector<std::string>& paths, bool allow_move, DragDone done);

}  // namespace tervane::platform
