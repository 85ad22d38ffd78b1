#pragma once
// A shared library opened on first use instead of linked: tools that never need it do not map
// and bind it at every start. It stays loaded for the life of the process, since its types and
// threads stay registered. A library or function that cannot be found throws, naming `label`:
// the installed program needs it as it needs any library it links, and the task that met it
// reports it.

#include <string_view>

namespace tervane::core {

// The handle of the library the loader knows by `file`.
void* open_library_for_life(const char* file, std::string_view label);
// The address of `name` in an opened library.
void* library_symbol(void* library, const char* name, std::string_view label);

}  // namespace tervane::core
