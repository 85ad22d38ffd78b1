/*
 * Chooses the kind word for a file from its MIME type and extension. The rules are tried from top
 * to bottom and the first match wins, so their order settles every conflict between the two
 * inputs. A small table supplies a MIME type by extension for callers that have found none.
 */
#include "tervane/preview/preview_kind.hpp"

#include <algorithm>
#include <initializer_list>

#include "tervane/core/unicode_text.hpp"

namespace tervane::preview {
namespace {

struct MimeEntry {
    std::string_view extension, mime;
};

// Keys are lower-case and have no dot. The lookup returns the first match, so a second row for the
// same extension would have no effect.
constexpr MimeEntry kFallbackMime[] = {
    {"7z", "application/x-7z-compressed"},
    {"raw", "image/x-raw"},
    {"cr2", "image/x-raw"},
    {"nef", "image/x-raw"},
    {"arw", "image/x-raw"},
    {"dng", "image/x-raw"},
    {"heic", "image/heic"},
    {"heif", "image/heic"},
    {"avif", "image/avif"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"tar", "application/x-tar"},
    {"zip", "application/zip"},
    {"doc", "application/msword"},
    {"xls", "application/vnd.ms-excel"},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"rtf", "application/rtf"},
    {"lnk", "application/x-ms-shortcut"},
    {"url", "application/x-desktop-entry"},
    {"desktop", "application/x-desktop"},
    {"exe", "application/vnd.microsoft.portable-executable"},
    {"dll", "application/vnd.microsoft.portable-executable"},
    {"msi", "application/x-msi"},
    {"bat", "text/plain"},
    {"cmd", "text/plain"},
    {"appimage", "application/x-executable"},
};

bool one_of(std::string_view value, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

}  // namespace

std::optional<std::string> fallback_mime_type(std::string_view extension) {
    for (const auto& entry : kFallbackMime)
        if (entry.extension == extension) return std::string(entry.mime);
    return std::nullopt;
}

// Only the MIME type is lowered here; `ext` must already be in the form lowercase_extension gives.
// Either input may be empty, and then the other decides.
std::string classify_preview_kind(std::string_view mime_text, std::string_view ext) {
    // Must outlive `mime`, which is a view into it.
    const std::string lowered = core::ascii_lower(mime_text);
    const std::string_view mime = lowered;
    // Has to stand before the image rule, whose "image/" prefix also matches image/svg+xml.
    if (mime == "image/svg+xml" || ext == "svg") return "svg";
    // These extensions count whatever the MIME type says: "nef" with application/octet-stream is
    // still an image.
    if (one_of(ext, {"raw", "cr2", "nef", "arw", "dng", "heic", "heif"}) || mime.starts_with("image/")) return "image";
    if (mime == "application/pdf" || ext == "pdf") return "pdf";
    if (mime.starts_with("audio/")) return "audio";
    if (mime.starts_with("video/")) return "video";
    // The text formats with a kind of their own come before the general "text/" rule further down,
    // which would otherwise take text/markdown, text/html, text/csv and text/xml.
    if (mime == "text/markdown" || one_of(ext, {"markdown", "md"})) return "markdown";
    if (mime == "text/html" || one_of(ext, {"html", "htm"})) return "html";
    if (mime == "text/csv" || ext == "csv") return "csv";
    if (mime == "application/json" || ext == "json") return "json";
    if (one_of(mime, {"text/xml", "application/xml"}) || ext == "xml") return "xml";
    if (one_of(ext, {"ttf", "otf", "woff", "woff2"}) || mime.starts_with("font/")) return "font";
    if (one_of(mime, {"application/x-7z-compressed", "application/x-tar", "application/zip"}) ||
        one_of(ext, {"7z", "zip", "tar"}))
        return "archive";
    // Searching for "officedocument" anywhere catches the long Office Open XML types, such as
    // application/vnd.openxmlformats-officedocument.wordprocessingml.document, without listing
    // each one.
    if (one_of(ext, {"docx", "xlsx", "pptx", "odt", "ods", "odp", "doc", "xls", "ppt", "rtf"}) ||
        mime.find("officedocument") != std::string_view::npos ||
        mime.starts_with("application/vnd.oasis.opendocument") ||
        one_of(mime,
               {"application/vnd.ms-excel", "application/vnd.ms-powerpoint", "application/rtf", "application/msword"}))
        return "office";
    if (one_of(ext, {"lnk", "url", "desktop"})) return "shortcut";
    // Placed before the text rules because the fallback table types "bat" and "cmd" as text/plain,
    // which would make them "text".
    if (one_of(ext, {"exe", "msi", "dll", "bat", "cmd", "ps1", "appimage"}) ||
        mime.find("portable-executable") != std::string_view::npos)
        return "executable";
    if (mime.starts_with("text/")) return "text";
    // Reached when the MIME type is empty or matched nothing above: "sh" with application/x-sh
    // becomes text here.
    if (one_of(ext,
               {"c",   "h",   "js",  "ts",  "py",  "rs",  "sh",  "go",  "rb",  "txt",  "log",  "ini",  "cfg",  "css",
                "jsx", "mjs", "cjs", "tsx", "yml", "cpp", "hpp", "php", "sql", "conf", "scss", "toml", "yaml", "java"}))
        return "text";
    return "unknown";
}

// Sets the image flag on a folder's children from the name alone, with no file opened. The list is
// separate from the image rule in classify_preview_kind, so a change to one does not carry over to
// the other.
bool is_image_extension(std::string_view extension) {
    return one_of(extension, {"png", "jpg", "jpeg", "gif", "bmp", "svg", "tif", "tiff", "webp", "avif"});
}

}  // namespace tervane::preview
