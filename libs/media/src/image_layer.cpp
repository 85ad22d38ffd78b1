/*
 * Turns encoded images into 8-bit RGBA pixel buffers through libvips, scaled to fit a square edge
 * where the caller gives one. Encoded bytes pass through the strict decoder, then a change to sRGB
 * with alpha, then an optional resample, and end as a plain copy in the result. Exact resizing
 * joins that path at the resample with pixels already in memory, while blending works on plain
 * buffers without libvips. Reading only a header takes a separate route, with its own reader for
 * BMP.
 */
#include "tervane/media/image_layer.hpp"

#include "bmp_header.hpp"
#include "strict_decode.hpp"
#include "vips_session.hpp"

#include <algorithm>
#include <cmath>

#include "tervane/ops/file_system.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::media {
namespace {

using core::ErrorCode;

constexpr int kMaxJpegShrink = 8;

// libvips gathers error text in a buffer, so it is cleared here to keep one failure's text out of
// the next. The caller gets only the fixed message.
core::Unexpected<core::TervaneError> vips_failure(std::string_view message) {
    vips().error_clear();
    return core::fail(ErrorCode::InvalidInput, message);
}

// The thumbnails' own pixel bound, and the codec's decode budget.
constexpr DecodeLimits kThumbnailLimits{kMaxDecodedPixels, kImageDecodeBudget};

// sRGB with alpha, 8 bits a channel.
core::Result<Image> as_rgba(Image image) {
    Image srgb;
    if (vips().colourspace(image.get(), srgb.out(), VIPS_INTERPRETATION_sRGB, nullptr) != 0)
        return vips_failure("The image's colours cannot be read.");
    Image alpha;
    // An image that already has alpha is passed on as it is, since a second alpha band would break
    // the four bytes a pixel that later steps count on.
    if (vips().image_hasalpha(srgb.get())) {
        alpha = std::move(srgb);
    } else if (vips().addalpha(srgb.get(), alpha.out(), nullptr) != 0) {
        return vips_failure("The image's colours cannot be read.");
    }
    Image narrowed;
    if (vips().cast_uchar(alpha.get(), narrowed.out(), nullptr) != 0) return vips_failure("The image cannot be read.");
    return narrowed;
}

// Resampled to exactly width × height, the colours weighted by their alpha.
core::Result<Image> resampled(const Image& rgba, std::uint32_t width, std::uint32_t height) {
    // The two scales are separate, so this stretches if the caller's sides do not share the
    // image's proportions. fitted keeps them by asking fitted_size first.
    const double hscale = double(width) / vips().image_get_width(rgba.get());
    const double vscale = double(height) / vips().image_get_height(rgba.get());
    Image premultiplied, resized, straight, exact;
    // Colours are multiplied by alpha before the resample and divided after it. Otherwise the
    // hidden colour of transparent pixels would bleed into the edges: opaque red averaged with
    // transparent green should be half-transparent red, not a muddy mix.
    if (vips().premultiply(rgba.get(), premultiplied.out(), nullptr) != 0 ||
        vips().resize(premultiplied.get(), resized.out(), hscale, "vscale", vscale, "kernel", VIPS_KERNEL_LINEAR,
                      nullptr) != 0 ||
        vips().unpremultiply(resized.get(), straight.out(), nullptr) != 0)
        return vips_failure("The image cannot be resized.");
    // libvips rounds its output size itself; the edge pixels repeat where it came out short.
    if (vips().embed(straight.get(), exact.out(), 0, 0, int(width), int(height), "extend", VIPS_EXTEND_COPY, nullptr) !=
        0)
        return vips_failure("The image cannot be resized.");
    // The premultiplied steps work in floating point, so the result goes back to one byte a
    // channel before it is copied out.
    Image narrowed;
    if (vips().cast_uchar(exact.get(), narrowed.out(), nullptr) != 0)
        return vips_failure("The image cannot be resized.");
    return narrowed;
}

core::Result<RgbaImage> to_memory(const Image& rgba) {
    std::size_t size = 0;
    // libvips allocates this block and the caller owns it, hence the copy into the vector and then
    // g_free.
    void* bytes = vips().image_write_to_memory(rgba.get(), &size);
    if (!bytes) return vips_failure("The image cannot be decoded.");
    RgbaImage out;
    out.width = static_cast<std::uint32_t>(vips().image_get_width(rgba.get()));
    out.height = static_cast<std::uint32_t>(vips().image_get_height(rgba.get()));
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    out.pixels.assign(first, first + size);
    g_free(bytes);
    if (!is_complete_image(out)) return core::fail(ErrorCode::InvalidInput, "The image cannot be decoded.");
    return out;
}

core::Result<RgbaImage> fitted(Image loaded, std::uint32_t original_width, std::uint32_t original_height,
                               std::uint32_t edge) {
    TRY(auto rgba, as_rgba(std::move(loaded)));
    if (edge == 0) return to_memory(rgba);
    // A square image already at the wanted size skips the resample. The loaded width is tested
    // too, because a JPEG may have been shrunk while loading and then no longer match its stored
    // size.
    if (original_width == edge && original_height == edge && std::uint32_t(vips().image_get_width(rgba.get())) == edge)
        return to_memory(rgba);
    // The target comes from the stored size, not the loaded one, whose rounding could shift a
    // side. A 4000×3000 JPEG with edge 256 loads at 500×375 and is resampled to 256×192.
    const auto [width, height] = fitted_size(original_width, original_height, edge);
    TRY(auto resized, resampled(rgba, width, height));
    return to_memory(resized);
}

// The largest JPEG shrink on load that keeps both sides at least as large as wanted.
int jpeg_shrink(std::uint32_t width, std::uint32_t height, std::uint32_t wanted_width, std::uint32_t wanted_height) {
    // Doubles through 1, 2, 4 and 8 and stops before a side would fall below the wanted one, so
    // the resample only has to reduce. For 1600×1200 wanted at 256×192, a shrink of 4 gives
    // 400×300, while 8 would give a width of 200, so 4 is returned.
    int shrink = 1;
    while (shrink < kMaxJpegShrink && width / std::uint32_t(shrink * 2) >= wanted_width &&
           height / std::uint32_t(shrink * 2) >= wanted_height)
        shrink *= 2;
    return shrink;
}

}  // namespace

// Keeps the proportions and also enlarges: 100×50 with edge 200 becomes 200×100. A side that
// rounds to zero is raised to 1, as with 1000×1 and edge 100. Zero input returns early, before the
// divisions.
std::pair<std::uint32_t, std::uint32_t> fitted_size(std::uint32_t width, std::uint32_t height, std::uint32_t edge) {
    if (width == 0 || height == 0) return {1, 1};
    const double scale = std::min(double(edge) / width, double(edge) / height);
    const auto side = [scale](std::uint32_t length) {
        return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(length * scale)));
    };
    return {side(width), side(height)};
}

core::Result<RgbaImage> decode_image_file(const std::string& path, std::uint32_t edge) {
    static const std::shared_ptr<ops::FileSystem> files = ops::linux_file_system();
    auto bytes = power::read_whole_file(*files, path);
    if (!bytes) return core::fail(ErrorCode::InvalidInput, "The image cannot be opened.");
    return decode_image_bytes(*bytes, edge);
}

core::Result<RgbaImage> decode_image_bytes(std::string_view bytes, std::uint32_t edge) {
    const JpegShrink shrink = [edge](std::uint32_t width, std::uint32_t height) {
        // Zero asks for the full size. Without this line fitted_size would answer 1×1 and the JPEG
        // would load at its strongest shrink.
        if (edge == 0) return 1;
        const auto [wanted_width, wanted_height] = fitted_size(width, height, edge);
        return jpeg_shrink(width, height, wanted_width, wanted_height);
    };
    auto decoded = decode_strictly(bytes, kThumbnailLimits, shrink);
    if (!decoded)
        return core::fail(ErrorCode::InvalidInput, decoded.error().fault == ImageFault::too_large
                                                       ? "The image is too large."
                                                       : "The image cannot be decoded.");
    // A JPEG shrunk as it loads is fitted as the whole image it stores.
    return fitted(std::move(decoded->pixels), decoded->stored.width, decoded->stored.height, edge);
}

bool decodes_in_process(std::string_view bytes) { return !is_bmp(bytes); }

// Reads the size only and decodes no pixels, so bytes that pass here can still fail in
// decode_image_bytes.
core::Result<ImageHeader> probe_image_bytes(std::string_view bytes) {
    if (is_bmp(bytes)) {
        const auto header = read_bmp_header(bytes);
        if (!header) return core::fail(ErrorCode::InvalidInput, "The image cannot be decoded.");
        return ImageHeader{header->width, header->height};
    }
    const Image image = open_header(bytes);
    if (!image) return vips_failure("The image's header cannot be read.");
    return ImageHeader{static_cast<std::uint32_t>(vips().image_get_width(image.get())),
                       static_cast<std::uint32_t>(vips().image_get_height(image.get()))};
}

core::Result<RgbaImage> resize_exact(const RgbaImage& image, std::uint32_t width, std::uint32_t height) {
    if (!is_complete_image(image) || width == 0 || height == 0)
        return core::fail(ErrorCode::InvalidInput, "The image is incomplete.");
    // This path does not go through the decoder, so the library is started here before its first
    // call.
    start_vips();
    // libvips wraps these pixels without copying them, so the source image must stay alive and
    // unchanged until to_memory has run the pipeline.
    Image wrapped(vips().image_new_from_memory(image.pixels.data(), image.pixels.size(), int(image.width),
                                               int(image.height), 4, VIPS_FORMAT_UCHAR));
    if (!wrapped) return vips_failure("The image cannot be resized.");
    wrapped.get()->Type = VIPS_INTERPRETATION_sRGB;
    TRY(auto resized, resampled(wrapped, width, height));
    return to_memory(resized);
}

void blend_over(RgbaImage& canvas, const RgbaImage& tile, std::uint32_t x, std::uint32_t y) {
    // Must come before the subtractions below, which are unsigned and would wrap if the tile began
    // outside the canvas. A tile that overhangs the right or bottom edge is clipped.
    if (!is_complete_image(canvas) || !is_complete_image(tile) || x >= canvas.width || y >= canvas.height) return;
    const std::uint32_t columns = std::min(tile.width, canvas.width - x);
    const std::uint32_t rows = std::min(tile.height, canvas.height - y);
    for (std::uint32_t row = 0; row < rows; ++row) {
        for (std::uint32_t column = 0; column < columns; ++column) {
            const std::uint8_t* source = &tile.pixels[(std::size_t(row) * tile.width + column) * 4];
            std::uint8_t* target = &canvas.pixels[(std::size_t(y + row) * canvas.width + x + column) * 4];
            const double source_alpha = source[3] / 255.0;
            const double target_alpha = target[3] / 255.0;
            // Source-over blending with straight alpha. White at alpha 128 over opaque black gives
            // a full result alpha and a grey of 128.
            const double alpha = source_alpha + target_alpha * (1 - source_alpha);
            for (int channel = 0; channel < 3; ++channel) {
                // Dividing by the result's alpha turns the weighted sum back into a straight
                // colour. Where both pixels are fully transparent that would be a division by
                // zero, so black is written.
                const double mixed = alpha == 0 ? 0
                                                : (source[channel] * source_alpha +
                                                   target[channel] * target_alpha * (1 - source_alpha)) /
                                                      alpha;
                target[channel] = static_cast<std::uint8_t>(std::lround(mixed));
            }
            target[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    }
}

}  // namespace tervane::media
