// A drop site in a program of its own, as another application on the desktop is: a window at
// the given place with two zones side by side taking file URI lists, the left as copies, the
// right as moves. It writes a line to stdout when it is on screen (the screen point at the middle
// of each zone, "zone copy 1375 900", then "ready"), when a drag comes
// over a zone ("over copy", after the zone has answered the drag's source), and for each drop
// ("drop move <the data, escaped>"); it ends when its stdin closes.
// Usage: tervane_drop_site <x> <y>

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

constexpr int kZoneWidth = 150;
constexpr int kZoneHeight = 160;

struct Zone {
    const char* name;
    GdkDragAction action;
};
constexpr Zone kZones[] = {{"copy", GDK_ACTION_COPY}, {"move", GDK_ACTION_MOVE}};

const Zone* last_over = nullptr;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

gboolean dragged_over(GtkWidget* widget, GdkDragContext*, gint, gint, guint, gpointer data) {
    const auto* zone = static_cast<const Zone*>(data);
    if (zone != last_over) {
        // The zone's answer to the source goes out before the test hears of it.
        gdk_display_flush(gtk_widget_get_display(widget));
        say(std::string("over ") + zone->name);
        last_over = zone;
    }
    return TRUE;
}

void left(GtkWidget*, GdkDragContext*, guint, gpointer) { last_over = nullptr; }

void received(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* selection, guint, guint, gpointer data) {
    const gint length = gtk_selection_data_get_length(selection);
    const std::string bytes(reinterpret_cast<const char*>(gtk_selection_data_get_data(selection)),
                            length > 0 ? static_cast<std::size_t>(length) : 0);
    gchar* escaped = g_strescape(bytes.c_str(), nullptr);
    say(std::string("drop ") + static_cast<const Zone*>(data)->name + " " + escaped);
    g_free(escaped);
}

GtkWidget* zone_box(const Zone& zone) {
    GtkWidget* box = gtk_event_box_new();
    gtk_widget_set_size_request(box, kZoneWidth, kZoneHeight);
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_uri_targets(targets, 0);
    gtk_drag_dest_set(box, GTK_DEST_DEFAULT_ALL, nullptr, 0, zone.action);
    gtk_drag_dest_set_target_list(box, targets);
    gtk_target_list_unref(targets);
    // Heard of even where the zone refuses the drag.
    gtk_drag_dest_set_track_motion(box, TRUE);
    g_signal_connect(box, "drag-motion", G_CALLBACK(dragged_over), const_cast<Zone*>(&zone));
    g_signal_connect(box, "drag-leave", G_CALLBACK(left), nullptr);
    g_signal_connect(box, "drag-data-received", G_CALLBACK(received), const_cast<Zone*>(&zone));
    return box;
}

gboolean mapped(GtkWidget* window, GdkEvent*, gpointer boxes) {
    int left = 0, top = 0;
    gdk_window_get_origin(gtk_widget_get_window(window), &left, &top);
    for (std::size_t index = 0; index < std::size(kZones); ++index) {
        GtkWidget* box = static_cast<GtkWidget**>(boxes)[index];
        int x = 0, y = 0;
        gtk_widget_translate_coordinates(box, window, gtk_widget_get_allocated_width(box) / 2,
                                         gtk_widget_get_allocated_height(box) / 2, &x, &y);
        say(std::string("zone ") + kZones[index].name + " " + std::to_string(left + x) + " " + std::to_string(top + y));
    }
    say("ready");
    return FALSE;
}

gboolean input_closed(GIOChannel*, GIOCondition, gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || !gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "usage: tervane_drop_site <x> <y>; needs a display\n");
        return EXIT_FAILURE;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Drop site");
    gtk_window_move(GTK_WINDOW(window), std::atoi(argv[1]), std::atoi(argv[2]));
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    GtkWidget* boxes[std::size(kZones)] = {};
    for (std::size_t index = 0; index < std::size(kZones); ++index) {
        boxes[index] = zone_box(kZones[index]);
        gtk_container_add(GTK_CONTAINER(row), boxes[index]);
    }
    gtk_container_add(GTK_CONTAINER(window), row);
    g_signal_connect(window, "map-event", G_CALLBACK(mapped), boxes);
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), input_closed, nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    g_io_channel_unref(input);
    return EXIT_SUCCESS;
}
