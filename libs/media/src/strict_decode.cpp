/*
 * Decodes encoded image bytes into an in-memory libvips image, applying the size limits before any
 * pixel is decoded. decode_strictly tests GIF frames on the raw bytes, opens the header, bounds
 * the stored size, may reopen a JPEG at a reduced size, checks the memory budget and then pulls
 * the pixels through decode_in_this_thread. Failures come back as an ImageFailure with a fault and
 * a text, the text often being what libvips reported for the call that failed.
 */
#include "strict_decode.hpp"

#include <algorithm>

#include "gif_frames.hpp"

namespace tervane::media {
namespace {

constexpr int kStripRows = 64;

core::Unexpected<ImageFailure> failure(ImageFault fault, std::string text) {
    return core::unexpected(ImageFailure{fault, std::move(text)});
}

bool is_gif(std::string_view bytes) { return bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a"); }
// The start-of-image marker, followed by the 0xff that opens the next marker.
bool is_jpeg(std::string_view bytes) { return bytes.starts_with("\xff\xd8\xff"); }

// The first pixel of row `y` of a prepared region (the header's address macro, whose pixel size
// calls into libvips directly).
VipsPel* row_of(const VipsRegion* region, int y) {
    // Bytes per pixel: the size of one band times the number of bands.
    const auto pixel = static_cast<std::ptrdiff_t>(vips().format_sizeof(region->im->BandFmt)) * region->im->Bands;
    // The region's data begins at its valid rectangle, not at the image's origin. With a top of
    // 64, row 70 lies 6 lines in; going back by the left edge then gives column 0. The row must
    // lie inside the valid rectangle. The signed wide type keeps large offsets from overflowing an
    // int.
    return region->data + static_cast<std::ptrdiff_t>(y - region->valid.top) * region->bpl -
           static_cast<std::ptrdiff_t>(region->valid.left) * pixel;
}

// Every pixel into memory, strip after strip, in this thread (see the header).
core::Expected<Image, std::string> decode_in_this_thread(VipsImage* header) {
    // The pipeline call copies the header's dimensions and format to the new image, and the
    // prepare call then allocates memory from them, so their order matters.
    Image out(vips().image_new_memory());
    if (vips().image_pipelinev(out.get(), VIPS_DEMAND_STYLE_THINSTRIP, header, nullptr) != 0 ||
        vips().image_write_prepare(out.get()) != 0)
        return core::unexpected(take_vips_error());
    Ref<VipsRegion> region(vips().region_new(header));
    const int width = vips().image_get_width(header);
    const int height = vips().image_get_height(header);
    // Strips run from top to bottom, as the sequential access requested in open_header requires.
    // The last one may be shorter: 150 rows give strips of 64, 64 and 22.
    for (int top = 0; top < height; top += kStripRows) {
        VipsRect strip{0, top, width, std::min(kStripRows, height - top)};
        if (vips().region_prepare(region.get(), &strip) != 0) return core::unexpected(take_vips_error());
        for (int y = strip.top; y < strip.top + strip.height; ++y)
            if (vips().image_write_line(out.get(), y, row_of(region.get(), y)) != 0)
                return core::unexpected(take_vips_error());
    }
    return out;
}

}  // namespace

std::uint64_t bytes_per_band(const VipsImage* image) {
    return vips().format_sizeof(vips().image_get_format(const_cast<VipsImage*>(image)));
}

// libvips borrows the buffer without copying it, so the bytes must stay alive until the pixels
// have been decoded from the returned image.
Image open_header(std::string_view bytes, int shrink) {
    start_vips();
    // The shrink option is passed only when needed, because loaders such as the PNG one have no
    // such option and would fail on it. The final null ends the option list.
    if (shrink > 1)
        return Image(vips().image_new_from_buffer(bytes.data(), bytes.size(), "", "access", VIPS_ACCESS_SEQUENTIAL,
                                                  "fail_on", VIPS_FAIL_ON_ERROR, "shrink", shrink, nullptr));
    return Image(vips().image_new_from_buffer(bytes.data(), bytes.size(), "", "access", VIPS_ACCESS_SEQUENTIAL,
                                              "fail_on", VIPS_FAIL_ON_ERROR, nullptr));
}

std::optional<ImageFailure> beyond_limits(const DecodeLimits& limits, std::uint64_t width, std::uint64_t height,
                                          std::uint64_t bands, std::uint64_t band_bytes) {
    if (width * height > limits.max_pixels)
        return ImageFailure{ImageFault::too_large, "The image has too many pixels."};
    // Values equal to the limit pass. An image of 12000 × 12000 with four one-byte bands needs
    // 576,000,000 bytes, more than the 536,870,912 of 512 MiB.
    if (width * height * bands * band_bytes > limits.budget)
        return ImageFailure{ImageFault::decode, "Decoding the image needs more memory than the limit of 512 MiB."};
    return std::nullopt;
}

core::Expected<StrictImage, ImageFailure> decode_strictly(std::string_view bytes, const DecodeLimits& limits,
                                                          const JpegShrink& jpeg_shrink) {
    // Needs only the raw bytes, so it can run before libvips sees the file.
    if (is_gif(bytes) && !gif_frames_within_screen(bytes))
        return failure(ImageFault::decode, "A frame of the GIF lies outside its screen.");
    Image header = open_header(bytes, 1);
    if (!header) return failure(ImageFault::header, take_vips_error());
    const auto width = static_cast<std::uint32_t>(vips().image_get_width(header.get()));
    const auto height = static_cast<std::uint32_t>(vips().image_get_height(header.get()));
    // One factor is widened first, since 65536 × 65536 would wrap to 0 in 32 bits.
    if (width * std::uint64_t{height} > limits.max_pixels)
        return failure(ImageFault::too_large, "The image has too many pixels.");
    // Without a shrink function, or for anything but a JPEG, the factor is 1 and the header
    // already open is used.
    if (const int shrink = jpeg_shrink && is_jpeg(bytes) ? jpeg_shrink(width, height) : 1; shrink > 1) {
        header = open_header(bytes, shrink);
        if (!header) return failure(ImageFault::header, take_vips_error());
    }
    // Reads the sides from the current header: an 8000 × 6000 JPEG shrunk by 2 is charged for 4000
    // × 3000. The answer still reports the stored size kept in width and height.
    if (auto beyond = beyond_limits(limits, std::uint64_t(vips().image_get_width(header.get())),
                                    std::uint64_t(vips().image_get_height(header.get())),
                                    std::uint64_t(vips().image_get_bands(header.get())), bytes_per_band(header.get())))
        return core::unexpected(std::move(*beyond));
    auto decoded = decode_in_this_thread(header.get());
    if (!decoded) return failure(ImageFault::decode, std::move(decoded).error());
    return StrictImage{std::move(decoded).value(), ImageSize{width, height}};
}

}  // namespace tervane::media
