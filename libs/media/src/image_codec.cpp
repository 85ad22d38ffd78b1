/*
 * Recognises, decodes, transforms and encodes images, mostly through libvips, whose calls go by
 * way of vips(). decode_image turns bytes into a Picture, a shared handle on a libvips image. The
 * transforms leave their input as it is and return a Picture, and the encoders prepare a copy
 * before saving it. BMP takes a path of its own: its header is read here, while its pixels go
 * through the decode and encode functions of a ForeignCodec that the caller supplies.
 */
#include "tervane/media/image_codec.hpp"

#include "bmp_header.hpp"
#include "strict_decode.hpp"
#include "vips_session.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace tervane::media {
namespace {

// The bytes expected at a fixed offset from the start of the file.
struct Signature {
    std::size_t offset;
    std::string_view bytes;
};

// A format may have several rows in the table, one for each signature; its name serves the message
// for formats that cannot be read.
struct KnownFormat {
    std::string_view name;
    std::optional<ImageFormat> format;  // none: recognised, but no reader here
    std::array<Signature, 2> signature;
};

using namespace std::string_view_literals;

// The signatures that are recognised; the second part of a signature is empty when it has one.
constexpr KnownFormat kKnownFormats[] = {
    {"png", ImageFormat::png, {{{0, "\x89PNG\r\n\x1a\n"sv}, {0, ""sv}}}},
    {"jpeg", ImageFormat::jpeg, {{{0, "\xff\xd8\xff"sv}, {0, ""sv}}}},
    {"gif", ImageFormat::gif, {{{0, "GIF89a"sv}, {0, ""sv}}}},
    {"gif", ImageFormat::gif, {{{0, "GIF87a"sv}, {0, ""sv}}}},
    {"webp", ImageFormat::webp, {{{0, "RIFF"sv}, {8, "WEBP"sv}}}},
    {"tiff", ImageFormat::tiff, {{{0, "MM\x00\x2a"sv}, {0, ""sv}}}},
    {"tiff", ImageFormat::tiff, {{{0, "II\x2a\x00"sv}, {0, ""sv}}}},
    {"bmp", ImageFormat::bmp, {{{0, "BM"sv}, {0, ""sv}}}},
    {"ico", std::nullopt, {{{0, "\x00\x00\x01\x00"sv}, {0, ""sv}}}},
    {"dds", std::nullopt, {{{0, "DDS "sv}, {0, ""sv}}}},
    {"hdr", std::nullopt, {{{0, "#?RADIANCE"sv}, {0, ""sv}}}},
    {"avif", std::nullopt, {{{4, "ftypavif"sv}, {0, ""sv}}}},
    {"openexr", std::nullopt, {{{0, "\x76\x2f\x31\x01"sv}, {0, ""sv}}}},
    {"qoi", std::nullopt, {{{0, "qoif"sv}, {0, ""sv}}}},
    {"farbfeld", std::nullopt, {{{0, "farbfeld"sv}, {0, ""sv}}}},
};

// An empty part at offset 0 matches any input, which is how formats with one signature pass the
// second test. The length is compared first, so short input simply fails to match.
bool matches(std::string_view bytes, const Signature& part) {
    return bytes.size() >= part.offset + part.bytes.size() &&
           bytes.substr(part.offset, part.bytes.size()) == part.bytes;
}

// This family is told by a digit, "P1" to "P7", which is a range the signature table cannot
// express.
bool is_pnm(std::string_view bytes) {
    return bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7';
}

core::Unexpected<ImageFailure> failure(ImageFault fault, std::string text) {
    return core::unexpected(ImageFailure{fault, std::move(text)});
}

// Takes the text of the libvips error, so it belongs straight after the failed call, before
// another call can add to that text.
core::Unexpected<std::string> vips_refusal() { return core::unexpected(take_vips_error()); }

// Takes the result of a libvips call that may have failed: an empty image becomes the error, and
// otherwise its reference moves on into the Picture.
PictureResult adopted(Image image) {
    if (!image) return vips_refusal();
    return Picture::adopt(image.release());
}

// 8-bit sRGB bands of the image, its alpha (if any) kept as the last band.
core::Expected<Image, std::string> srgb_bytes(VipsImage* in) {
    Image srgb;
    // The colour conversion has to come before the cast: it brings the values into the sRGB range,
    // where a 16-bit image cast directly would have its values above 255 clipped.
    if (vips().colourspace(in, srgb.out(), VIPS_INTERPRETATION_sRGB, nullptr) != 0) return vips_refusal();
    Image narrowed;
    if (vips().cast_uchar(srgb.get(), narrowed.out(), nullptr) != 0) return vips_refusal();
    return narrowed;
}

// Brings an image to the wanted number of bands. Surplus bands are cut from the end, so alpha goes
// first and is not blended in. Widening adds a single band of 255, which turns 3 bands into 4 with
// an opaque alpha; it covers a gap of one band only, and the callers run srgb_bytes before it.
core::Expected<Image, std::string> with_bands(Image image, int bands) {
    const int have = vips().image_get_bands(image.get());
    if (have == bands) return image;
    Image changed;
    if (have > bands) {
        if (vips().extract_band(image.get(), changed.out(), 0, "n", bands, nullptr) != 0) return vips_refusal();
    } else if (vips().bandjoin_const1(image.get(), changed.out(), 255, nullptr) != 0) {
        return vips_refusal();
    }
    return changed;
}

std::uint32_t le32(std::string_view bytes, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(bytes[at])) |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

void put_le32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(char((value >> shift) & 0xff));
}

// The simple container of the file's one VP8L chunk: libvips adds a VP8X chunk (for the alpha
// flag) that the plain lossless file does without.
core::Expected<std::string, std::string> plain_lossless_container(const std::string& webp) {
    // Chunks start after the 12 bytes of "RIFF", size and "WEBP". The loop condition guarantees a
    // full 8-byte chunk header, so the subtraction below cannot wrap.
    for (std::size_t at = 12; at + 8 <= webp.size();) {
        const std::uint32_t length = le32(webp, at + 4);
        // A chunk that claims more than is left ends the search, and the result is the error at
        // the bottom.
        if (length > webp.size() - at - 8) break;
        if (std::string_view(webp).substr(at, 4) == "VP8L") {
            std::string out = "RIFF";
            // The RIFF size counts what follows it: 4 bytes for "WEBP", 8 for the chunk header,
            // the data and its pad byte. Data of 5 bytes gives 12 + 5 + 1 = 18, in a file of 26
            // bytes.
            put_le32(out, 12 + length + (length & 1));
            out += "WEBPVP8L";
            put_le32(out, length);
            out.append(webp, at + 8, length);
            if (length & 1) out.push_back('\0');
            return out;
        }
        // Chunks begin at even offsets, so an odd length is followed by a pad byte that its length
        // field does not count.
        at += 8 + length + (length & 1);
    }
    return core::unexpected(std::string("The WebP encoder wrote no VP8L chunk."));
}

// The image as a saver takes it: with its metadata (its orientation now 1, the pixels being
// upright) or without any.
core::Expected<Image, std::string> for_saving(VipsImage* image, KeepMetadata keep) {
    Image copy;
    // Metadata is changed on this copy because the image may be shared by several Picture handles.
    // The copy shares the pixels and costs little.
    if (vips().copy(image, copy.out(), nullptr) != 0) return vips_refusal();
    if (keep == KeepMetadata::upright) {
        // A viewer would turn the upright pixels a second time if the old orientation value
        // stayed.
        vips().image_set_int(copy.get(), VIPS_META_ORIENTATION, 1);
    } else {
        for (const char* field : {VIPS_META_EXIF_NAME, VIPS_META_XMP_NAME, VIPS_META_ICC_NAME, VIPS_META_IPTC_NAME,
                                  VIPS_META_PHOTOSHOP_NAME, VIPS_META_ORIENTATION})
            (void)vips().image_remove(copy.get(), field);
    }
    return copy;
}

gboolean strip_of(KeepMetadata keep) { return keep == KeepMetadata::none ? TRUE : FALSE; }

// The checks run from cheap to costly: header, limits, presence of a reader, completeness of the
// data. The reader is called only after all of them, so it never gets a file whose declared size
// exceeds the limits.
core::Expected<Picture, ImageFailure> decode_bmp(std::string_view bytes, const ForeignCodec& codec) {
    auto header = read_bmp_header(bytes);
    if (!header) return failure(ImageFault::header, std::move(header).error());
    if (auto beyond = beyond_limits(kCodecLimits, header->width, header->height, std::uint64_t(header->bands()), 1))
        return core::unexpected(std::move(*beyond));
    if (!codec.decode) return failure(ImageFault::header, "BMP images have no reader here.");
    if (!bmp_pixels_complete(bytes, *header))
        return failure(ImageFault::decode, "The BMP file ends before its pixels.");
    auto rows = codec.decode(bytes, ImageSize{header->width, header->height});
    if (!rows) return failure(ImageFault::decode, std::move(rows).error());
    // The supplied reader has to agree with the header, and its buffer must match its own sides
    // exactly: 2 by 2 pixels with 3 channels are 12 bytes. libvips is then given that memory with
    // those sides.
    if (rows->width != header->width || rows->height != header->height || rows->channels < 3 || rows->channels > 4 ||
        rows->bytes.size() != std::size_t{rows->width} * rows->height * std::size_t(rows->channels))
        return failure(ImageFault::decode, "The BMP reader gave pixels of another size.");
    // The steps above need no libvips, so it is started only here, ahead of the first call.
    start_vips();
    // The pixels are copied, so `rows` may go away when the function returns.
    VipsImage* image = vips().image_new_from_memory_copy(rows->bytes.data(), rows->bytes.size(), int(rows->width),
                                                         int(rows->height), rows->channels, VIPS_FORMAT_UCHAR);
    if (!image) return failure(ImageFault::decode, take_vips_error());
    // Raw memory says nothing about colour, and later conversions such as the one in srgb_bytes go
    // by this mark.
    image->Type = VIPS_INTERPRETATION_sRGB;
    return Picture::adopt(image);
}

// 8-bit RGB rows for the BMP writer; transparent pixels are refused rather than lost.
core::Expected<core::PixelRows, std::string> bmp_rows(VipsImage* in) {
    // Converting first means that alpha is on the 0 to 255 scale when it is compared below,
    // whatever the depth of the source.
    auto srgb = srgb_bytes(in);
    if (!srgb) return core::unexpected(std::move(srgb).error());
    if (vips().image_hasalpha(srgb->get())) {
        Image alpha;
        double lowest = 0;
        if (vips().extract_band(srgb->get(), alpha.out(), vips().image_get_bands(srgb->get()) - 1, nullptr) != 0 ||
            vips().min(alpha.get(), &lowest, nullptr) != 0)
            return vips_refusal();
        // The lowest value of the last band decides: a single pixel at 254 refuses the whole
        // image, while an alpha of 255 throughout loses nothing when it is cut off.
        if (lowest < 255) return core::unexpected(std::string("The BMP writer cannot keep transparent pixels."));
    }
    auto rgb = with_bands(std::move(*srgb), 3);
    if (!rgb) return core::unexpected(std::move(rgb).error());
    std::size_t size = 0;
    void* memory = vips().image_write_to_memory(rgb->get(), &size);
    if (!memory) return vips_refusal();
    core::PixelRows rows{static_cast<std::uint32_t>(vips().image_get_width(rgb->get())),
                         static_cast<std::uint32_t>(vips().image_get_height(rgb->get())), 3,
                         std::string(static_cast<const char*>(memory), size)};
    // libvips allocates this buffer with GLib, so g_free has to release it; the rows hold their
    // own copy by now.
    g_free(memory);
    return rows;
}

// The common end of the savers. On success it copies the buffer into a string and frees the
// original; on failure the buffer is not touched and the libvips error is returned.
core::Expected<std::string, std::string> saved(int status, void* buffer, std::size_t size) {
    if (status != 0) return vips_refusal();
    std::string bytes(static_cast<const char*>(buffer), size);
    g_free(buffer);
    return bytes;
}

}  // namespace

std::string_view image_format_name(ImageFormat format) {
    switch (format) {
        case ImageFormat::png: return "png";
        case ImageFormat::jpeg: return "jpeg";
        case ImageFormat::gif: return "gif";
        case ImageFormat::webp: return "webp";
        case ImageFormat::tiff: return "tiff";
        case ImageFormat::bmp: return "bmp";
    }
    // Reached only for a value outside the enumeration.
    return "png";
}

core::Expected<ImageFormat, std::string> recognise_image_format(std::string_view bytes) {
    for (const KnownFormat& known : kKnownFormats) {
        // Both parts have to match. "RIFF" alone is not enough for WebP, because WAV files start
        // with it too; "WEBP" at offset 8 settles it.
        if (!matches(bytes, known.signature[0]) || !matches(bytes, known.signature[1])) continue;
        if (known.format) return *known.format;
        // A known format without a reader is named in the message, while unknown bytes get the
        // general one at the end.
        return core::unexpected("The image format " + std::string(known.name) + " has no reader.");
    }
    if (is_pnm(bytes)) return core::unexpected(std::string("The image format pnm has no reader."));
    return core::unexpected(std::string("The image format could not be determined."));
}

// Takes over the caller's reference without adding one, so the caller must not release it again.
// Copies of the Picture share the image, and the last one to go drops the reference.
Picture Picture::adopt(void* image) {
    Picture picture;
    picture.image_ = std::shared_ptr<void>(image, [](void* held) { g_object_unref(held); });
    return picture;
}

std::uint32_t Picture::width() const {
    return static_cast<std::uint32_t>(vips().image_get_width(static_cast<VipsImage*>(image_.get())));
}
std::uint32_t Picture::height() const {
    return static_cast<std::uint32_t>(vips().image_get_height(static_cast<VipsImage*>(image_.get())));
}
int Picture::bands() const { return vips().image_get_bands(static_cast<VipsImage*>(image_.get())); }
int Picture::band_bits() const { return static_cast<int>(bytes_per_band(static_cast<VipsImage*>(image_.get())) * 8); }
bool Picture::has_alpha() const { return vips().image_hasalpha(static_cast<VipsImage*>(image_.get())) != 0; }

// Gives the size without decoding pixels. For BMP no size limit is applied here; that happens in
// decode_bmp.
core::Expected<ImageSize, ImageFailure> read_image_size(std::string_view bytes, ImageFormat format) {
    if (format == ImageFormat::bmp) {
        auto header = read_bmp_header(bytes);
        if (!header) return failure(ImageFault::header, std::move(header).error());
        return ImageSize{header->width, header->height};
    }
    const Image header = open_header(bytes);
    if (!header) return failure(ImageFault::header, take_vips_error());
    return ImageSize{static_cast<std::uint32_t>(vips().image_get_width(header.get())),
                     static_cast<std::uint32_t>(vips().image_get_height(header.get()))};
}

core::Expected<Picture, ImageFailure> decode_image(std::string_view bytes, ImageFormat format,
                                                   const ForeignCodec& bmp) {
    // The format only chooses between the two paths: for the others, decode_strictly gets the
    // bytes and the limits but not the format.
    if (format == ImageFormat::bmp) return decode_bmp(bytes, bmp);
    auto decoded = decode_strictly(bytes, kCodecLimits);
    if (!decoded) return core::unexpected(std::move(decoded).error());
    return Picture::adopt(decoded->pixels.release());
}

PictureResult crop_picture(const Picture& picture, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                           std::uint32_t height) {
    Image out;
    // libvips refuses an area that reaches outside the picture, so no bounds check is made here.
    if (vips().extract_area(vips_of(picture), out.out(), int(x), int(y), int(width), int(height), nullptr) != 0)
        return vips_refusal();
    // libvips works lazily, so the copy to memory is what computes the pixels. An error shows up
    // here and not at some later use, and the result no longer needs the chain of steps behind it.
    return adopted(Image(vips().image_copy_memory(out.get())));
}

PictureResult turn_picture(const Picture& picture, int quarter_turns) {
    constexpr VipsAngle kAngles[] = {VIPS_ANGLE_D0, VIPS_ANGLE_D90, VIPS_ANGLE_D180, VIPS_ANGLE_D270};
    // The remainder of a negative number is negative in C++, hence the added 4: -1 becomes 3, a
    // turn of 270 degrees, and 5 becomes 1.
    const int turns = ((quarter_turns % 4) + 4) % 4;
    // No turn returns the same picture, sharing its image rather than copying it.
    if (turns == 0) return picture;
    Image out;
    if (vips().rot(vips_of(picture), out.out(), kAngles[turns], nullptr) != 0) return vips_refusal();
    return adopted(Image(vips().image_copy_memory(out.get())));
}

PictureResult mirror_picture(const Picture& picture, bool left_to_right) {
    Image out;
    // Horizontal swaps left and right; vertical swaps top and bottom.
    if (vips().flip(vips_of(picture), out.out(), left_to_right ? VIPS_DIRECTION_HORIZONTAL : VIPS_DIRECTION_VERTICAL,
                    nullptr) != 0)
        return vips_refusal();
    return adopted(Image(vips().image_copy_memory(out.get())));
}

// The order matters. A quarter turn clockwise takes (x, y) to (height - 1 - y, x), and the mirror
// then gives (y, x), a swap of rows and columns; three quarter turns give the swap along the other
// diagonal.
static PictureResult turned_then_mirrored(const Picture& picture, int quarter_turns) {
    auto turned = turn_picture(picture, quarter_turns);
    if (!turned) return turned;
    return mirror_picture(*turned, true);
}

// Undoes an EXIF orientation: the value 6, for example, needs one quarter turn clockwise. Values 5
// to 8 exchange width and height. The value 1 and anything outside 2 to 8 leave the picture as it
// is. The metadata is not changed here; for_saving sets the orientation to 1.
PictureResult upright_picture(const Picture& picture, std::uint32_t orientation) {
    switch (orientation) {
        case 2: return mirror_picture(picture, true);
        case 3: return turn_picture(picture, 2);
        case 4: return mirror_picture(picture, false);
        case 5: return turned_then_mirrored(picture, 1);
        case 6: return turn_picture(picture, 1);
        case 7: return turned_then_mirrored(picture, 3);
        case 8: return turn_picture(picture, 3);
        default: return picture;
    }
}

PictureResult resize_picture(const Picture& picture, std::uint32_t width, std::uint32_t height) {
    if (width == picture.width() && height == picture.height()) return picture;
    // Each side has its own scale, so the proportions may change: 300 by 200 to 100 by 100 uses a
    // third across and a half down.
    const double hscale = double(width) / picture.width();
    const double vscale = double(height) / picture.height();
    // Gap 0: no box shrink before the kernel, so the linear kernel alone decides each pixel.
    Image resized;
    if (vips().resize(vips_of(picture), resized.out(), hscale, "vscale", vscale, "kernel", VIPS_KERNEL_LINEAR, "gap",
                      0.0, nullptr) != 0)
        return vips_refusal();
    // libvips rounds the output size itself; an edge one pixel short repeats, one over is cut.
    Image exact;
    // The picture stays at the top left corner, so a correction touches only the right and bottom
    // edges.
    if (vips().embed(resized.get(), exact.out(), 0, 0, int(width), int(height), "extend", VIPS_EXTEND_COPY, nullptr) !=
        0)
        return vips_refusal();
    // The callers get exactly the sides they asked for, already computed in memory.
    return adopted(Image(vips().image_copy_memory(exact.get())));
}

// Blends by alpha, where with_bands would just cut it off: a fully transparent pixel becomes white
// whatever colour it hides, and an opaque one keeps its colour. The result has 3 bands of 8 bits.
PictureResult flatten_onto_white(const Picture& picture) {
    auto srgb = srgb_bytes(vips_of(picture));
    if (!srgb) return core::unexpected(std::move(srgb).error());
    Image flat;
    if (vips().image_hasalpha(srgb->get())) {
        // The background has one value for each colour band, on the 0 to 255 scale that srgb_bytes
        // has brought the image to.
        if (vips().flatten(srgb->get(), flat.out(), "background", vips().array_double_newv(3, 255.0, 255.0, 255.0),
                           nullptr) != 0)
            return vips_refusal();
    } else {
        flat = std::move(*srgb);
    }
    auto rgb = with_bands(std::move(flat), 3);
    if (!rgb) return core::unexpected(std::move(rgb).error());
    Image narrowed;
    if (vips().cast_uchar(rgb->get(), narrowed.out(), nullptr) != 0) return vips_refusal();
    return adopted(Image(vips().image_copy_memory(narrowed.get())));
}

// JPEG holds no alpha, so that band is dropped without blending, and the colours under transparent
// pixels come to light. flatten_onto_white is the step that blends them.
core::Expected<std::string, std::string> encode_jpeg(const Picture& picture, int quality, KeepMetadata keep) {
    auto srgb = srgb_bytes(vips_of(picture));
    if (!srgb) return core::unexpected(std::move(srgb).error());
    auto rgb = with_bands(std::move(*srgb), 3);
    if (!rgb) return core::unexpected(std::move(rgb).error());
    // Metadata is prepared last, on the very image that is saved.
    auto ready = for_saving(rgb->get(), keep);
    if (!ready) return core::unexpected(std::move(ready).error());
    void* buffer = nullptr;
    std::size_t size = 0;
    const int status = vips().jpegsave_buffer(ready->get(), &buffer, &size, "Q", quality, "strip", strip_of(keep),
                                              "interlace", FALSE, nullptr);
    return saved(status, buffer, size);
}

core::Expected<std::string, std::string> encode_webp_lossless(const Picture& picture, KeepMetadata keep) {
    auto srgb = srgb_bytes(vips_of(picture));
    if (!srgb) return core::unexpected(std::move(srgb).error());
    // The saver gets four bands even for an opaque picture, whose added alpha is 255 throughout.
    auto rgba = with_bands(std::move(*srgb), 4);
    if (!rgba) return core::unexpected(std::move(rgba).error());
    auto ready = for_saving(rgba->get(), keep);
    if (!ready) return core::unexpected(std::move(ready).error());
    void* buffer = nullptr;
    std::size_t size = 0;
    const int status = vips().webpsave_buffer(ready->get(), &buffer, &size, "lossless", TRUE, "strip", strip_of(keep),
                                              nullptr);
    auto bytes = saved(status, buffer, size);
    // Kept metadata lives in chunks of its own, which the plain container would drop, so the file
    // is rebuilt only when no metadata is wanted.
    if (!bytes || keep == KeepMetadata::upright) return bytes;
    return plain_lossless_container(std::move(bytes).value());
}

// Writes the picture in the named format. JPEG, WebP and BMP go through their own conversions to
// 8-bit sRGB; PNG, TIFF and GIF are given to their savers in the bands and depth they have.
core::Expected<std::string, std::string> encode_in_layout(const Picture& picture, ImageFormat format, KeepMetadata keep,
                                                          const ForeignCodec& bmp) {
    if (format == ImageFormat::jpeg) return encode_jpeg(picture, 90, keep);
    if (format == ImageFormat::webp) return encode_webp_lossless(picture, keep);
    if (format == ImageFormat::bmp) {
        // The writer is optional, so its absence is reported before any pixels are converted.
        // `keep` has no effect on this path.
        if (!bmp.encode) return core::unexpected(std::string("No BMP writer is available."));
        auto rows = bmp_rows(vips_of(picture));
        if (!rows) return core::unexpected(std::move(rows).error());
        return bmp.encode(*rows);
    }
    auto ready = for_saving(vips_of(picture), keep);
    if (!ready) return core::unexpected(std::move(ready).error());
    void* buffer = nullptr;
    std::size_t size = 0;
    const gboolean strip = strip_of(keep);
    // Stays at -1 when none of the three formats below matches, so `saved` reports a failure and
    // never reads the null buffer.
    int status = -1;
    if (format == ImageFormat::png)
        status = vips().pngsave_buffer(ready->get(), &buffer, &size, "strip", strip, nullptr);
    if (format == ImageFormat::tiff)
        status = vips().tiffsave_buffer(ready->get(), &buffer, &size, "strip", strip, nullptr);
    if (format == ImageFormat::gif)
        status = vips().gifsave_buffer(ready->get(), &buffer, &size, "strip", strip, nullptr);
    return saved(status, buffer, size);
}

}  // namespace tervane::media
