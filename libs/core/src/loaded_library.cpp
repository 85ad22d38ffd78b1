#include "tervane/core/loaded_library.hpp"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace tervane::core {

void* open_library_for_life(const char* file, std::string_view label) {
    void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::runtime_error(std::string(label) + " cannot be loaded: " + ::dlerror());
    return library;
}

void* library_symbol(void* library, const char* name, std::string_view label) {
    void* found = ::dlsym(library, name);
    if (found == nullptr) throw std::runtime_error(std::string(label) + " has no " + name);
    return found;
}

}  // namespace tervane::core
