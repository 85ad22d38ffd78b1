#pragma once
// The one strict decode of the image tools and the thumbnails. A GIF whose frames leave its
// screen is refused first (libvips would size its buffers from the frames); the header is read
// with sequential access and damaged data made an error (fail_on=error) and held to the limits;
// then every pixel is decoded into memory strip by strip in the calling thread, because a
// loader's failure in one of libvips' worker threads can be lost under load and the pixels then
// come out grey.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "vips_session.hpp"

namespace tervane::media {

struct DecodeLimits {
    std::uint64_t max_pixels;  // of the stored size
    std::uint64_t budget;      // bytes of the decoded pixels: width × height × bands × bytes per band
};
inline constexpr DecodeLimits kCodecLimits{kMaxImagePixels, kImageDecodeBudget};

// The header alone (no pixel is decoded until a strip is asked for), `shrink` > 1 for a JPEG shrunk
// as it loads; null with libvips' error when no allowed loader reads it.
Image open_header(std::string_view bytes, int shrink = 1);

// Bytes of one band of a pixel: 1, 2, 4 (float)…
std::uint64_t bytes_per_band(const VipsImage* image);

// The fault of a size and layout over the limits, if any.
std::optional<ImageFailure> beyond_limits(const DecodeLimits& limits, std::uint64_t width, std::uint64_t height,
                                          std::uint64_t bands, std::uint64_t band_bytes);

// A JPEG's shrink on load (1, 2, 4 or 8) chosen from its stored size; 1 keeps every pixel.
using JpegShrink = std::function<int(std::uint32_t width, std::uint32_t height)>;

struct StrictImage {
    Image pixels;      // in memory
    ImageSize stored;  // as the header gives it, before a JPEG's shrink
};

// The bytes need not outlive the answer. The pixel bound applies to the stored size, the budget
// to what is decoded (after a JPEG's shrink).
core::Expected<StrictImage, ImageFailure> decode_strictly(std::string_view bytes, const DecodeLimits& limits,
                                                          const JpegShrink& jpeg_shrink = {});

}  // namespace tervane::media
