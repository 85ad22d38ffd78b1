#pragma once
// Decoding and resizing images through libvips for thumbnails and previews: only the JPEG, PNG,
// WebP, TIFF, GIF and HEIF loaders are allowed (a BMP's size is read, its pixels are left to the
// desktop). Images go through the codec's strict decode: an image declaring more pixels than
// kMaxDecodedPixels, or more bytes than the decode budget, is refused from its header before any
// pixel is decoded, and damaged data is an error, never grey pixels.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "tervane/core/error.hpp"
#include "tervane/media/rgba_image.hpp"

namespace tervane::media {

inline constexpr std::uint64_t kMaxDecodedPixels = 120'000'000;

// The size that fits width × height into edge × edge: both sides scaled by the smaller of
// edge / width and edge / height, each rounded to the nearest integer and at least 1.
std::pair<std::uint32_t, std::uint32_t> fitted_size(std::uint32_t width, std::uint32_t height, std::uint32_t edge);

// The image of the file (or of the bytes) fitted into edge × edge with a triangle filter (an
// image of exactly edge × edge is kept as it is; a smaller one is enlarged; edge 0 keeps every
// image's own size). JPEG files are shrunk while they load. INVALID_INPUT when no allowed loader
// reads it, it is damaged or it is too large.
core::Result<RgbaImage> decode_image_file(const std::string& path, std::uint32_t edge);
core::Result<RgbaImage> decode_image_bytes(std::string_view bytes, std::uint32_t edge);

struct ImageHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
// The size an allowed loader reads from the bytes' header; no pixel is decoded. INVALID_INPUT
// when no allowed loader takes them.
core::Result<ImageHeader> probe_image_bytes(std::string_view bytes);

// False for a BMP: its size is read here, its pixels are not.
bool decodes_in_process(std::string_view bytes);

// The image resampled to exactly width × height (the aspect ratio not kept), triangle filter.
core::Result<RgbaImage> resize_exact(const RgbaImage& image, std::uint32_t width, std::uint32_t height);

// `tile` drawn source-over onto `canvas` with its top left corner at x, y; what falls outside is
// cut.
void blend_over(RgbaImage& canvas, const RgbaImage& tile, std::uint32_t x, std::uint32_t y);

}  // namespace tervane::media
