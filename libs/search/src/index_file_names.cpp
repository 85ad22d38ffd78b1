/*
 * Works out a file's kind, extension, name and parent folder from its path text and MIME type
 * alone, without touching the disk. The kind comes from a table of extensions first and from the
 * MIME type second. The two path functions turn Windows separators into slashes so that one search
 * serves both dialects; in any other dialect a backslash is an ordinary character of a name.
 */
#include "tervane/search/index_file_record.hpp"

#include <algorithm>
#include <array>

#include "tervane/core/unicode_text.hpp"

namespace tervane::search {
namespace {

struct KindExtensions {
    std::string_view kind;
    std::initializer_list<std::string_view> extensions;
};

// Longer extensions are not looked up: the MIME type decides.
constexpr std::size_t kMaxKindExtension = 8;
// Longer tails after the last dot are no extension.
constexpr std::size_t kMaxExtension = 16;

// The extension must be in lower case and without its dot, as the table is compared exactly. An
// empty answer means it is not listed.
std::string_view kind_of_extension(std::string_view ext) {
    static const std::array<KindExtensions, 9> kTable{{
        {"image",
         {"png", "jpg", "jpeg", "gif", "bmp", "webp", "svg", "tif", "tiff", "ico", "avif", "heic", "heif", "raw", "cr2",
          "nef", "arw", "dng"}},
        {"audio", {"mp3", "wav", "flac", "ogg", "oga", "m4a", "aac", "wma", "opus", "aiff"}},
        {"video", {"mp4", "mkv", "webm", "avi", "mov", "m4v", "wmv", "mpg", "mpeg", "flv", "3gp"}},
        {"document",
         {"pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "odt", "ods", "odp", "rtf", "epub", "pages", "numbers",
          "key", "tex"}},
        {"archive", {"zip", "7z", "rar", "tar", "gz", "bz2", "xz", "tgz", "iso", "cab"}},
        {"code",
         {"c",    "h",   "r",    "rs",  "ts",  "tsx",  "js",  "jsx", "mjs", "cjs",  "py",    "kt",    "go",    "cs",
          "rb",   "sh",  "zsh",  "ps1", "bat", "cmd",  "cpp", "hpp", "php", "java", "bash",  "json",  "yaml",  "yml",
          "toml", "xml", "html", "htm", "css", "scss", "sql", "lua", "vue", "dart", "swift", "scala", "svelte"}},
        {"text", {"txt", "md", "markdown", "log", "csv", "tsv", "ini", "cfg", "conf", "rst"}},
        {"font", {"ttf", "otf", "ttc", "woff", "woff2"}},
        {"executable", {"exe", "msi", "dll", "so", "dylib", "deb", "rpm", "app", "appimage", "com"}},
    }};
    for (const auto& row : kTable)
        if (std::find(row.extensions.begin(), row.extensions.end(), ext) != row.extensions.end()) return row.kind;
    return {};
}

}  // namespace

// Photo.JPG is an image whatever its MIME type. notes.xyz is text with text/plain but other with
// application/pdf, as only four MIME families are looked at.
std::string kind_for_extension(std::string_view name, const std::optional<std::string>& mime, bool is_folder) {
    if (is_folder) return "folder";
    const std::size_t dot = name.rfind('.');
    // Eight just fits the longest entries, markdown and appimage; a longer one added to the table
    // would not be found without raising the limit.
    if (dot != std::string_view::npos && dot + 1 < name.size() && name.size() - dot - 1 <= kMaxKindExtension) {
        const auto kind = kind_of_extension(core::ascii_lower(name.substr(dot + 1)));
        if (!kind.empty()) return std::string(kind);
    }
    if (mime) {
        // The slash is part of the comparison, so only a whole family name matches.
        for (auto family : {"image", "audio", "video", "text"})
            if (mime->starts_with(std::string(family) + "/")) return family;
    }
    return "other";
}

std::string lower_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // A dot in first place starts a hidden name, so .bashrc has no extension, while archive.tar.gz
    // gives gz.
    if (dot == std::string_view::npos || dot == 0) return {};
    const std::string_view ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > kMaxExtension) return {};
    return core::ascii_lower(ext);
}

std::string path_file_name(std::string_view path, core::PathDialect dialect) {
    std::string text(path);
    if (dialect == core::PathDialect::windows) std::replace(text.begin(), text.end(), '\\', '/');
    std::string_view t = text;
    while (!t.empty() && t.back() == '/') t.remove_suffix(1);
    // Nothing but separators, or nothing at all: the text is returned whole, so the root is its
    // own name.
    if (t.empty()) return text;
    const std::size_t slash = t.rfind('/');
    return std::string(slash == std::string_view::npos ? t : t.substr(slash + 1));
}

std::string path_parent_folder(std::string_view path, core::PathDialect dialect) {
    const bool windows = dialect == core::PathDialect::windows;
    std::string text(path);
    if (windows) std::replace(text.begin(), text.end(), '\\', '/');
    std::string_view t = text;
    while (!t.empty() && t.back() == '/') t.remove_suffix(1);
    if (t.empty()) return text;
    if (windows && t.size() == 2 && t[1] == ':') return std::string(t) + "\\";
    const std::size_t slash = t.rfind('/');
    if (slash == std::string_view::npos) return {};
    // The only slash left is the leading one, as in /etc; cutting before it would give an empty
    // parent instead of the root.
    if (slash == 0) return "/";
    std::string parent(t.substr(0, slash));
    // Back to the dialect's own separators: C:\Docs\a.txt gives C:\Docs.
    if (windows) std::replace(parent.begin(), parent.end(), '/', '\\');
    return parent;
}

}  // namespace tervane::search
