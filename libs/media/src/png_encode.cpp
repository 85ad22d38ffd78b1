/*
 * Encodes an RGBA image and its text entries as a PNG held in a string. encode_rgba_png checks the
 * image and prepares the text chunks and row pointers, then write_png drives libpng, whose output
 * append_bytes adds to the string. The prepared arrays only borrow from the image and the texts,
 * so both must last until write_png returns.
 */
#include "tervane/media/png_encode.hpp"

#include <png.h>

#include <csetjmp>

namespace tervane::media {
namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

void no_flush(png_structp) {}

// libpng reports its failures by longjmp; nothing with a destructor lives in this function, and
// the text chunks and row pointers are made by the caller.
bool write_png(std::string& out, const RgbaImage& image, png_text* chunks, int chunk_count, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A failure in any later libpng call comes back here with a nonzero value, and the structures
    // are freed on this path. info is null when its creation failed, so null is passed on instead
    // of its address.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, append_bytes, no_flush);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (chunk_count > 0) png_set_text(png, info, chunks, chunk_count);
    // Stores the pointer without copying pixels; png_write_png reads the rows through it.
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

core::Result<std::string> encode_rgba_png(const RgbaImage& image, const PngTexts& texts) {
    // The row pointers below rely on this: each row must have its full width * 4 bytes.
    if (!is_complete_image(image))
        return core::fail(core::ErrorCode::InvalidInput, "The image has no pixels or the wrong number of them.");
    std::vector<png_text> chunks(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
        chunks[i].key = const_cast<png_charp>(texts[i].first.c_str());
        chunks[i].text = const_cast<png_charp>(texts[i].second.c_str());
        chunks[i].text_length = texts[i].second.size();
    }
    // Row y starts at y * width * 4, so row 2 of a 100 wide image starts at byte 800. The size_t
    // factor keeps the product from wrapping at 32 bits on 64-bit platforms.
    std::vector<png_bytep> rows(image.height);
    for (std::uint32_t y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(image.pixels.data() + std::size_t{y} * image.width * 4);
    std::string out;
    if (!write_png(out, image, chunks.data(), static_cast<int>(chunks.size()), rows.data()))
        return core::fail(core::ErrorCode::Internal, "The PNG encoder failed.");
    return out;
}

}  // namespace tervane::media
