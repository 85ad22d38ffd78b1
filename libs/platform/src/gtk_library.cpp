#include "gtk_library.hpp"

#include <cstdlib>

#include "tervane/core/loaded_library.hpp"

namespace tervane::platform {
namespace {

// The name the dynamic loader knows GTK 3 by; GDK and Pango come with it.
constexpr const char* kGtkLibrary = "libgtk-3.so.0";

GtkLibrary open_gtk() {
    void* library = core::open_library_for_life(kGtkLibrary, "GTK");
    GtkLibrary table;
#define TERVANE_GTK_RESOLVE(name) \
    table.name = reinterpret_cast<decltype(table.name)>(core::library_symbol(library, #name, "GTK"));
    TERVANE_GTK_FUNCTIONS(TERVANE_GTK_RESOLVE)
#undef TERVANE_GTK_RESOLVE
    return table;
}

bool set_and_not_empty(const char* name) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read, never written
    return value != nullptr && *value != '\0';
}

}  // namespace

const GtkLibrary& gtk() {
    static const GtkLibrary table = open_gtk();
    return table;
}

bool display_variables_set() {
    return set_and_not_empty("DISPLAY") || set_and_not_empty("WAYLAND_DISPLAY") || set_and_not_empty("GDK_BACKEND");
}

}  // namespace tervane::platform
