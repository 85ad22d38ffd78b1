/*
 * Edits an image file by crop, turn and resize, or saves image data sent as Base64 text, and holds
 * the rules for formats, target sizes and paths that these two need. Both entry points check the
 * request, decode, encode the whole result in memory, settle the output path and only then write
 * it. A failure before that last step therefore leaves the target file alone. The write also
 * yields the undo id that goes into the result. No state is kept between calls: the file system
 * comes in with the undo store, and the BMP codec is handed down to each decode and encode.
 */
#include "tervane/media/image_tools.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "tervane/core/file_names.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/media/tiff_layout.hpp"

namespace tervane::core::json {
// Explicit instantiations, which compile the codecs' template members for these types in this
// unit.
template struct Codec<media::ResizeSpec>;
template struct Codec<media::CropSpec>;
template struct Codec<media::ImageTransformRequest>;
template struct Codec<media::SaveImageDataRequest>;
template struct Codec<media::ConvertImageRequest>;
template struct Codec<media::ConvertImageResult>;
template struct Codec<media::CreatePdfRequest>;
template struct Codec<media::CreatePdfResult>;
}  // namespace tervane::core::json

namespace tervane::media {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

constexpr std::string_view kTooLarge = "This image is too large to process safely.";

// The message is the fixed text, and the cause from the codec or parser goes into the detail.
core::Unexpected<core::TervaneError> fail_with(ErrorCode code, std::string_view message, std::string detail) {
    core::TervaneError error = core::new_tervane_error(code, message);
    error.detail = std::move(detail);
    return core::fail(std::move(error));
}

core::TervaneError decode_error(std::string detail) {
    core::TervaneError error = core::new_tervane_error(ErrorCode::InvalidInput, "The image could not be decoded.");
    error.detail = std::move(detail);
    return error;
}

// Converting a double outside the range of the integer type is undefined, so the value is bounded
// first. 0.4 rounds to 0 and becomes 1, and 5e9 becomes the largest 32-bit value, for
// resize_target's limits to judge.
std::uint32_t rounded_side(double value) {
    const double rounded = std::round(value);
    // Written as a negated test so that NaN, for which each comparison is false, also ends up as
    // 1.
    if (!(rounded > 0)) return 1;
    if (rounded >= double(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(rounded));
}

// Gives a usable name in each case, as the fallback also replaces an empty stem.
std::string leaf_stem(const fs::path& path, std::string_view fallback) {
    if (!path.has_filename()) return std::string(fallback);
    std::string stem = core::split_name_extension(core::utf8_lossy(path.filename().native())).first;
    return stem.empty() ? std::string(fallback) : stem;
}

fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// The standard alphabet only: the "-" and "_" of the URL variant give -1, and so does "=", which
// the decoder has to handle before it calls this.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decoded from its header through crop, turn and resize, in that order.
core::Result<Picture> transformed(const ImageTransformRequest& request, std::string_view bytes,
                                  const ForeignCodec& bmp) {
    // The bytes decide the format, so a file with the wrong extension is still read as what it is.
    auto format = recognise_image_format(bytes);
    if (!format) return core::fail(decode_error(format.error()));
    if (*format == ImageFormat::tiff && is_subsampled_ycbcr_tiff(bytes))
        return core::fail(ErrorCode::ProviderUnsupported, kSubsampledTiffUnsupported);
    auto decoded = decode_image(bytes, *format, bmp);
    if (!decoded) {
        if (decoded.error().fault == ImageFault::too_large) return core::fail(ErrorCode::InvalidInput, kTooLarge);
        return core::fail(decode_error(decoded.error().text));
    }
    Picture picture = std::move(decoded).value();
    if (request.crop) {
        const CropSpec& crop = *request.crop;
        if (crop.width == 0 || crop.height == 0)
            return core::fail(ErrorCode::InvalidInput, "Crop size must be greater than zero.");
        // Once the corner is known to lie inside, the subtractions below cannot wrap. An area that
        // overhangs is clipped: x = 80 and width = 50 on a picture 100 wide cuts 20 columns.
        if (crop.x >= picture.width() || crop.y >= picture.height())
            return core::fail(ErrorCode::InvalidInput, "The crop area is outside the image bounds.");
        auto cut = crop_picture(picture, crop.x, crop.y, std::min(crop.width, picture.width() - crop.x),
                                std::min(crop.height, picture.height() - crop.y));
        if (!cut) return core::fail(decode_error(cut.error()));
        picture = std::move(cut).value();
    }
    // Brings each angle into 0 to 359: -90 becomes 270 and 450 becomes 90. The inner remainder
    // comes first so that adding 360 cannot overflow.
    const int degrees = ((request.rotate % 360) + 360) % 360;
    if (degrees % 90 != 0)
        return core::fail(ErrorCode::InvalidInput,
                          fmt::format("Rotation must be 0, 90, 180 or 270 degrees (got {}).", degrees));
    // The turn is counted in quarters, so 270 degrees is passed as 3.
    auto turned = turn_picture(picture, degrees / 90);
    if (!turned) return core::fail(decode_error(turned.error()));
    picture = std::move(turned).value();
    if (request.resize) {
        // Uses the sides after crop and turn. A 400×300 picture turned by 90 degrees is 300×400,
        // so a requested width of 150 gives 150×200.
        TRY(const auto target, resize_target(*request.resize, picture.width(), picture.height()));
        // The resized image is held in memory too, so its bytes stay within the decode budget.
        if (std::uint64_t(target.first) * target.second * std::uint64_t(picture.bands()) *
                std::uint64_t(picture.band_bits() / 8) >
            kImageDecodeBudget)
            return core::fail(ErrorCode::InvalidInput, "The requested resize dimensions are too large.");
        auto resized = resize_picture(picture, target.first, target.second);
        if (!resized) return core::fail(decode_error(resized.error()));
        picture = std::move(resized).value();
    }
    return picture;
}

}  // namespace

// The switch has no default, so compilers can warn when a format is added without a case. The last
// return covers a value outside the enumeration.
std::string_view image_format_extension(ImageFormat format) {
    switch (format) {
        case ImageFormat::png: return "png";
        case ImageFormat::jpeg: return "jpg";
        case ImageFormat::gif: return "gif";
        case ImageFormat::webp: return "webp";
        case ImageFormat::tiff: return "tiff";
        case ImageFormat::bmp: return "bmp";
    }
    return "png";
}

// GIF, TIFF and BMP cannot be asked for by name. They come out only through the fallback, when the
// text is empty or "preserve" and the input had that format.
core::Result<ImageFormat> choose_image_output_format(std::string_view text, ImageFormat fallback) {
    const std::string word = core::ascii_lower(core::trim_blanks(text));
    if (word.empty() || word == "preserve") return fallback;
    if (word == "png") return ImageFormat::png;
    if (word == "jpg" || word == "jpeg") return ImageFormat::jpeg;
    if (word == "webp") return ImageFormat::webp;
    return core::fail(ErrorCode::InvalidInput,
                      fmt::format("Unsupported image format '{}'. Use png, jpeg or webp.", word));
}

// Only JPEG uses the quality, which is 90 when missing and held between 1 and 100. WebP is written
// lossless, and the remaining formats go through the layout encoder with no metadata kept.
core::Result<std::string> encode_image_bytes(const Picture& picture, ImageFormat format,
                                             std::optional<std::uint8_t> quality, const ForeignCodec& bmp) {
    if (format == ImageFormat::jpeg) {
        const int q = std::clamp<int>(quality.value_or(90), 1, 100);
        auto bytes = encode_jpeg(picture, q);
        if (!bytes) return fail_with(ErrorCode::Internal, "Could not encode JPEG.", bytes.error());
        return std::move(bytes).value();
    }
    if (format == ImageFormat::webp) {
        auto bytes = encode_webp_lossless(picture);
        if (!bytes) return fail_with(ErrorCode::Internal, "Could not encode WebP.", bytes.error());
        return std::move(bytes).value();
    }
    auto bytes = encode_in_layout(picture, format, KeepMetadata::none, bmp);
    if (!bytes) return fail_with(ErrorCode::Internal, "Could not encode image.", bytes.error());
    return std::move(bytes).value();
}

// Looks at the name alone and never opens the file. Only the text after the last dot counts, in
// either case, so "photo.png.txt" gives no format, while a file named just ".png" counts as PNG.
std::optional<ImageFormat> image_format_from_path(std::string_view path) {
    const fs::path file{std::string(path)};
    if (!file.has_filename()) return std::nullopt;
    const std::string name = core::utf8_lossy(file.filename().native());
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    const std::string extension = core::ascii_lower(std::string_view(name).substr(dot + 1));
    if (extension == "png") return ImageFormat::png;
    if (extension == "jpg" || extension == "jpeg") return ImageFormat::jpeg;
    if (extension == "gif") return ImageFormat::gif;
    if (extension == "webp") return ImageFormat::webp;
    if (extension == "tif" || extension == "tiff") return ImageFormat::tiff;
    if (extension == "bmp") return ImageFormat::bmp;
    return std::nullopt;
}

// A side of zero means the same as a missing one, and with neither side given the size stays as it
// is. The width and height passed in are divisors, so they must not be zero.
core::Result<std::pair<std::uint32_t, std::uint32_t>> resize_target(const ResizeSpec& spec, std::uint32_t width,
                                                                    std::uint32_t height) {
    const std::uint32_t w = spec.width.value_or(0);
    const std::uint32_t h = spec.height.value_or(0);
    std::pair<std::uint32_t, std::uint32_t> target{width, height};
    if (w != 0 && h != 0 && spec.mode == "fill") {
        // "fill" takes both sides as given and may distort the picture. Any other mode keeps the
        // proportions.
        target = {w, h};
    } else if (w != 0 && h != 0) {
        // The smaller ratio makes both sides fit: 4000×3000 within 800×800 gives a scale of 0.2
        // and so 800×600. A ratio above 1 enlarges.
        const double s = std::min(double(w) / width, double(h) / height);
        target = {rounded_side(width * s), rounded_side(height * s)};
    } else if (w != 0) {
        // The missing side follows the proportions: 4000×3000 at width 1000 gives 750. The product
        // is taken in double, as it could overflow 32 bits.
        target = {w, rounded_side(double(height) * w / width)};
    } else if (h != 0) {
        target = {rounded_side(double(width) * h / height), h};
    }
    // Applies to an unchanged size too. The sides are multiplied in 64 bits, so a huge request
    // cannot wrap round to a small pixel count.
    if (target.first > kMaxResizeSide || target.second > kMaxResizeSide ||
        std::uint64_t(target.first) * target.second > kMaxImagePixels)
        return core::fail(ErrorCode::InvalidInput, "The requested resize dimensions are too large.");
    return target;
}

// Accepts one exact spelling for each byte sequence: full groups of four, no blanks or line breaks
// inside, and padding only at the very end. Empty text decodes to an empty string.
core::Expected<std::string, std::string> decode_base64_strict(std::string_view text) {
    if (text.size() % 4 != 0)
        return core::unexpected(fmt::format("Invalid input length {}: Base64 text comes in groups of 4", text.size()));
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t at = 0; at < text.size(); at += 4) {
        const bool last = at + 4 == text.size();
        int values[4] = {0, 0, 0, 0};
        int padding = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const char c = text[at + i];
            // "=" counts as padding only as the third or fourth symbol of the last group. Anywhere
            // else it falls through to sextet, which rejects it.
            if (c == '=' && last && i >= 2) {
                ++padding;
                continue;
            }
            values[i] = sextet(c);
            // Once padding has begun only more padding may follow, so "TQ=A" fails at its last
            // symbol.
            if (padding > 0 || values[i] < 0)
                return core::unexpected(
                    fmt::format("Invalid symbol {}, offset {}.", int(static_cast<unsigned char>(c)), at + i));
        }
        // Four 6-bit values make 24 bits, and padding adds zeros. "TWE=" holds 19, 22 and 4, which
        // give 0x4D6100, and with one padding symbol the first two bytes, "Ma", are written.
        const std::uint32_t group = (std::uint32_t(values[0]) << 18) | (std::uint32_t(values[1]) << 12) |
                                    (std::uint32_t(values[2]) << 6) | std::uint32_t(values[3]);
        // The bits that padding leaves unused must be zero. "TQ==" gives 0x4D0000 and decodes to
        // "M", but "TR==" gives 0x4D1000 and is refused, as it would otherwise be a second
        // spelling of the same byte. The error points at the last symbol before the padding.
        if ((padding == 2 && (group & 0xFFFF) != 0) || (padding == 1 && (group & 0xFF) != 0))
            return core::unexpected(fmt::format("Invalid last symbol {}, offset {}.",
                                                int(static_cast<unsigned char>(text[at + 3 - padding])),
                                                at + 3 - padding));
        out.push_back(char(group >> 16));
        if (padding < 2) out.push_back(char((group >> 8) & 0xFF));
        if (padding < 1) out.push_back(char(group & 0xFF));
    }
    return out;
}

core::Result<MediaToolResult> transform_image(const power::UndoStore& store, const ImageTransformRequest& request,
                                              const ForeignCodec& bmp) {
    const std::string_view input_text = core::trim_blanks(request.input_path);
    if (input_text.empty()) return core::fail(ErrorCode::InvalidInput, "Choose an image to edit.");
    TRY(const OutputMode mode, read_output_mode(request.mode));
    const fs::path input{std::string(input_text)};
    TRY(const ops::ItemInfo info, check_tool_input(store.file_system, input));
    // Checked against the file's size before the read, so an oversized file is never brought into
    // memory.
    if (info.size > kMaxQuickInputBytes) return core::fail(ErrorCode::InvalidInput, kTooLarge);
    TRY(const std::string bytes, power::read_whole_file(store.file_system, input));
    TRY(const Picture picture, transformed(request, bytes, bmp));
    // Can be dereferenced without a check because transformed has already recognised these same
    // bytes, or the function would have returned above. This line must stay after that call.
    const ImageFormat input_format = *recognise_image_format(bytes);
    TRY(const ImageFormat format, choose_image_output_format(request.format, input_format));
    // Encoding comes before the output path is chosen, so a picture that cannot be encoded never
    // reaches the write.
    TRY(const std::string encoded, encode_image_bytes(picture, format, request.quality, bmp));
    const fs::path output = choose_tool_output_path(store.file_system, input, request.output_path, mode,
                                                    image_format_extension(format), TailStyle::extension);
    TRY(auto undo_id, write_tool_output(store, output, encoded, mode, "Image quick action"));
    return MediaToolResult{.path = path_text(output),
                           .original_path = std::string(input_text),
                           .kind = "image",
                           .bytes_written = encoded.size(),
                           .mode = std::string(output_mode_word(mode)),
                           .undo_id = std::move(undo_id),
                           .width = picture.width(),
                           .height = picture.height()};
}

core::Result<MediaToolResult> save_image_data(const power::UndoStore& store, const SaveImageDataRequest& request,
                                              const ForeignCodec& bmp) {
    if (core::trim_blanks(request.data_url).empty())
        return core::fail(ErrorCode::InvalidInput, "No annotated image data was provided.");
    TRY(const OutputMode mode, read_output_mode(request.mode));
    // Whatever stands before the first comma, such as "data:image/png;base64", is skipped unread.
    // Text with no comma is taken as bare Base64.
    const auto comma = request.data_url.find(',');
    const std::string_view payload = core::trim_blanks(comma == std::string::npos
                                                           ? std::string_view(request.data_url)
                                                           : std::string_view(request.data_url).substr(comma + 1));
    auto bytes = decode_base64_strict(payload);
    if (!bytes)
        return fail_with(ErrorCode::InvalidInput, "The annotated image data is not valid base64.", bytes.error());
    // The format comes from the decoded bytes, so a media type named in the prefix has no say.
    auto format = recognise_image_format(*bytes);
    if (!format)
        return fail_with(ErrorCode::InvalidInput, "The annotated image data is not a valid image.", format.error());
    // Runs even when the bytes are later saved as they came: it proves that they hold a readable
    // image and supplies the width and height of the result.
    auto decoded = decode_image(*bytes, *format, bmp);
    if (!decoded)
        return fail_with(ErrorCode::InvalidInput, "The annotated image data is not a valid image.",
                         decoded.error().text);
    const std::string_view source = core::trim_blanks(request.source_path);
    // The source's extension is asked first, then the output path's, and PNG serves when neither
    // names a known format. An empty source has no file name and simply falls through.
    auto implied_format = image_format_from_path(source);
    if (!implied_format) implied_format = image_format_from_path(request.output_path);
    const ImageFormat implied = implied_format.value_or(ImageFormat::png);
    const std::string_view format_text = core::trim_blanks(request.format);
    ImageFormat output_format = implied;
    if (!format_text.empty() && format_text != "preserve") {
        TRY(output_format, choose_image_output_format(format_text, implied));
    }
    std::string encoded;
    // PNG data meant for a PNG file is saved byte for byte, which avoids a second encoding. The
    // bytes are moved out here and must not be read afterwards; the format and the decoded picture
    // were taken from them earlier.
    if (output_format == ImageFormat::png && *format == ImageFormat::png) {
        encoded = std::move(bytes).value();
    } else {
        TRY(encoded, encode_image_bytes(*decoded, output_format, request.quality, bmp));
    }
    std::string suffix(core::trim_blanks(request.name_suffix));
    // With the default, a copy of photo.jpg that stays JPEG is named "photo-annotated.jpg".
    if (suffix.empty()) suffix = "-annotated";
    fs::path output;
    // A given output path wins in both modes and is used as it stands, without a search for a free
    // name. Only without one does the mode matter, and both modes then need the source path.
    if (const std::string_view given = core::trim_blanks(request.output_path); !given.empty()) {
        output = fs::path(std::string(given));
    } else if (mode == OutputMode::copy) {
        if (source.empty())
            return core::fail(ErrorCode::InvalidInput, "A source path is required to name the annotated copy.");
        const fs::path source_path{std::string(source)};
        output = free_output_path(store.file_system,
                                  folder_of(source_path) / (leaf_stem(source_path, "image") + suffix + "." +
                                                            std::string(image_format_extension(output_format))));
    } else {
        if (source.empty()) return core::fail(ErrorCode::InvalidInput, "A source path is required for replace mode.");
        output = fs::path(std::string(source));
    }
    // The mode goes along with the output, even when the path was given explicitly, and the undo
    // id that comes back is reported to the caller.
    TRY(auto undo_id, write_tool_output(store, output, encoded, mode, "Image markup"));
    return MediaToolResult{.path = path_text(output),
                           .original_path = source.empty() ? std::string() : request.source_path,
                           .kind = "image",
                           .bytes_written = encoded.size(),
                           .mode = std::string(output_mode_word(mode)),
                           .undo_id = std::move(undo_id),
                           .width = decoded->width(),
                           .height = decoded->height()};
}

}  // namespace tervane::media
