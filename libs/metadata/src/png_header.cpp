/*
 * Reads a PNG's width and height through libpng without decoding pixels. png_header_size hands
 * libpng a MemorySource, read_memory feeds it from there, and an error raised during the read
 * lands back at the one setjmp.
 */
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "raster_headers.hpp"

namespace tervane::metadata {

namespace {

struct MemorySource {
    std::string_view bytes;
    std::size_t at = 0;
};

// Must not return, as libpng requires of an error handler; the jump ends at the setjmp in
// png_header_size, which frees the structs.
[[noreturn]] void fail_quietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignore_warning(png_structp, png_const_charp) {}

void read_memory(png_structp png, png_bytep out, png_size_t wanted) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // `at` never passes the size, so this subtraction cannot wrap, while `at + wanted` might.
    if (wanted > source->bytes.size() - source->at) png_error(png, "truncated");
    std::memcpy(out, source->bytes.data() + source->at, wanted);
    source->at += wanted;
}

}  // namespace

// Only trivially destructible objects live across the setjmp: libpng reports errors by longjmp.
std::optional<PixelSize> png_header_size(std::string_view bytes) {
    MemorySource source{bytes};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail_quietly, ignore_warning);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return std::nullopt;
    }
    png_set_read_fn(png, &source, read_memory);
    png_read_info(png, info);
    const PixelSize size{png_get_image_width(png, info), png_get_image_height(png, info)};
    png_destroy_read_struct(&png, &info, nullptr);
    if (size.width == 0 || size.height == 0) return std::nullopt;
    return size;
}

}  // namespace tervane::metadata
