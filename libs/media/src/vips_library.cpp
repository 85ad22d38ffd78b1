/*
 * Opens libvips on the first call of vips() and fills one function table that later calls share.
 */
#include "vips_library.hpp"

#include "tervane/core/loaded_library.hpp"

namespace tervane::media {
namespace {

// The name the dynamic loader knows libvips 8 by.
constexpr const char* kVipsLibrary = "libvips.so.42";

VipsLibrary open_vips() {
    void* library = core::open_library_for_life(kVipsLibrary, "libvips");
    VipsLibrary table;
// The entry init, for example, becomes a lookup of vips_init.
#define TERVANE_VIPS_RESOLVE(name) \
    table.name = reinterpret_cast<decltype(table.name)>(core::library_symbol(library, "vips_" #name, "libvips"));
    TERVANE_VIPS_FUNCTIONS(TERVANE_VIPS_RESOLVE)
#undef TERVANE_VIPS_RESOLVE
    return table;
}

}  // namespace

const VipsLibrary& vips() {
    // A throw from open_vips leaves this static unset, so the next call tries again.
    static const VipsLibrary table = open_vips();
    return table;
}

}  // namespace tervane::media
