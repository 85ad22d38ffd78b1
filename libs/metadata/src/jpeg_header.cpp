#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <csetjmp>

#include "raster_headers.hpp"

namespace tervane::metadata {

namespace {

struct QuietErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void fail_quietly(j_common_ptr info) { std::longjmp(reinterpret_cast<QuietErrors*>(info->err)->jump, 1); }
void ignore_message(j_common_ptr) {}

}  // namespace

// Only trivially destructible objects live across the setjmp: libjpeg reports errors by longjmp.
std::optional<PixelSize> jpeg_header_size(std::string_view bytes) {
    jpeg_decompress_struct info{};
    QuietErrors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = fail_quietly;
    errors.base.output_message = ignore_message;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    // Reads the markers up to the start of scan; no pixel is decoded.
    jpeg_read_header(&info, TRUE);
    const PixelSize size{info.image_width, info.image_height};
    jpeg_destroy_decompress(&info);
    if (size.width == 0 || size.height == 0) return std::nullopt;
    return size;
}

}  // namespace tervane::metadata
