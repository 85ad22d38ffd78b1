/*
 * Writes files to the attached clipboard at once, or reads them in a coroutine that waits for the
 * clipboard's callback. Without an attached clipboard both answer with the same error.
 */
#include "shell_integration/clipboard_commands.hpp"

#include "shell_integration/answer_later.hpp"

namespace tervane::desktop {
namespace {

core::Unexpected<core::TervaneError> no_clipboard() {
    return core::fail(core::ErrorCode::Internal, "The system clipboard is not available.");
}

}  // namespace

core::Result<void> set_clipboard_files(ClipboardSlot& slot, const platform::ClipboardPayload& payload) {
    platform::SystemClipboard* clipboard = slot.clipboard();
    if (clipboard == nullptr) return no_clipboard();
    return clipboard->write(payload);
}

CommandTask<core::Result<platform::ClipboardPayload>> get_clipboard_files(ClipboardSlot& slot) {
    platform::SystemClipboard* clipboard = slot.clipboard();
    if (clipboard == nullptr) co_return no_clipboard();
    // The awaiter lives in the coroutine's frame during the wait, so the callback can store the
    // payload in it.
    co_return co_await AnswerLater<platform::ClipboardPayload>(
        [clipboard](std::function<void(platform::ClipboardPayload)> done) { clipboard->read(std::move(done)); });
}

}  // namespace tervane::desktop
