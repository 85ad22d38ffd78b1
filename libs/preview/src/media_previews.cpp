/*
 * Turns PDF, audio, video, font and image files into preview documents that carry the bytes as
 * base64. The preview functions take the document by value and either fill its content or pass it
 * to with_preview_status with a status and message, so a caller gets a document back in both
 * cases. A known size is checked before the file is read, and a pixel count before an image is
 * decoded, so costly work comes last. The extension mostly decides the type, with the mime already
 * in the document as a fallback. TIFF images are re-encoded as PNG, and fonts are searched for
 * their own family names.
 */
#include "tervane/preview/media_previews.hpp"

#include <algorithm>
#include <array>
#include <filesystem>

#include "tervane/core/unicode_text.hpp"
#include "tervane/core/utf16_text.hpp"
#include "tervane/media/image_layer.hpp"
#include "tervane/media/png_encode.hpp"
#include "tervane/media/tiff_layout.hpp"
#include "tervane/preview/native_icons.hpp"
#include "tervane/preview/text_preview.hpp"

namespace tervane::preview {
namespace {

constexpr std::string_view kMediaTooLarge =
    "This media file is too large for the built-in preview. Open it in the default app instead.";
constexpr std::string_view kImageTooLarge = "This image is too large to preview safely.";
constexpr std::string_view kImageDamaged = "The image appears to be damaged.";

// An unknown size does not count as over the limit; the limit passed to the read still bounds how
// much is loaded. A size equal to the limit is accepted.
bool over(const PreviewDocument& base, std::uint64_t limit) { return base.size && *base.size > limit; }

// The whole file, at most `limit` bytes (the size was checked before).
core::Result<std::string> whole_file(const std::string& path, std::uint64_t limit) {
    TRY(auto prefix, read_file_prefix(path, limit));
    return std::move(prefix.bytes);
}

// Reads two bytes, high byte first: 0x01 0x02 gives 258. The caller must have checked that at + 1
// is inside the view. The casts to unsigned char matter where char is signed, since 0xFF would
// otherwise widen to a negative number and spoil the upper bits.
std::uint32_t be16(std::string_view bytes, std::size_t at) {
    return (std::uint32_t(static_cast<unsigned char>(bytes[at])) << 8) | static_cast<unsigned char>(bytes[at + 1]);
}
// Needs four readable bytes from `at`. The bytes 00 01 00 02 give (1 << 16) | 2 = 65538.
std::uint32_t be32(std::string_view bytes, std::size_t at) { return (be16(bytes, at) << 16) | be16(bytes, at + 2); }

bool is_pdf_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Decodes one raw name record by its platform: 0 and 3 hold big-endian UTF-16, and anything else
// is read as UTF-8 with bad bytes tolerated. Zero padding goes before the blanks are trimmed,
// because blanks in front of a trailing zero would not be at the end yet. The result may be empty,
// which the caller treats as no name.
std::string font_text(std::string_view raw, std::uint32_t platform) {
    std::string text;
    if (platform == 0 || platform == 3) {
        std::u16string units;
        // The test on at + 1 drops an odd last byte instead of reading past the end: five bytes
        // give two units.
        for (std::size_t at = 0; at + 1 < raw.size(); at += 2) units.push_back(static_cast<char16_t>(be16(raw, at)));
        while (!units.empty() && units.back() == 0) units.pop_back();
        text = core::utf8_from_utf16(units);
    } else {
        text = core::utf8_lossy(raw);
        while (!text.empty() && text.front() == '\0') text.erase(text.begin());
        while (!text.empty() && text.back() == '\0') text.pop_back();
    }
    return std::string(core::trim_blanks(text));
}

// Ranks records that hold the same name: Windows in US English (0x0409) first, then Windows in
// another language, then the Unicode platform, then the rest. The lowest score is 0, so it still
// beats the -1 that read_font_names starts from.
int font_name_score(std::uint32_t platform, std::uint32_t language) {
    if (platform == 3) return language == 0x0409 ? 3 : 2;
    return platform == 0 ? 1 : 0;
}

// Sets the numbers and the display text together so they cannot disagree; 640 and 480 give "640 ×
// 480".
void set_dimensions(PreviewDocument& document, std::uint32_t width, std::uint32_t height) {
    document.metadata.width = width;
    document.metadata.height = height;
    document.metadata.dimensions = std::to_string(width) + " \u00d7 " + std::to_string(height);
}

// The extension wins over the recorded mime, which is used only for other extensions and only when
// it names an image type. PNG is the last resort. Expects the extension in lower case, as the
// comparisons are exact.
std::string image_mime(std::string_view extension, const PreviewDocument& base) {
    if (extension == "png") return "image/png";
    if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
    if (extension == "gif") return "image/gif";
    if (extension == "bmp") return "image/bmp";
    if (extension == "webp") return "image/webp";
    if (base.mime && base.mime->starts_with("image/")) return *base.mime;
    return "image/png";
}

PreviewDocument preview_tiff(PreviewDocument base, std::string_view bytes) {
    // A sound file in a layout the decoder lacks is no damaged one.
    if (media::is_subsampled_ycbcr_tiff(bytes))
        return with_preview_status(std::move(base), PreviewStatus::unsupported, media::kSubsampledTiffUnsupported);
    // The header is probed first so that the pixel limit can reject the image before a full decode
    // has to hold its pixels.
    const auto header = media::probe_image_bytes(bytes);
    if (!header)
        return with_preview_status(std::move(base), PreviewStatus::corrupt, "The TIFF image appears to be damaged.",
                                   preview_error_detail(header.error()));
    // Widening one factor makes the product 64 bits wide. In 32 bits, 65536 x 65536 would wrap to
    // 0 and pass the limit.
    if (std::uint64_t{header->width} * header->height > kImagePixelLimit)
        return with_preview_status(std::move(base), PreviewStatus::too_large, kImageTooLarge);
    const auto decoded = media::decode_image_bytes(bytes, 0);
    if (!decoded)
        return with_preview_status(std::move(base), PreviewStatus::corrupt, "The TIFF image could not be decoded.",
                                   preview_error_detail(decoded.error()));
    const auto png = media::encode_rgba_png(*decoded);
    if (!png)
        return with_preview_status(std::move(base), PreviewStatus::corrupt, "The TIFF image could not be converted.",
                                   preview_error_detail(png.error()));
    set_dimensions(base, header->width, header->height);
    // The content holds the PNG made from the decoded pixels, not the TIFF bytes, so its mime is
    // image/png whatever the file was.
    base.content = ImageContent{base64_data_url("image/png", *png), "image/png", header->width, header->height, false};
    return base;
}

}  // namespace

// For "image/png" and the bytes "abc" this gives "data:image/png;base64,YWJj".
std::string base64_data_url(std::string_view mime, std::string_view bytes) {
    return "data:" + std::string(mime) + ";base64," + base64_encode(bytes);
}

// Finds the "name" table through the font's table directory and picks the best family (id 1) and
// subfamily (id 2) from its records. Offsets come from the file, so they are checked against its
// size before use. A font that is too short or has no such table gives empty names, not an error,
// and the caller supplies its own defaults.
FontNames read_font_names(std::string_view font) {
    FontNames names;
    if (font.size() < 12) return names;
    // Table records of 16 bytes follow the 12-byte header. The cap of 64 bounds the search
    // whatever count the file claims.
    const std::uint32_t tables = std::min<std::uint32_t>(be16(font, 4), 64);
    std::optional<std::size_t> record;
    // The whole record must fit, not just its tag, because the offset and length at bytes 8 and 12
    // are read from it afterwards.
    for (std::uint32_t i = 0; i < tables && 12 + (i + 1) * 16 <= font.size(); ++i)
        if (font.substr(12 + i * 16, 4) == "name") {
            record = 12 + i * 16;
            break;
        }
    if (!record) return names;
    // Held in 64 bits because both values can be close to 2^32, and their sum would wrap in 32
    // bits and slip under the size checks.
    const std::uint64_t table = be32(font, *record + 8);
    const std::uint64_t length = be32(font, *record + 12);
    // The table's own header takes six bytes; without them the count and the storage offset below
    // could not be read.
    if (length < 6 || table + 6 > font.size()) return names;
    // Clipping to the file size lets names in the part that is present still be read when the
    // stated length runs past the end.
    const std::uint64_t end = std::min<std::uint64_t>(table + length, font.size());
    const std::uint32_t count = std::min<std::uint32_t>(be16(font, table + 2), 256);
    const std::uint64_t storage = table + be16(font, table + 4);
    std::array<int, 2> best_score{-1, -1};
    for (std::uint32_t i = 0; i < count; ++i) {
        // Records are 12 bytes each after the six-byte header, so with the table at 100 record 2
        // starts at 100 + 6 + 24 = 130.
        const std::uint64_t at = table + 6 + std::uint64_t{i} * 12;
        // Later records lie further on, so none of them can fit either.
        if (at + 12 > end) break;
        const std::uint32_t platform = be16(font, at);
        const std::uint32_t language = be16(font, at + 4);
        const std::uint32_t id = be16(font, at + 6);
        if (id != 1 && id != 2) continue;
        const std::uint64_t start = storage + be16(font, at + 10);
        const std::uint64_t stop = start + be16(font, at + 8);
        // One string out of bounds only loses its own record. Passing this test also keeps start
        // within the font, which substr requires.
        if (stop > end) continue;
        std::string text = font_text(font.substr(start, stop - start), platform);
        if (text.empty()) continue;
        const int score = font_name_score(platform, language);
        auto& slot = id == 1 ? names.family : names.subfamily;
        // The strict comparison keeps the first of equally ranked records. A platform 1 name
        // (score 0) is taken at first and then gives way to a Windows US English one (score 3).
        // Family and subfamily are ranked apart, at index id - 1.
        if (score > best_score[id - 1]) {
            best_score[id - 1] = score;
            slot = std::move(text);
        }
    }
    return names;
}

PreviewDocument preview_pdf_file(const std::string& path, PreviewDocument base) {
    if (over(base, kPdfPreviewLimit))
        return with_preview_status(std::move(base), PreviewStatus::too_large,
                                   "This PDF is too large to preview safely.");
    auto bytes = whole_file(path, kPdfPreviewLimit);
    if (!bytes)
        return with_preview_status(std::move(base), PreviewStatus::error, "The PDF could not be read.",
                                   preview_error_detail(bytes.error()));
    // White space before the signature is tolerated for this check only; the content below is
    // built from the untouched bytes.
    std::string_view text = *bytes;
    while (!text.empty() && is_pdf_space(text.front())) text.remove_prefix(1);
    if (text.size() < 5 || !text.starts_with("%PDF-"))
        return with_preview_status(std::move(base), PreviewStatus::corrupt,
                                   "The PDF file appears to be damaged or incomplete.");
    // Looks for the name anywhere in the raw bytes without parsing the PDF. A match only sets the
    // flag, and the document is still handed on.
    const bool encrypted = bytes->find("/Encrypt") != std::string::npos;
    base.content = PdfContent{base64_encode(*bytes), bytes->size(), encrypted, base.metadata.page_count};
    return base;
}

PreviewDocument preview_audio_file(const std::string& path, PreviewDocument base) {
    if (over(base, kMediaPreviewLimit))
        return with_preview_status(std::move(base), PreviewStatus::too_large, kMediaTooLarge);
    const std::string extension = lowercase_extension(path);
    static const std::pair<std::string_view, std::string_view> kTypes[] = {
        {"mp3", "audio/mpeg"}, {"wav", "audio/wav"}, {"ogg", "audio/ogg"},  {"oga", "audio/ogg"},
        {"m4a", "audio/mp4"},  {"aac", "audio/aac"}, {"flac", "audio/flac"}};
    const auto known = std::ranges::find(kTypes, std::string_view(extension),
                                         &std::pair<std::string_view, std::string_view>::first);
    // An extension in the table overrides the recorded mime; otherwise that mime is kept, with
    // audio/mpeg when there is none.
    const std::string mime = known != std::end(kTypes) ? std::string(known->second) : base.mime.value_or("audio/mpeg");
    auto bytes = whole_file(path, kMediaPreviewLimit);
    if (!bytes)
        return with_preview_status(std::move(base), PreviewStatus::error, "The audio file could not be read.",
                                   preview_error_detail(bytes.error()));
    // The document and its content must name the same type, so the chosen one replaces what was
    // recorded before.
    base.mime = mime;
    base.content = AudioContent{base64_data_url(mime, *bytes), mime, base.metadata.duration_ms};
    return base;
}

// Only the extension decides the type here; the recorded mime is not consulted. That test comes
// before the size test, so a huge file of another type is reported as unsupported rather than too
// large.
PreviewDocument preview_video_file(const std::string& path, PreviewDocument base) {
    const std::string extension = lowercase_extension(path);
    std::string mime;
    if (extension == "mp4" || extension == "m4v")
        mime = "video/mp4";
    else if (extension == "mov")
        mime = "video/quicktime";
    else if (extension == "webm")
        mime = "video/webm";
    else
        return with_preview_status(
            std::move(base), PreviewStatus::unsupported,
            "This video container/codec is not supported by the built-in preview. Open it in the "
            "default app instead.");
    if (over(base, kMediaPreviewLimit))
        return with_preview_status(std::move(base), PreviewStatus::too_large, kMediaTooLarge);
    auto bytes = whole_file(path, kMediaPreviewLimit);
    if (!bytes)
        return with_preview_status(std::move(base), PreviewStatus::error, "The video file could not be read.",
                                   preview_error_detail(bytes.error()));
    base.mime = mime;
    // Refers into base, so base must not be moved from until the content has been built.
    const auto& facts = base.metadata;
    base.content = VideoContent{
        base64_data_url(mime, *bytes), mime, facts.width, facts.height, facts.duration_ms, facts.codec};
    return base;
}

PreviewDocument preview_font_file(const std::string& path, PreviewDocument base) {
    if (over(base, kFontPreviewLimit))
        return with_preview_status(std::move(base), PreviewStatus::too_large,
                                   "This font file is too large to preview safely.");
    auto bytes = whole_file(path, kFontPreviewLimit);
    if (!bytes)
        return with_preview_status(std::move(base), PreviewStatus::error, "The font file could not be read.",
                                   preview_error_detail(bytes.error()));
    if (bytes->empty())
        return with_preview_status(std::move(base), PreviewStatus::corrupt, "The font file is empty or damaged.");
    const FontNames names = read_font_names(*bytes);
    const std::string stem = std::filesystem::path(path).stem().string();
    // Falls back from the font's own name to the file name without its extension, so "Foo.ttf"
    // shows as "Foo", and then to the document's name.
    const std::string family = names.family ? *names.family : !stem.empty() ? stem : base.name;
    const std::string extension = lowercase_extension(path);
    // Any extension other than woff2, woff and otf is labelled ttf.
    const auto [format, mime] = extension == "woff2"  ? std::pair("woff2", "font/woff2")
                                : extension == "woff" ? std::pair("woff", "font/woff")
                                : extension == "otf"  ? std::pair("otf", "font/otf")
                                                      : std::pair("ttf", "font/ttf");
    base.metadata.title = family;
    base.content = FontContent{family, names.subfamily.value_or("Regular"), base64_data_url(mime, *bytes), format};
    return base;
}

// Checks run from cheap to costly: format, file size, header, pixel count and, for smaller images,
// a trial decode. AVIF and TIFF branch off before the common header probe. The bytes passed on are
// the file's own, except for TIFF.
PreviewDocument preview_image_file(const std::string& path, PreviewDocument base) {
    const std::string extension = lowercase_extension(path);
    const std::string mime = core::ascii_lower(base.mime.value_or(""));
    static constexpr std::array<std::string_view, 7> kNeedsCodec = {"raw", "cr2", "nef", "arw", "dng", "heic", "heif"};
    if (std::ranges::find(kNeedsCodec, extension) != kNeedsCodec.end() || mime == "image/heic" || mime == "image/x-raw")
        return with_preview_status(std::move(base), PreviewStatus::unsupported,
                                   "This image format needs the default app or an installed codec.");
    if (over(base, kImagePreviewLimit))
        return with_preview_status(std::move(base), PreviewStatus::too_large, kImageTooLarge);
    auto bytes = whole_file(path, kImagePreviewLimit);
    if (!bytes)
        return with_preview_status(std::move(base), PreviewStatus::error, "The image could not be read.",
                                   preview_error_detail(bytes.error()));
    if (mime == "image/avif" || extension == "avif") {
        // AVIF is checked only for the "ftyp" box type at bytes 4 to 7 and is not decoded, so the
        // dimensions come from metadata gathered earlier and may be absent.
        if (bytes->size() < 12 || bytes->substr(4, 4) != "ftyp")
            return with_preview_status(std::move(base), PreviewStatus::corrupt,
                                       "The AVIF image appears to be damaged.");
        base.content = ImageContent{base64_data_url("image/avif", *bytes), "image/avif", base.metadata.width,
                                    base.metadata.height, false};
        return base;
    }
    if (mime == "image/tiff" || extension == "tif" || extension == "tiff") return preview_tiff(std::move(base), *bytes);
    const auto header = media::probe_image_bytes(*bytes);
    if (!header)
        return with_preview_status(std::move(base), PreviewStatus::corrupt, kImageDamaged,
                                   preview_error_detail(header.error()));
    const std::uint64_t pixels = std::uint64_t{header->width} * header->height;
    if (pixels == 0)
        return with_preview_status(std::move(base), PreviewStatus::corrupt, "The image has invalid dimensions.");
    if (pixels > kImagePixelLimit)
        return with_preview_status(std::move(base), PreviewStatus::too_large, kImageTooLarge);
    // The trial decode catches damage behind a good header. The cheap tests come first so that
    // larger images, and those not decoded in process, skip it and are passed on after the header
    // checks alone.
    if (pixels <= kImageCheckDecodeLimit && media::decodes_in_process(*bytes) && !media::decode_image_bytes(*bytes, 0))
        return with_preview_status(std::move(base), PreviewStatus::corrupt, kImageDamaged);
    const std::string shown = image_mime(extension, base);
    // Decided by type, not by counting frames, so a GIF with a single frame is marked animated
    // too.
    const bool animated = extension == "gif" || shown == "image/gif";
    set_dimensions(base, header->width, header->height);
    base.content = ImageContent{base64_data_url(shown, *bytes), shown, header->width, header->height, animated};
    return base;
}

}  // namespace tervane::preview
