#include "shell_integration/clipboard_commands.hpp"

#include <coroutine>

namespace tervane::desktop {
namespace {

core::Unexpected<core::TervaneError> no_clipboard() {
    return core::fail(core::ErrorCode::Internal, "The system clipboard is not available.");
}

// Suspends the command until the clipboard's owner has answered; the loop goes on meanwhile.
struct ReadClipboard {
    platform::SystemClipboard& clipboard;
    platform::ClipboardPayload payload;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        clipboard.read([this, waiting](platform::ClipboardPayload read) {
            payload = std::move(read);
            waiting.resume();
        });
    }
    platform::ClipboardPayload await_resume() { return std::move(payload); }
};

}  // namespace

core::Result<void> set_clipboard_files(ClipboardSlot& slot, const platform::ClipboardPayload& payload) {
    platform::SystemClipboard* clipboard = slot.clipboard();
    if (clipboard == nullptr) return no_clipboard();
    return clipboard->write(payload);
}

CommandTask<core::Result<platform::ClipboardPayload>> get_clipboard_files(ClipboardSlot& slot) {
    platform::SystemClipboard* clipboard = slot.clipboard();
    if (clipboard == nullptr) co_return no_clipboard();
    co_return co_await ReadClipboard{*clipboard, {}};
}

}  // namespace tervane::desktop
