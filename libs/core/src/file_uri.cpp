/*
 * Converts between file URIs and paths, in the dialect the caller names and not that of the host.
 * file_uri_to_path is the strict reader and gives nothing for malformed input, whereas
 * decode_file_uri takes the scheme in any case, decodes leniently and replaces bad UTF-8.
 * path_to_file_uri goes the other way and has no failure result.
 */
#include "tervane/core/file_uri.hpp"

#include <algorithm>

#include "tervane/core/percent_decoding.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kLocalhostStart = "localhost/";

bool is_kept_in_uri(char c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '/' || c == '-' || c == '.' || c == ':' || c == '_' ||
           c == '~';
}

// "/C:/x" is a drive path: C:\x.
std::string as_windows_drive_path(std::string decoded) {
    decoded.erase(0, 1);
    std::ranges::replace(decoded, '/', '\\');
    return decoded;
}

}  // namespace

std::optional<std::string> file_uri_to_path(std::string_view uri, PathDialect dialect) {
    if (!uri.starts_with(kFileScheme) || uri.size() <= kFileScheme.size()) return std::nullopt;
    // A raw NUL is refused here and an encoded one, %00, after decoding; either would cut the path
    // short in a C call.
    if (uri.find('\0') != std::string_view::npos) return std::nullopt;
    std::string rest(uri.substr(kFileScheme.size()));
    // The host localhost means this machine, so "localhost/a" becomes "/a". After any other host
    // name the rest does not start with a slash and is refused.
    if (rest.starts_with(kLocalhostStart)) rest = "/" + rest.substr(kLocalhostStart.size());
    if (!rest.starts_with('/')) return std::nullopt;
    auto decoded = percent_decode_strict(rest);
    if (!decoded || decoded->empty() || decoded->find('\0') != std::string::npos) return std::nullopt;
    // A name on this host is bytes, UTF-8 or not; Windows names are UTF-16 and so must be.
    if (dialect == PathDialect::windows && !is_valid_utf8(*decoded)) return std::nullopt;
    if (dialect == PathDialect::windows && decoded->size() > 2 && (*decoded)[2] == ':')
        return as_windows_drive_path(std::move(*decoded));
    return decoded;
}

std::optional<std::string> decode_file_uri(std::string_view uri, PathDialect dialect) {
    if (!starts_with_ascii_ignore_case(uri, kFileScheme)) return std::nullopt;
    std::string decoded = utf8_lossy(percent_decode_lenient(uri.substr(kFileScheme.size())));
    if (!decoded.starts_with('/')) return std::nullopt;
    if (dialect == PathDialect::windows && decoded.size() > 2 && is_ascii_letter(decoded[1]) && decoded[2] == ':')
        return as_windows_drive_path(std::move(decoded));
    return decoded;
}

std::string path_to_file_uri(std::string_view path, PathDialect dialect) {
    std::string text(path);
    if (dialect == PathDialect::windows) std::ranges::replace(text, '\\', '/');
    // Gives a drive path its leading slash: "C:\a b" has become "C:/a b", turns into "/C:/a b" and
    // ends as "/C:/a%20b" after the scheme.
    if (!text.starts_with('/')) text.insert(0, "/");
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string uri(kFileScheme);
    for (char c : text) {
        if (is_kept_in_uri(c)) {
            uri.push_back(c);
            continue;
        }
        // Where char is signed, a byte above 0x7F is negative and would index outside the table.
        // As unsigned, 0xC3 gives %C3.
        const auto byte = static_cast<unsigned char>(c);
        uri.push_back('%');
        uri.push_back(kHexDigits[byte >> 4]);
        uri.push_back(kHexDigits[byte & 0x0F]);
    }
    return uri;
}

}  // namespace tervane::core
