/*
 * One object acts as the shell, the window list for other threads, the page's window operations
 * and the host of the windows' callbacks, with the windows themselves touched on the GTK thread.
 * Calls from other threads cross over through the main queue, while window operations check the
 * thread instead. A page's call enters as a window callback and goes to the bridge; its answer
 * returns through the outbox, which is drained into scripts run in that page's view.
 */
#pragma once
// The GTK shell's own class, for the shell's files and its smoke test.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge.hpp"
#include "bridge/desktop_shell.hpp"
#include "bridge/page_outbox.hpp"
#include "bridge/window_state.hpp"
#include "shell/free_memory_return.hpp"
#include "shell/main_queue.hpp"
#include "shell/shell_window.hpp"

namespace tervane::desktop::shell {

class GtkShell final : public DesktopShell, public ApplicationWindows, public WindowOperations, public WindowHost {
public:
    // GTK has been initialised on this thread.
    explicit GtkShell(ShellServices services);
    // Destroys the windows while the bridge and the web context still exist, then the bridge, and
    // drops the context reference after both.
    ~GtkShell() override;

    // DesktopShell
    ApplicationWindows& windows() override { return *this; }
    WindowOperations& window_operations() override { return *this; }
    MainLoopPoster& main_loop() override { return queue_; }
    int run() override;

    // ApplicationWindows (any thread)
    core::Result<void> create_app_window(std::string_view label) override;
    std::vector<std::string> window_labels() override;
    void destroy_window(std::string_view label) override;
    bool show_window(std::string_view label) override;

    // WindowOperations (main thread)
    core::Result<bool> is_fullscreen(std::string_view label) override;
    core::Result<void> set_fullscreen(std::string_view label, bool fullscreen) override;
    core::Result<bool> is_maximized(std::string_view label) override;
    core::Result<void> minimize(std::string_view label) override;
    core::Result<void> toggle_maximize(std::string_view label) override;
    core::Result<void> start_dragging(std::string_view label) override;
    core::Result<void> set_title(std::string_view label, std::string_view title) override;
    // Returns before the window closes: the close is queued and looks the label up again, so a
    // window gone by then is skipped.
    core::Result<void> close(std::string_view label) override;
    core::Result<void> destroy(std::string_view label) override;
    bool request_attention(std::string_view label) override;
    core::Result<void> drag_out(std::string_view label, const std::vector<std::string>& paths, bool allow_move,
                                std::function<void(std::string)> done) override;

    // WindowHost (main thread)
    void page_committed(ShellWindow& window) override;
    void page_message(ShellWindow& window, std::string text) override;
    void page_lost(ShellWindow& window) override;
    bool close_requested(ShellWindow& window) override;
    void window_destroyed(ShellWindow& window) override;

    MainQueue& queue() { return queue_; }
    // The open window with this label, or nullptr; main thread.
    ShellWindow* find(std::string_view label) const;

private:
    // Fails when the label is already open; otherwise the window starts from the geometry saved
    // under that label, if there is one.
    core::Result<void> create_window_here(std::string_view label);
    core::Result<ShellWindow*> frame(std::string_view label) const;
    void save_window_states();
    // Runs as an idle or timeout source and stays installed for as long as the outbox reports more
    // to send.
    static gboolean drain_outbox(gpointer self);
    static void page_script_finished(GObject* view, GAsyncResult* result, gpointer data);

    // Declared ahead of the members whose initialisers read it, since the constructor's parameter
    // has been moved from by then.
    ShellServices services_;
    MainQueue queue_;
    WebKitWebContext* context_ = nullptr;
    // Shared with the answers of calls still running, which may outlive a window.
    std::shared_ptr<PageOutbox> outbox_;
    std::unique_ptr<Bridge> bridge_;
    FreeMemoryReturn free_memory_;
    std::vector<std::unique_ptr<ShellWindow>> windows_;  // in creation order
    std::filesystem::path state_file_;
    WindowStates states_;
    GMainLoop* loop_ = nullptr;
};

}  // namespace tervane::desktop::shell
