/*
 * Takes over drags of files onto a web view and reports them to the page as "tervane-file-drop"
 * events of type enter, over, leave and drop. The paths arrive asynchronously: on_motion or
 * on_drop requests them once per drag, and on_received stores them and completes a drop that was
 * waiting. The handlers share the state of one drag, identified by context_, and reset() clears
 * it. Leaving is put off to an idle callback so that a drop which follows can cancel it.
 */
#include "shell/file_drop.hpp"

#include "tervane/core/file_uri.hpp"
#include "tervane/core/json_writer.hpp"

namespace tervane::desktop::shell {

// Paths and type are quoted as JSON, so quotes or backslashes in a file name cannot end the string
// inside the script. A "leave" carries neither paths nor a position.
std::string file_drop_script(std::string_view type, const std::vector<std::string>& paths, double x, double y) {
    std::string detail = "{\"type\":" + core::json::quote_json_string(type);
    if (type != "leave") {
        detail += ",\"paths\":[";
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (i > 0) detail += ',';
            detail += core::json::quote_json_string(paths[i]);
        }
        detail += "],\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y);
    }
    detail += '}';
    return "window.dispatchEvent(new CustomEvent(\"tervane-file-drop\",{detail:" + detail + "}));";
}

FileDropTarget::FileDropTarget(WebKitWebView* view) : view_(view), targets_(gtk_target_list_new(nullptr, 0)) {
    gtk_target_list_add_uri_targets(targets_, 0);
    // Connected before the web view's own handlers run (they are its class's, run last), so a
    // drop of files stops here.
    g_signal_connect(view_, "drag-motion", G_CALLBACK(on_motion), this);
    g_signal_connect(view_, "drag-leave", G_CALLBACK(on_leave), this);
    g_signal_connect(view_, "drag-drop", G_CALLBACK(on_drop), this);
    g_signal_connect(view_, "drag-data-received", G_CALLBACK(on_received), this);
}

FileDropTarget::~FileDropTarget() {
    // The signal handlers and the idle callback hold a raw pointer to this object, so both are
    // removed before its state goes.
    g_signal_handlers_disconnect_by_data(view_, this);
    if (pending_leave_ != 0) g_source_remove(pending_leave_);
    reset();
    gtk_target_list_unref(targets_);
}

// GTK gives a source widget just for drags that began in this application; those are left to the
// web view.
bool FileDropTarget::offers_files(GdkDragContext* context) const {
    return gtk_drag_get_source_widget(context) == nullptr &&
           gtk_drag_dest_find_target(GTK_WIDGET(view_), context, targets_) != GDK_NONE;
}

// Reads the paths and position held at this moment, so they must be set before the call and
// cleared after it.
void FileDropTarget::send(std::string_view type) {
    const std::string script = file_drop_script(type, paths_, x_, y_);
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

// Leaves pending_leave_ alone; whoever ends the drag has to cancel or clear that id itself.
void FileDropTarget::reset() {
    if (context_ != nullptr) g_object_unref(context_);
    context_ = nullptr;
    received_ = entered_ = dropping_ = false;
    paths_.clear();
}

// A drag that moves or drops has not left, so a waiting leave is cancelled. The position is scaled
// to device pixels: 100 at a scale factor of 2 becomes 200.
void FileDropTarget::hold_pointer(GtkWidget* widget, gint x, gint y) {
    if (pending_leave_ != 0) {
        g_source_remove(pending_leave_);
        pending_leave_ = 0;
    }
    const int scale = gtk_widget_get_scale_factor(widget);
    x_ = static_cast<double>(x) * scale;
    y_ = static_cast<double>(y) * scale;
}

gboolean FileDropTarget::on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                   gpointer self) {
    auto& target = *static_cast<FileDropTarget*>(self);
    if (!target.offers_files(context)) return FALSE;
    target.hold_pointer(widget, x, y);
    // A different context is a new drag. The page is told of the old one's end before reset()
    // forgets that it had entered.
    if (target.context_ != context) {
        if (target.entered_) target.send("leave");
        target.reset();
        // The reference keeps the context alive, so its address cannot be reused by another drag
        // while it is compared here. It is set before the request because on_received ignores data
        // for other contexts.
        target.context_ = GDK_DRAG_CONTEXT(g_object_ref(context));
        gtk_drag_get_data(widget, context, gtk_drag_dest_find_target(widget, context, target.targets_), time);
    }
    // Until the paths came (and without any) there is nothing to drop here.
    if (!target.received_ || target.paths_.empty()) {
        // Action 0 refuses a drop for now, while TRUE still claims the drag and keeps the web
        // view's own handler out.
        gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
        return TRUE;
    }
    target.send(target.entered_ ? "over" : "enter");
    target.entered_ = true;
    gdk_drag_status(context, gdk_drag_context_get_suggested_action(context), time);
    return TRUE;
}

void FileDropTarget::on_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer self) {
    auto& target = *static_cast<FileDropTarget*>(self);
    if (target.context_ != context) return;
    g_signal_stop_emission_by_name(widget, "drag-leave");
    // GTK emits drag-leave before drag-drop as well. Resetting at once would lose the paths the
    // drop needs, so the idle callback waits for on_drop to cancel it.
    if (target.pending_leave_ == 0) target.pending_leave_ = g_idle_add(&FileDropTarget::leave_later, self);
}

gboolean FileDropTarget::leave_later(gpointer self) {
    auto& target = *static_cast<FileDropTarget*>(self);
    // The source ends with this call, so its id is cleared to keep a later g_source_remove from
    // using it.
    target.pending_leave_ = 0;
    if (target.entered_) target.send("leave");
    target.reset();
    return G_SOURCE_REMOVE;
}

gboolean FileDropTarget::on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                 gpointer self) {
    auto& target = *static_cast<FileDropTarget*>(self);
    if (!target.offers_files(context)) return FALSE;
    target.hold_pointer(widget, x, y);
    // The paths are already here, so the drop is completed at once.
    if (target.context_ == context && target.received_) {
        const bool any = !target.paths_.empty();
        if (any) target.send("drop");
        // The page carries out the drop itself: the source is never asked to delete.
        gtk_drag_finish(context, any ? TRUE : FALSE, FALSE, time);
        target.reset();
        return TRUE;
    }
    // Data is requested just if no motion did so for this drag; otherwise the answer is still on
    // its way.
    if (target.context_ != context) {
        target.reset();
        target.context_ = GDK_DRAG_CONTEXT(g_object_ref(context));
        gtk_drag_get_data(widget, context, gtk_drag_dest_find_target(widget, context, target.targets_), time);
    }
    // on_received finishes the drop, using the time kept here.
    target.dropping_ = true;
    target.drop_time_ = time;
    return TRUE;
}

void FileDropTarget::on_received(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                                 guint time, gpointer self) {
    auto& target = *static_cast<FileDropTarget*>(self);
    if (target.context_ != context) return;
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    // Set even when no usable path follows, so on_motion goes on refusing without asking again.
    target.received_ = true;
    if (gchar** uris = gtk_selection_data_get_uris(data)) {
        // Only files of this machine: a remote or non-file address has no path to work on.
        for (gchar** uri = uris; *uri != nullptr; ++uri)
            if (auto path = core::file_uri_to_path(*uri)) target.paths_.push_back(std::move(*path));
        g_strfreev(uris);
    }
    const bool any = !target.paths_.empty();
    // The page gets "enter" before a "drop", even when the data came after the pointer stopped.
    if (any && !target.entered_) {
        target.send("enter");
        target.entered_ = true;
    }
    if (!target.dropping_) {
        // Replaces the refusal that on_motion gave while the paths were awaited, without needing
        // another movement.
        if (any) gdk_drag_status(context, gdk_drag_context_get_suggested_action(context), time);
        return;
    }
    if (any) target.send("drop");
    gtk_drag_finish(context, any ? TRUE : FALSE, FALSE, target.drop_time_);
    target.reset();
}

}  // namespace tervane::desktop::shell
