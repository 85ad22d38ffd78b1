#include "vips_library.hpp"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace tervane::media {
namespace {

// The name the dynamic loader knows libvips 8 by.
constexpr const char* kVipsLibrary = "libvips.so.42";

void* symbol(void* library, const char* name) {
    void* found = ::dlsym(library, name);
    if (found == nullptr) throw std::runtime_error(std::string("libvips has no ") + name);
    return found;
}

VipsLibrary open_vips() {
    void* library = ::dlopen(kVipsLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::runtime_error(std::string("libvips cannot be loaded: ") + ::dlerror());
    VipsLibrary table;
    // Never closed: its types and threads stay registered for the life of the process.
#define TERVANE_VIPS_RESOLVE(name) table.name = reinterpret_cast<decltype(table.name)>(symbol(library, "vips_" #name));
    TERVANE_VIPS_FUNCTIONS(TERVANE_VIPS_RESOLVE)
#undef TERVANE_VIPS_RESOLVE
    return table;
}

}  // namespace

const VipsLibrary& vips() {
    static const VipsLibrary table = open_vips();
    return table;
}

}  // namespace tervane::media
