// Another program on the clipboard, for the tests: it lists what is offered, reads a target,
// or offers targets of its own until its input closes.
//   tervane-clipboard-peer targets
//   tervane-clipboard-peer read TARGET
//   tervane-clipboard-peer offer TARGET FILE [TARGET FILE]...

#include <gtk/gtk.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

GtkClipboard* clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

int list_targets() {
    GdkAtom* atoms = nullptr;
    gint count = 0;
    if (!gtk_clipboard_wait_for_targets(clipboard(), &atoms, &count)) return 1;
    for (gint i = 0; i < count; ++i) {
        gchar* name = gdk_atom_name(atoms[i]);
        std::printf("%s\n", name);
        g_free(name);
    }
    g_free(static_cast<void*>(atoms));
    return 0;
}

int read_target(const char* target) {
    GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard(), gdk_atom_intern(target, FALSE));
    if (data == nullptr) return 1;
    const gint length = gtk_selection_data_get_length(data);
    if (length > 0) std::fwrite(gtk_selection_data_get_data(data), 1, static_cast<std::size_t>(length), stdout);
    gtk_selection_data_free(data);
    return length >= 0 ? 0 : 1;
}

std::vector<std::string> contents;

void provide(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer) {
    const std::string& bytes = contents.at(info);
    gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                           reinterpret_cast<const guchar*>(bytes.data()), static_cast<gint>(bytes.size()));
}

gboolean input_closed(GIOChannel*, GIOCondition, gpointer) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

int offer(int count, char** pairs) {
    std::vector<GtkTargetEntry> targets;
    for (int i = 0; i + 1 < count; i += 2) {
        std::ifstream file(pairs[i + 1], std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        contents.push_back(text.str());
        targets.push_back({pairs[i], 0, static_cast<guint>(targets.size())});
    }
    if (!gtk_clipboard_set_with_data(clipboard(), targets.data(), static_cast<guint>(targets.size()), provide, nullptr,
                                     nullptr)) {
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), input_closed, nullptr);
    gtk_main();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(nullptr, nullptr) || argc < 2) return 2;
    const std::string mode = argv[1];
    if (mode == "targets") return list_targets();
    if (mode == "read" && argc == 3) return read_target(argv[2]);
    if (mode == "offer" && argc >= 4) return offer(argc - 2, argv + 2);
    return 2;
}
