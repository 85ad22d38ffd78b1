/*
 * Runs a drag of files out of a GTK widget and reports how it ended. start_file_drag fills the
 * single active_drag, connects four signal handlers and begins the drag; GTK then calls the
 * handlers, which supply the addresses and note a failure or a deletion. drag_ended clears
 * active_drag, releases what the drag held and passes the outcome to the caller's function. The
 * handlers ignore drags with another context, so the widget's own drags go on as usual.
 */
#include "gtk_library.hpp"

#include <memory>
#include <string>

#include "tervane/core/file_uri.hpp"
#include "tervane/platform/file_drag.hpp"

namespace tervane::platform {
namespace {

constexpr guint kPrimaryButton = 1;

// The drag in progress. Its handlers stop the signals they answer, so the widget's own drag
// code (the web view's) never sees a drag it did not start.
struct FileDrag {
    // The widget and the context are both held by a reference of the drag's own until it ends.
    GtkWidget* widget = nullptr;
    GdkDragContext* context = nullptr;
    std::vector<std::string> uris;
    DragDone done;
    bool failed = false;
    bool deleted = false;
    std::vector<gulong> handlers;
};

// Owned through this raw pointer while a drag runs; null means that a new one may begin.
FileDrag* active_drag = nullptr;

bool is_ours(GdkDragContext* context) { return active_drag != nullptr && active_drag->context == context; }

void give_data(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* selection, guint, guint, gpointer) {
    if (!is_ours(context)) return;
    std::vector<gchar*> uris;
    uris.reserve(active_drag->uris.size() + 1);
    for (auto& uri : active_drag->uris) uris.push_back(uri.data());
    // GTK expects the array to end with a null pointer. It copies the strings, so the array may go
    // away after the call.
    uris.push_back(nullptr);
    gtk().gtk_selection_data_set_uris(selection, uris.data());
    g_signal_stop_emission_by_name(widget, "drag-data-get");
}

void data_deleted(GtkWidget* widget, GdkDragContext* context, gpointer) {
    if (!is_ours(context)) return;
    // The target asks for deletion after a move; this is only noted for outcome, and no file is
    // touched here.
    active_drag->deleted = true;
    g_signal_stop_emission_by_name(widget, "drag-data-delete");
}

gboolean drag_failed(GtkWidget* widget, GdkDragContext* context, GtkDragResult, gpointer) {
    if (!is_ours(context)) return FALSE;
    active_drag->failed = true;
    g_signal_stop_emission_by_name(widget, "drag-failed");
    // Also marks the failure as handled for GTK.
    return TRUE;  // no animation back to the window
}

// The order matters: a failed drag may still have an action selected, and a deletion request means
// a move whatever the action says. Actions other than copy and move are passed on by number, so a
// link, which is 8, gives "effect:8".
std::string outcome(const FileDrag& drag) {
    if (drag.failed) return "cancelled";
    const GdkDragAction action = gtk().gdk_drag_context_get_selected_action(drag.context);
    if (drag.deleted || action == GDK_ACTION_MOVE) return "move";
    if (action == GDK_ACTION_COPY) return "copy";
    if (action == 0) return "cancelled";
    return "effect:" + std::to_string(static_cast<int>(action));
}

// The drag took the pointer from the widget while the button was down, so the widget never
// sees that button come up and goes on holding it (a web view then gives its page no
// pointerdown for the next press). It gets the release here, where the pointer is now.
void end_press(GtkWidget* widget) {
    GdkWindow* surface = gtk().gtk_widget_get_window(widget);
    GdkDevice* pointer = gtk().gdk_seat_get_pointer(
        gtk().gdk_display_get_default_seat(gtk().gtk_widget_get_display(widget)));
    // Without a window or a pointer there is no place to report, so the release is left out.
    if (surface == nullptr || pointer == nullptr) return;
    GdkEvent* release = gtk().gdk_event_new(GDK_BUTTON_RELEASE);
    // Freeing the event drops a reference to its window, so the event needs one of its own.
    release->button.window = static_cast<GdkWindow*>(g_object_ref(surface));
    release->button.send_event = TRUE;
    release->button.time = GDK_CURRENT_TIME;
    release->button.button = kPrimaryButton;
    GdkModifierType state{};
    // Fills in the position within the window; the next call adds the one on the screen.
    gtk().gdk_window_get_device_position_double(surface, pointer, &release->button.x, &release->button.y, &state);
    gtk().gdk_device_get_position_double(pointer, nullptr, &release->button.x_root, &release->button.y_root);
    // A release event carries the state from just before it, in which the button still counts as
    // held.
    release->button.state = state | GDK_BUTTON1_MASK;
    gtk().gdk_event_set_device(release, pointer);
    gtk().gtk_widget_event(widget, release);
    gtk().gdk_event_free(release);
}

// Last signal of a drag, so `failed` and `deleted` are final by now.
void drag_ended(GtkWidget* widget, GdkDragContext* context, gpointer) {
    if (!is_ours(context)) return;
    g_signal_stop_emission_by_name(widget, "drag-end");
    // active_drag is still set during this call, so a drag that the widget's handlers try to start
    // from here is refused.
    end_press(widget);
    // The global is cleared before `done` runs, so `done` may start the next drag.
    std::unique_ptr<FileDrag> drag(std::exchange(active_drag, nullptr));
    for (const gulong id : drag->handlers) g_signal_handler_disconnect(drag->widget, id);
    // Has to come before the context is released, because outcome reads the selected action from
    // it.
    const std::string result = outcome(*drag);
    g_object_unref(drag->context);
    g_object_unref(drag->widget);
    drag->done(result);
}

// Asks for the pointer's present state and not that of a past event, so a button that came up in
// the meantime is noticed.
bool primary_button_held(GtkWidget* widget) {
    GdkWindow* surface = gtk().gtk_widget_get_window(widget);
    GdkDevice* pointer = gtk().gdk_seat_get_pointer(
        gtk().gdk_display_get_default_seat(gtk().gtk_widget_get_display(widget)));
    if (surface == nullptr || pointer == nullptr) return false;
    GdkModifierType buttons{};
    gtk().gdk_window_get_device_position(surface, pointer, nullptr, nullptr, &buttons);
    return (buttons & GDK_BUTTON1_MASK) != 0;
}

}  // namespace

// An error return means that `done` is not called. On success it is called once, either right here
// with "cancelled" or when the drag ends.
core::Result<void> start_file_drag(void* native, const std::vector<std::string>& paths, bool allow_move,
                                   DragDone done) {
    if (active_drag != nullptr) {
        return core::fail(core::ErrorCode::InvalidInput, "Another drag out of the app is still in progress.");
    }
    GtkWidget* widget = static_cast<GtkWidget*>(native);
    // With the button already up there would be no release left to end the drag, so it counts as
    // cancelled and not as an error.
    if (!primary_button_held(widget)) {
        done("cancelled");
        return {};
    }
    auto drag = std::make_unique<FileDrag>();
    drag->widget = static_cast<GtkWidget*>(g_object_ref(widget));
    for (const auto& path : paths) drag->uris.push_back(core::path_to_file_uri(path));
    drag->done = std::move(done);
    // The ids are kept because the handlers serve this drag alone and are disconnected when it
    // ends.
    drag->handlers = {
        g_signal_connect(widget, "drag-data-get", G_CALLBACK(give_data), nullptr),
        g_signal_connect(widget, "drag-data-delete", G_CALLBACK(data_deleted), nullptr),
        g_signal_connect(widget, "drag-failed", G_CALLBACK(drag_failed), nullptr),
        g_signal_connect(widget, "drag-end", G_CALLBACK(drag_ended), nullptr),
    };
    GtkTargetList* targets = gtk().gtk_target_list_new(nullptr, 0);
    gtk().gtk_target_list_add_uri_targets(targets, 0);
    // Copy is always offered, and move only with allow_move, so a target cannot choose a move the
    // caller ruled out.
    const auto actions = static_cast<GdkDragAction>(GDK_ACTION_COPY | (allow_move ? GDK_ACTION_MOVE : 0));
    active_drag = drag.release();
    // There is no event to pass, so -1, -1 lets GTK take the start point from the pointer's
    // current position.
    GdkDragContext* context = gtk().gtk_drag_begin_with_coordinates(widget, targets, actions, kPrimaryButton, nullptr,
                                                                    -1, -1);
    gtk().gtk_target_list_unref(targets);
    if (context == nullptr) {
        // No drag-end follows a drag that never began, so what drag_ended would clean up is undone
        // here; there is no context to release yet.
        std::unique_ptr<FileDrag> failed(std::exchange(active_drag, nullptr));
        for (const gulong id : failed->handlers) g_signal_handler_disconnect(failed->widget, id);
        g_object_unref(failed->widget);
        return core::fail(core::ErrorCode::Internal, "The drag could not be started.");
    }
    // From here on is_ours recognizes the drag. The extra reference keeps the context valid until
    // outcome has read it.
    active_drag->context = static_cast<GdkDragContext*>(g_object_ref(context));
    return {};
}

}  // namespace tervane::platform
