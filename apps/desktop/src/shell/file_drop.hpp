#pragma once
// Files dropped onto a window from other programs: the web view's drops that carry a URI list
// reach the page as its "tervane-file-drop" events (enter, over, drop, leave), with the local
// paths and the pointer in device pixels; the page decides what the drop does. Drags started
// in this process (the page's own drag out) and drags without files keep the web view's
// handling.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <vector>

namespace tervane::desktop::shell {

// The page script that raises one feed event; `paths` only for enter, over and drop.
std::string file_drop_script(std::string_view type, const std::vector<std::string>& paths, double x, double y);

class FileDropTarget {
public:
    explicit FileDropTarget(WebKitWebView* view);
    ~FileDropTarget();

    FileDropTarget(const FileDropTarget&) = delete;
    FileDropTarget& operator=(const FileDropTarget&) = delete;

private:
    bool offers_files(GdkDragContext* context) const;
    void send(std::string_view type);
    void reset();
    // The drag is still here: a leave held back is dropped, and the pointer kept in device pixels.
    void hold_pointer(GtkWidget* widget, gint x, gint y);

    static gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer self);
    static void on_leave(GtkWidget* widget, GdkDragContext* context, guint time, gpointer self);
    static gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer self);
    static void on_received(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* data,
                            guint info, guint time, gpointer self);
    static gboolean leave_later(gpointer self);

    WebKitWebView* view_;
    GtkTargetList* targets_;
    // The drag now over the view, once its data was asked for; its paths once they came.
    GdkDragContext* context_ = nullptr;
    bool received_ = false;
    bool entered_ = false;
    bool dropping_ = false;
    guint drop_time_ = 0;
    std::vector<std::string> paths_;
    double x_ = 0;
    double y_ = 0;
    // GTK leaves before it drops: the leave is sent from the loop unless a drop came first.
    guint pending_leave_ = 0;
};

}  // namespace tervane::desktop::shell
