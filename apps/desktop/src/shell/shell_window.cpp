/*
 * Builds a GTK window around one web view and turns the signals of both into calls on the host.
 * The constructor puts the scripts, the message handler and the signal handlers in place before it
 * loads the page, because the scripts run at document start and the host needs the first commit.
 * Page calls arrive as strings through the content manager and are checked before they are passed
 * on. Configure and state events update one geometry record, which is first filled from the saved
 * one. The object holds its own references to the window, view and content manager until its
 * destructor.
 */
#include "shell/shell_window.hpp"

#include <chrono>
#include <utility>

#include "bridge/application_windows.hpp"
#include "shell/host_script.hpp"
#include "shell/render_node.hpp"
#include "shell/tervane_scheme.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop::shell {
namespace {

constexpr std::string_view kLogTarget = "tervane_desktop_lib::shell";

bool is_page_uri(const char* uri) { return uri != nullptr && std::string_view(uri).starts_with(kPageOriginPrefix); }

// A saved position is used only while some monitor still shows the window's top-left corner
// (a monitor may have been removed since).
bool position_is_visible(GtkWidget* window, int x, int y) {
    GdkDisplay* display = gtk_widget_get_display(window);
    const int monitors = gdk_display_get_n_monitors(display);
    for (int i = 0; i < monitors; ++i) {
        GdkRectangle area;
        gdk_monitor_get_workarea(gdk_display_get_monitor(display, i), &area);
        // The right and bottom edges are exclusive: for a work area at x 0 with width 1920, a
        // corner at 1919 is inside and one at 1920 is not. The work area leaves out panels, so a
        // corner beneath one counts as not visible.
        if (x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height) return true;
    }
    return false;
}

// Runs at the start of every document of the top frame; a null world is the page's own.
void add_top_frame_script(WebKitUserContentManager* content, const std::string& source, const char* world) {
    WebKitUserScript* script = world == nullptr
                                   ? webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                                            nullptr)
                                   : webkit_user_script_new_for_world(
                                         source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The manager keeps its own reference to the script, so the one from the constructor is given
    // up here.
    webkit_user_script_unref(script);
}

// Compositing draws the page through OpenGL. Without a GPU render node that GL is emulated in
// software, which costs the web process over 100 MiB and paints no better than drawing the page
// without compositing, so there it stays off.
void choose_compositing(WebKitWebView* view) {
    if (!has_gpu_render_node())
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace

ShellWindow::ShellWindow(WindowHost& host, WebKitWebContext* context, std::string label,
                         const std::optional<WindowGeometry>& saved)
    : host_(host), label_(std::move(label)), restarts_(std::chrono::steady_clock::now()) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // GTK drops its own reference when the window is destroyed; this one keeps the pointer valid
    // until the destructor.
    g_object_ref_sink(window_);
    gtk_window_set_title(GTK_WINDOW(window_), std::string(kWindowTitle).c_str());
    // An empty, hidden title bar widget: GTK then draws the frame itself (client-side
    // decorations) with its resize edges and shadow, but no title bar, which the page draws.
    GtkWidget* no_title_bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    // Without this the show_all at the end of the constructor would make the empty bar visible.
    gtk_widget_set_no_show_all(no_title_bar, TRUE);
    gtk_window_set_titlebar(GTK_WINDOW(window_), no_title_bar);
    GdkGeometry minimum{};
    minimum.min_width = kWindowMinWidth;
    minimum.min_height = kWindowMinHeight;
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &minimum, GDK_HINT_MIN_SIZE);

    content_ = webkit_user_content_manager_new();
    const std::string relay_world(kRelayWorldName);
    add_top_frame_script(content_, host_script(label_), nullptr);
    add_top_frame_script(content_, relay_script(), relay_world.c_str());
    const std::string handler(kMessageHandlerName);
    // The handler is registered in the relay's world alone, under the name that the relay script
    // looks up; the page's own world does not see it.
    webkit_user_content_manager_register_script_message_handler_in_world(content_, handler.c_str(),
                                                                         relay_world.c_str());

    // The context and the content manager can be set only while the view is constructed, hence
    // g_object_new with properties.
    view_ = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content_, nullptr));
    g_object_ref_sink(view_);
    choose_compositing(view_);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    drop_ = std::make_unique<FileDropTarget>(view_);

    // Runs before the signals are connected and before the window is shown, so the default size
    // and position are set for the first display.
    apply(saved);
    connect_signals();
    webkit_web_view_load_uri(view_, std::string(kPageUri).c_str());
    gtk_widget_show_all(window_);
    if (geometry_.maximized) gtk_window_maximize(GTK_WINDOW(window_));
    if (geometry_.fullscreen) gtk_window_fullscreen(GTK_WINDOW(window_));
    gtk_window_present(GTK_WINDOW(window_));
}

// Handlers are disconnected before the window is destroyed, so on_destroy cannot call the host
// with an object that is half torn down. If GTK has already destroyed the window, only the
// references remain to be released.
ShellWindow::~ShellWindow() {
    drop_.reset();
    g_signal_handlers_disconnect_by_data(content_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    if (!destroyed_) gtk_widget_destroy(window_);
    g_object_unref(view_);
    g_object_unref(content_);
    g_object_unref(window_);
}

void ShellWindow::apply(const std::optional<WindowGeometry>& saved) {
    // Without a saved record the position is 0, 0, which is a placeholder: the window is centred
    // below.
    geometry_ = saved.value_or(WindowGeometry{0, 0, kWindowWidth, kWindowHeight});
    // A saved size below the minimum is raised to it, while a larger one is kept as it is.
    geometry_.width = std::max(geometry_.width, kWindowMinWidth);
    geometry_.height = std::max(geometry_.height, kWindowMinHeight);
    geometry_.visible = true;
    geometry_.decorated = false;
    gtk_window_set_default_size(GTK_WINDOW(window_), geometry_.width, geometry_.height);
    // The test of `saved` matters: the placeholder 0, 0 often lies on a monitor, and a first start
    // would then open in the corner instead of the centre.
    if (saved && position_is_visible(window_, geometry_.x, geometry_.y))
        gtk_window_move(GTK_WINDOW(window_), geometry_.x, geometry_.y);
    else
        gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
}

void ShellWindow::connect_signals() {
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
    // The part after the colons is the signal's detail: it limits the callback to messages sent
    // through the handler of that name, so it must equal the registered name.
    const std::string signal = "script-message-received::" + std::string(kMessageHandlerName);
    g_signal_connect(content_, signal.c_str(), G_CALLBACK(on_message), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
    g_signal_connect(window_, "notify::is-active", G_CALLBACK(on_active_changed), this);
}

void ShellWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    // The other load stages are passed over; at the commit the new document replaces the old one,
    // and the host hears of it once per load.
    if (event == WEBKIT_LOAD_COMMITTED) {
        auto& window = *static_cast<ShellWindow*>(self);
        window.host_.page_committed(window);
    }
}

gboolean ShellWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer) {
    // The bridge belongs to the application's own page: the web view never navigates to
    // anything else, and opens no other windows. Links out go through commands.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        // TRUE tells WebKit that the decision has been made here; FALSE at the end leaves it to
        // the default handling, as for page addresses and response decisions.
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        auto* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (!is_page_uri(uri)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    return FALSE;
}

void ShellWindow::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                            gpointer self) {
    auto& window = *static_cast<ShellWindow*>(self);
    // The counter decides between another reload and giving up, from the time of each end, which
    // is why it gets the current time.
    if (window.restarts_.process_ended(std::chrono::steady_clock::now())) {
        core::log_warn(kLogTarget, "the web view's process ended; reloading the page",
                       {core::log_field("window", window.label_), core::log_number("reason", reason)});
        webkit_web_view_load_uri(view, std::string(kPageUri).c_str());
        return;
    }
    // Without its page the window has no title bar and no close button: it goes.
    core::log_error(kLogTarget, "the web view's process keeps ending; closing the window",
                    {core::log_field("window", window.label_), core::log_number("reason", reason),
                     core::log_number("reloads", kMaxPageReloadsInARow)});
    window.host_.page_lost(window);
}

void ShellWindow::on_message(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer self) {
    auto& window = *static_cast<ShellWindow*>(self);
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    // Two conditions must hold: the message is a string, as the relay posts it, and the view's
    // current address belongs to the page. Anything else is logged without its content and
    // dropped.
    if (!jsc_value_is_string(value) || !is_page_uri(webkit_web_view_get_uri(window.view_))) {
        core::log_warn(kLogTarget, "a call from outside the application's page was ignored",
                       {core::log_field("window", window.label_)});
        return;
    }
    // The returned text is allocated for the caller, so it is copied into a string and freed
    // before the host gets the call.
    char* text = jsc_value_to_string(value);
    std::string call(text);
    g_free(text);
    window.host_.page_message(window, std::move(call));
}

gboolean ShellWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    auto& window = *static_cast<ShellWindow*>(self);
    // TRUE stops GTK from destroying the window; FALSE lets its default handler do so, which then
    // leads to on_destroy.
    return window.host_.close_requested(window) ? TRUE : FALSE;
}

void ShellWindow::on_destroy(GtkWidget*, gpointer self) {
    auto& window = *static_cast<ShellWindow*>(self);
    // Set before the host is told, so a destructor that runs after this does not destroy the
    // window a second time.
    window.destroyed_ = true;
    window.host_.window_destroyed(window);
}

// Records position and size only in the normal state, so that leaving the maximised state after a
// restart finds a usable size. A window of 1000 by 700 that is maximised to 1920 by 1080 keeps
// 1000 by 700 here, with only the flag changed. Both GDK's flags and the recorded ones must be
// clear, since either may lag behind the other. FALSE lets GTK handle the event too.
gboolean ShellWindow::on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer self) {
    auto& window = *static_cast<ShellWindow*>(self);
    // The state flags of the window itself: its state event may come after this one.
    constexpr auto kNotNormal = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN;
    GdkWindow* surface = gtk_widget_get_window(widget);
    const bool normal = surface == nullptr || (gdk_window_get_state(surface) & kNotNormal) == 0;
    if (normal && !window.geometry_.maximized && !window.geometry_.fullscreen) {
        gtk_window_get_position(GTK_WINDOW(widget), &window.geometry_.x, &window.geometry_.y);
        gtk_window_get_size(GTK_WINDOW(widget), &window.geometry_.width, &window.geometry_.height);
    }
    return FALSE;
}

gboolean ShellWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto& window = *static_cast<ShellWindow*>(self);
    // Only the flags change here; size and position keep their last normal values.
    window.geometry_.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    window.geometry_.fullscreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    return FALSE;
}

bool ShellWindow::request_attention() {
    if (gtk_window_is_active(GTK_WINDOW(window_))) return true;
    gtk_window_set_urgency_hint(GTK_WINDOW(window_), TRUE);
    return false;
}

// Works on the emitting window alone and needs no object. It is also called when the window loses
// focus, and then leaves the hint as it is.
void ShellWindow::on_active_changed(GObject* window, GParamSpec*, gpointer) {
    if (gtk_window_is_active(GTK_WINDOW(window))) gtk_window_set_urgency_hint(GTK_WINDOW(window), FALSE);
}

}  // namespace tervane::desktop::shell
