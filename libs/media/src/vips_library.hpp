#pragma once
// libvips, opened the first time an image is worked on rather than at every start of the
// program: it and the hundred libraries it needs cost each start tens of milliseconds to map and
// bind, and most runs never touch an image. Its types and constants come from its headers, its
// functions only through the table below.

#include <vips/vips.h>

// The libvips functions the image layer calls, without their "vips_" prefix.
// clang-format off
#define TERVANE_VIPS_FUNCTIONS(X) \
    X(addalpha) X(array_double_newv) X(bandjoin_const1) X(block_untrusted_set) X(cache_set_max) X(cast_uchar) \
    X(colourspace) X(copy) X(embed) X(error_buffer) X(error_clear) X(extract_area) \
    X(extract_band) X(flatten) X(flip) X(format_sizeof) X(gifsave_buffer) X(image_copy_memory) \
    X(image_get_bands) X(image_get_format) X(image_get_height) X(image_get_width) X(image_hasalpha) X(image_new_from_buffer) \
    X(image_new_from_memory) X(image_new_from_memory_copy) X(image_new_memory) X(image_pipelinev) X(image_remove) X(image_set_int) \
    X(image_write_line) X(image_write_prepare) X(image_write_to_memory) X(init) X(jpegsave_buffer) X(min) \
    X(operation_block_set) X(pngsave_buffer) X(premultiply) X(region_new) X(region_prepare) X(resize) \
    X(rot) X(tiffsave_buffer) X(unpremultiply) X(webpsave_buffer)
// clang-format on

namespace tervane::media {

struct VipsLibrary {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument names a member
#define TERVANE_VIPS_MEMBER(name) decltype(&::vips_##name) name = nullptr;
    TERVANE_VIPS_FUNCTIONS(TERVANE_VIPS_MEMBER)
#undef TERVANE_VIPS_MEMBER
};

// The table, filled once. A library or function that cannot be found throws: the installed
// program needs libvips as it needs any library it links, and the task that met it reports it.
const VipsLibrary& vips();

}  // namespace tervane::media
