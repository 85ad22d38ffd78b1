/*
 * Names a file's type from its extension or from its first bytes, and guesses the encoding of a
 * text. The extension route is file_extension followed by a look-up in a fixed table. The content
 * route tries binary signatures first and markup second, with the extension as a hint where the
 * bytes alone are ambiguous. Nothing here keeps state, and nullopt means that no rule matched, so
 * a caller can combine the two routes as it likes.
 */
#include "tervane/metadata/sniffing.hpp"

#include <algorithm>
#include <array>

#include "tervane/core/byte_view.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::metadata {

namespace {

struct ExtensionRow {
    std::string_view extension;
    FileType type;
};

constexpr std::string_view kWordMime = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
constexpr std::string_view kExcelMime = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
constexpr std::string_view kPowerPointMime =
    "application/vnd.openxmlformats-officedocument.presentationml.presentation";
constexpr std::string_view kExecutableMime = "application/vnd.microsoft.portable-executable";

// Keys are lower case and without the dot, the form file_extension returns. The look-up takes the
// first equal row, so a second row with the same key would never be reached.
constexpr ExtensionRow kExtensions[] = {
    {"png", {"image/png", "PNG Image"}},
    {"jpg", {"image/jpeg", "JPEG Image"}},
    {"jpeg", {"image/jpeg", "JPEG Image"}},
    {"gif", {"image/gif", "GIF Image"}},
    {"bmp", {"image/bmp", "BMP Image"}},
    {"webp", {"image/webp", "WebP Image"}},
    {"tif", {"image/tiff", "TIFF Image"}},
    {"tiff", {"image/tiff", "TIFF Image"}},
    {"svg", {"image/svg+xml", "SVG Image"}},
    {"mp3", {"audio/mpeg", "MP3 Audio"}},
    {"wav", {"audio/wav", "WAV Audio"}},
    {"flac", {"audio/flac", "FLAC Audio"}},
    {"ogg", {"audio/ogg", "Ogg Audio"}},
    {"oga", {"audio/ogg", "Ogg Audio"}},
    {"m4a", {"audio/mp4", "M4A Audio"}},
    {"mp4", {"video/mp4", "MP4 Video"}},
    {"m4v", {"video/mp4", "MP4 Video"}},
    {"mov", {"video/quicktime", "QuickTime Video"}},
    {"mkv", {"video/x-matroska", "Matroska Video"}},
    {"webm", {"video/webm", "WebM Video"}},
    {"avi", {"video/x-msvideo", "AVI Video"}},
    {"pdf", {"application/pdf", "PDF Document"}},
    {"docx", {kWordMime, "Word Document"}},
    {"xlsx", {kExcelMime, "Excel Spreadsheet"}},
    {"pptx", {kPowerPointMime, "PowerPoint Presentation"}},
    {"docm", {"application/vnd.ms-word.document.macroEnabled.12", "Word Macro-Enabled Document"}},
    {"xlsm", {"application/vnd.ms-excel.sheet.macroEnabled.12", "Excel Macro-Enabled Spreadsheet"}},
    {"pptm", {"application/vnd.ms-powerpoint.presentation.macroEnabled.12", "PowerPoint Macro-Enabled Presentation"}},
    {"odt", {"application/vnd.oasis.opendocument.text", "ODF Text Document"}},
    {"ods", {"application/vnd.oasis.opendocument.spreadsheet", "ODF Spreadsheet"}},
    {"odp", {"application/vnd.oasis.opendocument.presentation", "ODF Presentation"}},
    {"zip", {"application/zip", "ZIP Archive"}},
    {"7z", {"application/x-7z-compressed", "7-Zip Archive"}},
    {"rar", {"application/vnd.rar", "RAR Archive"}},
    {"tar", {"application/x-tar", "TAR Archive"}},
    {"gz", {"application/gzip", "GZip Archive"}},
    {"tgz", {"application/gzip", "GZip Archive"}},
    {"txt", {"text/plain", "Text Document"}},
    {"log", {"text/plain", "Log File"}},
    {"md", {"text/markdown", "Markdown Document"}},
    {"markdown", {"text/markdown", "Markdown Document"}},
    {"csv", {"text/csv", "CSV Document"}},
    {"xml", {"text/xml", "XML Document"}},
    {"htm", {"text/html", "HTML Document"}},
    {"html", {"text/html", "HTML Document"}},
    {"css", {"text/css", "Stylesheet"}},
    {"js", {"text/javascript", "JavaScript File"}},
    {"mjs", {"text/javascript", "JavaScript File"}},
    {"cjs", {"text/javascript", "JavaScript File"}},
    {"ts", {"text/typescript", "TypeScript File"}},
    {"tsx", {"text/typescript", "TypeScript File"}},
    {"json", {"application/json", "JSON File"}},
    {"yml", {"application/yaml", "YAML File"}},
    {"yaml", {"application/yaml", "YAML File"}},
    {"toml", {"application/toml", "TOML File"}},
    {"ini", {"text/plain", "Configuration File"}},
    {"cfg", {"text/plain", "Configuration File"}},
    {"conf", {"text/plain", "Configuration File"}},
    {"py", {"text/x-python", "Python File"}},
    {"rs", {"text/x-rust", "Rust Source File"}},
    {"sh", {"text/x-shellscript", "Shell Script"}},
    {"bat", {"text/plain", "Batch File"}},
    {"cmd", {"text/plain", "Batch File"}},
    {"ps1", {"text/plain", "PowerShell Script"}},
    {"exe", {kExecutableMime, "Application"}},
    {"msi", {kExecutableMime, "Application"}},
    {"lnk", {"application/x-ms-shortcut", "Shortcut"}},
};

// Office packages are ZIP files that keep their own type.
constexpr std::string_view kOfficeExtensions[] = {"odt", "ods", "odp", "docx", "xlsx", "pptx", "docm", "xlsm", "pptm"};

bool extension_is(std::optional<std::string_view> extension, std::string_view wanted) {
    return extension && *extension == wanted;
}

// Settles the flavour of an ISO media file once sniff_binary has found "ftyp" at offset 4. The
// extension is asked before the brand at offset 8 can refuse, so a file named .mov gets an answer
// whichever brand it carries, and the brand then only picks the MIME type.
std::optional<SniffedType> sniff_iso_media(const core::ByteView& head, std::optional<std::string_view> extension) {
    const bool quicktime_brand = head.has_text(8, "qt  ");
    if (extension_is(extension, "mp4") || extension_is(extension, "m4v") || extension_is(extension, "mov") ||
        extension_is(extension, "3gp"))
        return SniffedType{quicktime_brand ? "video/quicktime" : "video/mp4", "MP4 Video", "mp4"};
    if (extension_is(extension, "m4a")) return SniffedType{"audio/mp4", "M4A Audio", "m4a"};
    // A QuickTime brand under another extension, or under none, gives no answer; sniff_binary then
    // goes on to its later tests.
    if (quicktime_brand) return std::nullopt;
    return SniffedType{"video/mp4", "MP4 Video", "mp4"};
}

// Recognises SVG and HTML by how the text begins once leading blanks are skipped. Only a bounded
// window is examined, so the cost does not grow with the input, and a window that is not valid
// UTF-8 is refused before the text is looked at.
std::optional<SniffedType> sniff_markup(std::string_view head) {
    const std::string_view window = head.substr(0, std::min(head.size(), kSniffTextWindowBytes));
    if (!core::is_valid_utf8(window)) return std::nullopt;
    const std::string_view trimmed = core::trim_blanks(window);
    // The offset of the trimmed view is applied to the window, so only the leading blanks go;
    // blanks at the end stay and count towards the length tested next.
    const std::string_view text = window.substr(static_cast<std::size_t>(trimmed.data() - window.data()));
    if (text.size() < 4) return std::nullopt;
    // An XML declaration does not say what the root element is, and comments or a DOCTYPE may
    // stand before it, so "<svg" is accepted further on in the window. The comparisons are
    // case-sensitive.
    if (text.starts_with("<svg") || (text.starts_with("<?xml") && window.find("<svg") != std::string_view::npos))
        return SniffedType{"image/svg+xml", "SVG Image", "svg"};
    if (text.starts_with("<!DOCTYPE html") || text.starts_with("<html"))
        return SniffedType{"text/html", "HTML Document", "html"};
    return std::nullopt;
}

// Tries signatures in a fixed order and returns at the first match. The tests that need the
// extension, or that rest on few bits, are the ones to watch when a signature is added or moved.
std::optional<SniffedType> sniff_binary(const core::ByteView& head, std::optional<std::string_view> extension) {
    if (head.has_text(0, "\x89PNG\r\n\x1a\n")) return SniffedType{"image/png", "PNG Image", "png"};
    if (head.has_text(0, "\xff\xd8\xff")) return SniffedType{"image/jpeg", "JPEG Image", "jpg"};
    if (head.has_text(0, "GIF87a") || head.has_text(0, "GIF89a")) return SniffedType{"image/gif", "GIF Image", "gif"};
    // RIFF is a container shared by several formats: a four-byte size follows the tag, and the
    // form type at offset 8 tells them apart.
    if (head.has_text(0, "RIFF") && head.has_text(8, "WAVE")) return SniffedType{"audio/wav", "WAV Audio", "wav"};
    if (head.has_text(0, "RIFF") && head.has_text(8, "WEBP")) return SniffedType{"image/webp", "WebP Image", "webp"};
    // Two letters are too weak a signature, since plain text can begin with "BM", so the extension
    // has to agree.
    if (head.has_text(0, "BM") && extension_is(extension, "bmp")) return SniffedType{"image/bmp", "BMP Image", "bmp"};
    if (head.has_text(0, "%PDF-")) return SniffedType{"application/pdf", "PDF Document", "pdf"};
    if (head.has_text(0, "fLaC")) return SniffedType{"audio/flac", "FLAC Audio", "flac"};
    if (head.has_text(0, "OggS")) return SniffedType{"audio/ogg", "Ogg Audio", "ogg"};
    if (head.has_text(0, "ID3")) return SniffedType{"audio/mpeg", "MP3 Audio", "mp3"};
    if (head.size() >= 3) {
        // An MPEG Layer III frame sync with a bit-rate index.
        const auto b0 = head.u8(0).value_or(0), b1 = head.u8(1).value_or(0), b2 = head.u8(2).value_or(0);
        // The mask keeps the three sync bits and the two layer bits and ignores the MPEG version
        // and the protection bit: 0xFB & 0xE6 is 0xE2, which is Layer III. The bit-rate index is
        // the upper half of the third byte, so 16 is the smallest value where it is not zero; 0x90
        // has index 9.
        if (b0 == 0xFF && (b1 & 0xE6) == 0xE2 && b2 >= 16) return SniffedType{"audio/mpeg", "MP3 Audio", "mp3"};
    }
    // Twelve bytes make sure that the brand at offsets 8 to 11 is present.
    if (head.size() >= 12 && head.has_text(4, "ftyp"))
        if (auto media = sniff_iso_media(head, extension)) return media;
    // WebM begins with the same four EBML bytes, so it gets the Matroska answer as well.
    if (head.has_text(0, "\x1a\x45\xdf\xa3")) return SniffedType{"video/x-matroska", "Matroska Video", "mkv"};
    if (head.has_text(0, std::string_view("PK\x03\x04", 4))) {
        // The extension must equal a listed one exactly, in lower case. An office package then
        // gets no sniffed type at all instead of the general ZIP one, because its bytes do not
        // begin like markup either.
        const bool office = extension && std::find(std::begin(kOfficeExtensions), std::end(kOfficeExtensions),
                                                   *extension) != std::end(kOfficeExtensions);
        if (!office) return SniffedType{"application/zip", "ZIP Archive", "zip"};
    }
    return std::nullopt;
}

// Counts zeros at the even (`parity` 0) or odd (`parity` 1) offsets below `window`. The index is
// not checked, so `window` must not exceed the size of `bytes`.
std::size_t zero_bytes_at(std::string_view bytes, std::size_t parity, std::size_t window) {
    std::size_t count = 0;
    for (std::size_t i = parity; i < window; i += 2)
        if (bytes[i] == '\0') ++count;
    return count;
}

}  // namespace

// The part after the last dot of the last path component, in ASCII lower case: "a.b/Photo.JPG"
// gives "jpg" and "x.tar.gz" gives "gz". Only '/' separates components.
std::optional<std::string> file_extension(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Without this test the second dot of ".." would be taken for the start of an empty extension.
    if (name == "..") return std::nullopt;
    const auto dot = name.rfind('.');
    // A leading dot marks a hidden name, not an extension, so ".profile" has none. A dot at the
    // end does count: "name." gives an empty string, not nullopt.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return core::ascii_lower(core::utf8_lossy(name.substr(dot + 1)));
}

std::optional<FileType> mime_and_kind_for_extension(std::string_view extension) {
    for (const auto& row : kExtensions)
        if (row.extension == extension) return row.type;
    return std::nullopt;
}

std::optional<SniffedType> sniff_content_type(std::string_view head, std::optional<std::string_view> extension) {
    if (auto binary = sniff_binary(core::ByteView(head), extension)) return binary;
    return sniff_markup(head);
}

std::string_view detect_text_encoding(std::string_view bytes) {
    const core::ByteView view(bytes);
    if (view.has_text(0, "\xef\xbb\xbf")) return "UTF-8 BOM";
    // Must come before the UTF-16 LE test, whose mark is the first half of this one. The explicit
    // length keeps the zero bytes, at which a plain literal would be cut.
    if (view.has_text(0, std::string_view("\xff\xfe\0\0", 4))) return "UTF-32 LE";
    if (view.has_text(0, std::string_view("\0\0\xfe\xff", 4))) return "UTF-32 BE";
    if (view.has_text(0, "\xff\xfe")) return "UTF-16 LE";
    if (view.has_text(0, "\xfe\xff")) return "UTF-16 BE";
    // A zero byte is valid UTF-8 but no text file's: without this, ASCII in UTF-16 without a BOM
    // would read as UTF-8.
    if (core::is_valid_utf8(bytes) && bytes.find('\0') == std::string_view::npos) return "UTF-8";
    // Without a mark, ASCII-range text in UTF-16 shows itself by its zero high bytes, which sit at
    // odd offsets in LE and at even ones in BE. Shorter input is not counted and ends in the
    // fallback.
    if (bytes.size() >= 18) {
        const std::size_t window = std::min<std::size_t>(bytes.size(), 512);
        const std::size_t even = zero_bytes_at(bytes, 0, window), odd = zero_bytes_at(bytes, 1, window);
        // One side must be mostly zeros and the other nearly free of them. For 512 bytes that
        // means more than 128 and fewer than 32, out of 256 on each side; for 18 bytes, at least 5
        // and none.
        if (odd > window / 4 && even < window / 16) return "UTF-16 LE";
        if (even > window / 4 && odd < window / 16) return "UTF-16 BE";
    }
    return "Windows-1252";
}

}  // namespace tervane::metadata
