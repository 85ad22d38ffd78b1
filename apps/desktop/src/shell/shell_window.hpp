#pragma once
// One application window: a GTK window without a native title bar (the page draws its own)
// that keeps its resize edges, holding one web view that shows the embedded page with the
// host script. It reports its page's calls, loads, close requests and end to its host, and
// keeps track of its geometry for the window-state file.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "bridge/page_delivery.hpp"
#include "bridge/page_restarts.hpp"
#include "bridge/window_state.hpp"
#include "shell/file_drop.hpp"

namespace tervane::desktop::shell {

class ShellWindow;

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // A new page has been committed in the window (a first load or a reload).
    virtual void page_committed(ShellWindow& window) = 0;
    // One call posted by the page's top frame; the host answers it through the page's delivery.
    virtual void page_message(ShellWindow& window, std::string text) = 0;
    // The window's web process has ended too often in a row to load the page again.
    virtual void page_lost(ShellWindow& window) = 0;
    // True keeps the window open (the page was asked instead).
    virtual bool close_requested(ShellWindow& window) = 0;
    // The window is being destroyed; the host drops it after this.
    virtual void window_destroyed(ShellWindow& window) = 0;
};

class ShellWindow {
public:
    // Builds the window and its web view, applies the saved geometry, loads the page and
    // shows the window.
    ShellWindow(WindowHost& host, WebKitWebContext* context, std::string label,
                const std::optional<WindowGeometry>& saved);
    ~ShellWindow();

    ShellWindow(const ShellWindow&) = delete;
    ShellWindow& operator=(const ShellWindow&) = delete;

    const std::string& label() const { return label_; }
    GtkWindow* window() const { return GTK_WINDOW(window_); }
    WebKitWebView* view() const { return view_; }
    // The page now shown; set by the host when a page is committed.
    PageTarget page;

    bool is_maximized() const { return geometry_.maximized; }
    bool is_fullscreen() const { return geometry_.fullscreen; }
    // The last size and position outside the maximised and full-screen states, with the flags.
    const WindowGeometry& geometry() const { return geometry_; }
    // Marks the window urgent unless it is the active one; the mark goes once it becomes
    // active. True when it was active.
    bool request_attention();

private:
    void apply(const std::optional<WindowGeometry>& saved);
    void connect_signals();

    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self);
    static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
    static void on_message(WebKitUserContentManager* manager, WebKitJavascriptResult* message, gpointer self);
    static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self);
    static void on_destroy(GtkWidget* widget, gpointer self);
    static gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer self);
    static gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
    static void on_active_changed(GObject* window, GParamSpec* property, gpointer self);

    WindowHost& host_;
    std::string label_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    std::unique_ptr<FileDropTarget> drop_;
    WindowGeometry geometry_;
    PageRestarts restarts_;
    bool destroyed_ = false;
};

}  // namespace tervane::desktop::shell
