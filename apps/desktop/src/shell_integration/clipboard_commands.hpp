#pragma once
// Copy, cut and paste of files through the desktop's clipboard. Both run on the main loop.

#include "dispatch/command_task.hpp"
#include "shell_integration/clipboard_slot.hpp"
#include "tervane/platform/clipboard_payload.hpp"

namespace tervane::desktop {

core::Result<void> set_clipboard_files(ClipboardSlot& slot, const platform::ClipboardPayload& payload);
// The empty payload when no file list is offered.
CommandTask<core::Result<platform::ClipboardPayload>> get_clipboard_files(ClipboardSlot& slot);

}  // namespace tervane::desktop
