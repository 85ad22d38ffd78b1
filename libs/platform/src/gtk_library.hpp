#pragma once
// GTK, opened the first time a display, the clipboard, an icon or a drag needs it rather than at
// every start: the tools that answer commands without a window never draw and would map and bind
// GTK, GDK, Pango, Cairo and their libraries for nothing. The window's program links GTK for its
// shell, so there the table finds the library already loaded. Types and constants come from the
// headers; the functions only through the table below.

#include <gtk/gtk.h>

// The GTK, GDK and Pango functions the Linux body calls.
// clang-format off
#define TERVANE_GTK_FUNCTIONS(X) \
    X(gdk_atom_intern) X(gdk_atom_name) X(gdk_device_get_position_double) \
    X(gdk_display_get_app_launch_context) X(gdk_display_get_default) X(gdk_display_get_default_seat) \
    X(gdk_drag_context_get_selected_action) X(gdk_event_free) X(gdk_event_new) \
    X(gdk_event_set_device) X(gdk_init_check) X(gdk_seat_get_pointer) \
    X(gdk_window_get_device_position) X(gdk_window_get_device_position_double) X(gtk_clipboard_get_for_display) \
    X(gtk_clipboard_request_contents) X(gtk_clipboard_request_targets) X(gtk_clipboard_set_can_store) \
    X(gtk_clipboard_set_with_data) X(gtk_clipboard_store) X(gtk_drag_begin_with_coordinates) \
    X(gtk_icon_info_load_icon) X(gtk_icon_theme_load_icon) X(gtk_icon_theme_lookup_by_gicon) \
    X(gtk_icon_theme_new) X(gtk_icon_theme_set_custom_theme) X(gtk_init_check) \
    X(gtk_selection_data_get_data) X(gtk_selection_data_get_length) X(gtk_selection_data_get_target) \
    X(gtk_selection_data_set) X(gtk_selection_data_set_text) X(gtk_selection_data_set_uris) \
    X(gtk_settings_get_default) X(gtk_settings_get_for_screen) X(gtk_target_list_add) \
    X(gtk_target_list_add_text_targets) X(gtk_target_list_add_uri_targets) X(gtk_target_list_new) \
    X(gtk_target_list_unref) X(gtk_target_table_free) X(gtk_target_table_new_from_list) \
    X(gtk_widget_event) X(gtk_widget_get_display) X(gtk_widget_get_window) \
    X(gtk_window_get_screen) X(gtk_window_is_active) X(gtk_window_set_urgency_hint) \
    X(pango_font_description_free) X(pango_font_description_from_string) X(pango_font_description_get_family)
// clang-format on

namespace tervane::platform {

struct GtkLibrary {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument names a member
#define TERVANE_GTK_MEMBER(name) decltype(&::name) name = nullptr;
    TERVANE_GTK_FUNCTIONS(TERVANE_GTK_MEMBER)
#undef TERVANE_GTK_MEMBER
};

// The table, filled once. A library or function that cannot be found throws: the installed
// program needs GTK as it needs any library it links, and the task that met it reports it.
const GtkLibrary& gtk();

// Whether a display can be opened at all, asked before GTK is loaded for it: without one of
// these variables GDK finds no display, so a start without a display leaves GTK unloaded.
bool display_variables_set();

}  // namespace tervane::platform
