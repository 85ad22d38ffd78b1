/*
 * Decodes a BMP through GdkPixbuf into tightly packed RGBA rows. decode_bmp first takes the sides
 * from bmp_header and compares their product with the pixel limit, and only then gives the bytes
 * to a loader tied to the "bmp" type, so no other GdkPixbuf format can be picked. Failures other
 * than the size limit end in the same refusal text.
 */
#include "bmp_decode.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdlib>

namespace tervane::media {
namespace {

// The sum is built unsigned and then reread as signed: FF FF FF FF gives -1. The caller must make
// sure that four bytes exist at the offset.
std::int64_t little_endian_32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return static_cast<std::int32_t>(value);
}

core::Unexpected<core::TervaneError> refused() {
    return core::fail(core::ErrorCode::InvalidInput, "The image cannot be decoded.");
}

}  // namespace

core::Result<ImageHeader> bmp_header(std::string_view bytes) {
    if (!is_bmp(bytes)) return refused();
    // BITMAPINFOHEADER: width at 18, height at 22 (negative for top-down rows).
    const std::int64_t width = little_endian_32(bytes, 18);
    // The value is already 64 bits wide, so even -2147483648 has a positive counterpart here.
    const std::int64_t height = std::llabs(little_endian_32(bytes, 22));
    if (width <= 0 || height <= 0 || width > UINT32_MAX || height > UINT32_MAX) return refused();
    return ImageHeader{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

core::Result<RgbaImage> decode_bmp(std::string_view bytes) {
    TRY(auto header, bmp_header(bytes));
    if (std::uint64_t{header.width} * header.height > kMaxDecodedPixels)
        return core::fail(core::ErrorCode::InvalidInput, "The image is too large.");
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("bmp", nullptr);
    if (!loader) return refused();
    const bool read = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                                              nullptr) &&
                      gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    GdkPixbuf* rgba = pixbuf ? gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0) : nullptr;
    // The pixbuf belongs to the loader, while the RGBA copy holds a reference of its own and
    // outlives it.
    g_object_unref(loader);
    if (!rgba) return refused();
    RgbaImage image;
    image.width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(rgba));
    image.height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(rgba));
    const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(rgba));
    const guint8* pixels = gdk_pixbuf_read_pixels(rgba);
    // GdkPixbuf may pad its rows, so `stride` steps through the source and only `row` bytes are
    // copied: 4 for each pixel.
    const std::size_t row = std::size_t{image.width} * 4;
    image.pixels.reserve(row * image.height);
    for (std::uint32_t y = 0; y < image.height; ++y)
        image.pixels.insert(image.pixels.end(), pixels + y * stride, pixels + y * stride + row);
    g_object_unref(rgba);
    return image;
}

}  // namespace tervane::media
