#pragma once
// Whole images for the image tools, through libvips: the format recognised from the first bytes,
// the limits checked from the header before any pixel is decoded, a strict decode (truncated data
// is an error) that keeps the image's bands and band format (8 or 16 bits, float; grey or colour;
// alpha or none), the quarter turns, mirrors, crop and linear resize on it, and the encoders. BMP
// goes through a codec the program hands in.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/expected.hpp"
#include "tervane/core/pixel_rows.hpp"

namespace tervane::media {

enum class ImageFormat : std::uint8_t { png, jpeg, gif, webp, tiff, bmp };

// "png", "jpeg", "gif", "webp", "tiff", "bmp".
std::string_view image_format_name(ImageFormat format);

// The format by its signature; the failure text names a recognised format that has no reader
// here (ICO, DDS, AVIF…) or says that no signature matched.
core::Expected<ImageFormat, std::string> recognise_image_format(std::string_view bytes);

inline constexpr std::uint64_t kMaxImagePixels = 200'000'000;
// What a decode may allocate for its pixels: width × height × bands × bytes per band.
inline constexpr std::uint64_t kImageDecodeBudget = 512ULL * 1024 * 1024;

enum class ImageFault : std::uint8_t {
    unrecognised,  // no signature, or no reader for it
    header,        // the header cannot be read
    too_large,     // more pixels than kMaxImagePixels
    decode,        // the pixels cannot be decoded, or need more than the budget
};
struct ImageFailure {
    ImageFault fault = ImageFault::decode;
    std::string text;  // the codec's own words
};

// A decoded image held in memory. Copies share the pixels; every operation makes a new image.
class Picture {
public:
    Picture() = default;
    std::uint32_t width() const;
    std::uint32_t height() const;
    int bands() const;
    // Bits of one band: 8, 16, 32 (float)…
    int band_bits() const;
    bool has_alpha() const;
    explicit operator bool() const { return image_ != nullptr; }
    // The libvips image behind it (vips_session.hpp), for the layer's own units.
    void* handle() const { return image_.get(); }
    // Takes over the reference of a libvips image.
    static Picture adopt(void* image);

private:
    std::shared_ptr<void> image_;
};

struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// A format libvips does not read here (BMP: only through ImageMagick, which stays blocked),
// read and written by a codec the program hands in. The decoder is given the size the header
// declares, already checked against the limits, and must refuse a file that it reads as any
// other size before it decodes a pixel. Without one, such files are refused.
struct ForeignCodec {
    std::function<core::Expected<core::PixelRows, std::string>(std::string_view file, ImageSize declared)> decode;
    std::function<core::Expected<std::string, std::string>(const core::PixelRows& pixels)> encode;
};

// The stored size from the header alone; a failure is ImageFault::header.
core::Expected<ImageSize, ImageFailure> read_image_size(std::string_view bytes, ImageFormat format);

// The whole first frame or page: the header read, its pixels and decode budget checked, then every
// pixel decoded into memory (a BMP's by `bmp`). The bytes need not outlive the answer.
core::Expected<Picture, ImageFailure> decode_image(std::string_view bytes, ImageFormat format,
                                                   const ForeignCodec& bmp = {});

using PictureResult = core::Expected<Picture, std::string>;

// The rectangle, which must lie inside the image.
PictureResult crop_picture(const Picture& picture, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                           std::uint32_t height);
// Quarter turns clockwise (1, 2 or 3; 0 keeps the image).
PictureResult turn_picture(const Picture& picture, int quarter_turns);
PictureResult mirror_picture(const Picture& picture, bool left_to_right);
// Turned upright by an EXIF orientation (1 to 8; other values keep the image).
PictureResult upright_picture(const Picture& picture, std::uint32_t orientation);
// Resampled to exactly width × height with the linear kernel, first vertically then
// horizontally, its bands and band format kept.
PictureResult resize_picture(const Picture& picture, std::uint32_t width, std::uint32_t height);
// 8-bit RGB, the alpha (if any) blended onto white.
PictureResult flatten_onto_white(const Picture& picture);

// The encoders, each into a whole file in memory; the failure is the codec's text.
// JPEG: 8-bit RGB (alpha dropped), baseline, quality 1 to 100. WebP: 8-bit RGBA, lossless,
// the plain RIFF/WEBP/VP8L container. PNG, GIF, TIFF: the image's own layout where the writer
// takes it. BMP: 8-bit RGB through `bmp`, refused when that would lose transparent pixels.
// What goes with the pixels: nothing, or the image's EXIF, XMP and ICC data with Orientation 1
// (a WebP then in the extended container that holds them).
enum class KeepMetadata : std::uint8_t { none, upright };
core::Expected<std::string, std::string> encode_jpeg(const Picture& picture, int quality,
                                                     KeepMetadata keep = KeepMetadata::none);
core::Expected<std::string, std::string> encode_webp_lossless(const Picture& picture,
                                                              KeepMetadata keep = KeepMetadata::none);
core::Expected<std::string, std::string> encode_in_layout(const Picture& picture, ImageFormat format,
                                                          KeepMetadata keep = KeepMetadata::none,
                                                          const ForeignCodec& bmp = {});

}  // namespace tervane::media
