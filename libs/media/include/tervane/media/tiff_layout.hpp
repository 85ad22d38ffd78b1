#pragma once
// The one TIFF layout the image library cannot decode though the file is sound: YCbCr colour
// stored subsampled (4:2:0, 4:2:2, …) without JPEG compression, as ffmpeg writes TIFF by default.
// Told apart so that such a file is reported as unsupported, not as damaged.

#include <string_view>

namespace tervane::media {

inline constexpr std::string_view kSubsampledTiffUnsupported =
    "This TIFF image stores its colours subsampled (YCbCr), a layout that cannot be read.";

// Whether the first image of the TIFF bytes has that layout; false for anything else, a
// damaged file included.
bool is_subsampled_ycbcr_tiff(std::string_view bytes);

}  // namespace tervane::media
