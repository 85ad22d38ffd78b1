#include "tervane/core/path_rules.hpp"
#include "tervane/core/percent_decoding.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

constexpr std::string_view kEnterFolderPath = "Enter a folder path.";
constexpr std::string_view kFileUriNotUtf8 = "The file URI is not valid UTF-8.";
constexpr std::string_view kHomeUnresolved = "The home folder could not be resolved.";
constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kLocalhostStart = "localhost/";

// What follows "file://", as a path text. A host other than localhost stays in front of the
// path, so it reads as a relative path rather than as a share.
Result<std::string> typed_file_uri_path(std::string_view rest, PathDialect dialect) {
    std::string local;
    if (rest.starts_with(kLocalhostStart)) {
        local = "/" + std::string(rest.substr(kLocalhostStart.size()));
        rest = local;
    }
    std::string decoded = percent_decode_lenient(rest);
    if (!is_valid_utf8(decoded)) return fail(ErrorCode::InvalidInput, kFileUriNotUtf8);
    if (dialect == PathDialect::posix) return decoded;
    if (decoded.size() >= 3 && decoded[0] == '/' && is_ascii_letter(decoded[1]) && decoded[2] == ':')
        return decoded.substr(1);
    if (decoded.starts_with("//")) return "\\\\" + decoded.substr(2);
    if (decoded.starts_with("/")) return decoded.substr(1);
    return decoded;
}

// %NAME% references with a non-empty value are replaced; anything else keeps its "%", so the
// closing "%" of an unknown name may open the next reference. Values are not scanned again.
std::string expand_percent_references(std::string_view text, const Environment& environment) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            out.push_back(text[i++]);
            continue;
        }
        const std::size_t close = text.find('%', i + 1);
        if (close != std::string_view::npos && close > i + 1) {
            if (auto value = nonempty_env_var(text.substr(i + 1, close - i - 1), environment)) {
                out += *value;
                i = close + 1;
                continue;
            }
        }
        out.push_back('%');
        ++i;
    }
    return out;
}

Result<std::string> expand_home_shortcut(std::string text, const Environment& environment, PathDialect dialect) {
    const bool alone = text == "~";
    const bool with_rest = text.size() >= 2 && text[0] == '~' && is_path_separator(text[1], dialect);
    if (!alone && !with_rest) return text;
    auto home = home_folder(environment, dialect);
    if (!home) return fail(ErrorCode::NotFound, kHomeUnresolved);
    if (alone) return *home;
    while (!home->empty() && is_path_separator(home->back(), dialect)) home->pop_back();
    return *home + path_separator(dialect) + text.substr(2);
}

}  // namespace

Result<std::string> parse_folder_path_input(std::string_view text, const Environment& environment,
                                            PathDialect dialect) {
    const std::string_view trimmed = trim_blanks(text);
    if (trimmed.empty()) return fail(ErrorCode::InvalidInput, kEnterFolderPath);
    if (trimmed.find('\0') != std::string_view::npos) return fail(ErrorCode::InvalidInput, kPathNulMessage);

    std::string path(trimmed);
    if (starts_with_ascii_ignore_case(path, kFileScheme)) {
        TRY(path, typed_file_uri_path(std::string_view(path).substr(kFileScheme.size()), dialect));
        // %00 would cut the path short at the system boundary and name another item.
        if (path.find('\0') != std::string::npos) return fail(ErrorCode::InvalidInput, kPathNulMessage);
    }
    if (path.find('%') != std::string::npos) path = expand_percent_references(path, environment);
    TRY(path, expand_home_shortcut(std::move(path), environment, dialect));

    std::string normalized = normalize_path_text(path, dialect);
    if (normalized.empty()) return fail(ErrorCode::InvalidInput, kEnterFolderPath);
    return normalized;
}

}  // namespace tervane::core
