#include "gtk_library.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tervane::platform {
namespace {

// The name the dynamic loader knows GTK 3 by; GDK and Pango come with it.
constexpr const char* kGtkLibrary = "libgtk-3.so.0";

void* symbol(void* library, const char* name) {
    void* found = ::dlsym(library, name);
    if (found == nullptr) throw std::runtime_error(std::string("GTK has no ") + name);
    return found;
}

GtkLibrary open_gtk() {
    void* library = ::dlopen(kGtkLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::runtime_error(std::string("GTK cannot be loaded: ") + ::dlerror());
    GtkLibrary table;
    // Never closed: its types, threads and display stay for the life of the process.
#define TERVANE_GTK_RESOLVE(name) table.name = reinterpret_cast<decltype(table.name)>(symbol(library, #name));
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
