#include "tervane/core/path_rules.hpp"

#include "tervane/core/path_key.hpp"

#include <algorithm>

#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

constexpr std::string_view kUncStart = "\\\\";
constexpr std::string_view kVerbatimStart = "\\\\?\\";
constexpr std::string_view kVerbatimUncStart = "\\\\?\\UNC\\";
constexpr std::string_view kDeviceStart = "\\\\.\\";

bool has_drive_letter(std::string_view text) { return text.size() >= 2 && is_ascii_letter(text[0]) && text[1] == ':'; }

bool is_drive_root(std::string_view text) { return text.size() == 3 && text[1] == ':' && text[2] == '\\'; }

// Drops leading separators and keeps one of every run.
void append_collapsed(std::string& out, std::string_view remainder, char separator, bool drop_leading) {
    bool seen_name = !drop_leading;
    for (char c : remainder) {
        if (c == separator) {
            if (!seen_name || (!out.empty() && out.back() == separator)) continue;
        } else {
            seen_name = true;
        }
        out.push_back(c);
    }
}

std::string normalize_windows(std::string_view input) {
    std::string text(input);
    std::ranges::replace(text, '/', '\\');
    const std::string_view prefix = std::string_view(text).starts_with(kUncStart) ? kUncStart : std::string_view();
    std::string out(prefix);
    // The prefix itself is two separators, so the remainder's run check must not see them.
    std::string remainder;
    append_collapsed(remainder, std::string_view(text).substr(prefix.size()), '\\', true);
    out += remainder;

    // The verbatim prefixes are looked for once runs are collapsed, and again after each one
    // taken off, so that a second pass finds none left ("\\?\UNC\?\C:" is "C:").
    while (out.starts_with(kVerbatimUncStart)) out.replace(0, kVerbatimUncStart.size(), kUncStart);
    if (out.starts_with(kVerbatimStart) && out.size() >= kVerbatimStart.size() + 2 &&
        out[kVerbatimStart.size() + 1] == ':')
        out.erase(0, kVerbatimStart.size());
    if (has_drive_letter(out) && out[0] >= 'a') out[0] = static_cast<char>(out[0] - 'a' + 'A');

    if (is_drive_root(out)) return out;
    // The trailing separator goes, never one of the share prefix's own: "\\" cut to "\" would
    // read as a relative path the next time.
    if (out.size() > (out.starts_with(kUncStart) ? kUncStart.size() : 0) && out.back() == '\\') out.pop_back();
    return out;
}

std::string normalize_posix(std::string_view input) {
    std::string out;
    append_collapsed(out, input, '/', false);
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// A normalised path split into its lead (drive, share or device prefix and the root
// separator) and the position of its last component.
struct PathShape {
    std::size_t lead_end = 0;    // the components start here
    bool has_root = false;       // lead ends with a root separator
    std::size_t last_start = 0;  // start of the last component
    std::size_t last_end = 0;    // just past the last component
    std::size_t parent_end = 0;  // the text that stays when the last component goes
    bool has_components = false;
};

std::size_t end_of_segment(std::string_view text, std::size_t from, char separator) {
    const std::size_t next = text.find(separator, from);
    return next == std::string_view::npos ? text.size() : next;
}

std::size_t windows_prefix_end(std::string_view text) {
    if (text.starts_with(kVerbatimStart) || text.starts_with(kDeviceStart))
        return end_of_segment(text, kVerbatimStart.size(), '\\');
    if (text.starts_with(kUncStart)) {
        const std::size_t server_end = end_of_segment(text, kUncStart.size(), '\\');
        if (server_end == text.size()) return server_end;
        return end_of_segment(text, server_end + 1, '\\');
    }
    return has_drive_letter(text) ? 2 : 0;
}

PathShape shape_of(std::string_view text, PathDialect dialect) {
    const char separator = path_separator(dialect);
    PathShape shape;
    const std::size_t prefix_end = dialect == PathDialect::windows ? windows_prefix_end(text) : 0;
    shape.has_root = prefix_end < text.size() && text[prefix_end] == separator;
    shape.lead_end = prefix_end + (shape.has_root ? 1 : 0);
    // A "." names the folder it stands in, so it is no component of its own: "/a/." is "/a".
    // It counts only at the start of a rootless path, and a "\\?\" path is taken literally.
    const bool literal = dialect == PathDialect::windows && text.starts_with(kVerbatimStart);
    shape.parent_end = shape.lead_end;
    std::size_t position = shape.lead_end;
    while (position < text.size()) {
        const std::size_t end = end_of_segment(text, position, separator);
        const bool current_folder = text.substr(position, end - position) == "." && !literal &&
                                    (shape.has_root || position > shape.lead_end);
        if (end > position && !current_folder) {
            if (shape.has_components) shape.parent_end = shape.last_end;
            shape.last_start = position;
            shape.last_end = end;
            shape.has_components = true;
        }
        position = end + 1;
    }
    return shape;
}

bool is_name_component(std::string_view component) { return component != "." && component != ".."; }

}  // namespace

char path_separator(PathDialect dialect) { return dialect == PathDialect::windows ? '\\' : '/'; }

std::string normalize_path_text(std::string_view text, PathDialect dialect) {
    return dialect == PathDialect::windows ? normalize_windows(text) : normalize_posix(text);
}

Result<std::filesystem::path> to_system_path(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return fail(ErrorCode::InvalidInput, kPathNulMessage);
    return std::filesystem::path(std::string(text));
}

std::optional<std::string> parent_path_text(std::string_view text, PathDialect dialect) {
    const std::string normalized = normalize_path_text(text, dialect);
    const PathShape shape = shape_of(normalized, dialect);
    if (!shape.has_components) return std::nullopt;
    std::string parent = normalized.substr(0, shape.parent_end);
    if (parent.empty() || parent == normalized || parent == kUncStart) return std::nullopt;
    return parent;
}

std::string path_leaf_name(std::string_view text, PathDialect dialect) {
    std::string normalized = normalize_path_text(text, dialect);
    const PathShape shape = shape_of(normalized, dialect);
    if (shape.has_components) {
        const std::string_view last =
            std::string_view(normalized).substr(shape.last_start, shape.last_end - shape.last_start);
        if (is_name_component(last)) return std::string(last);
    }
    if (dialect == PathDialect::windows && normalized.size() >= 2 && !is_drive_root(normalized) &&
        normalized.starts_with(kUncStart)) {
        std::string share = normalized;
        while (!share.empty() && share.back() == '\\') share.pop_back();
        return share;
    }
    return normalized;
}

std::string path_compare_key(std::string_view text, PathDialect dialect) { return path_key(text, dialect).text(); }

bool path_is_within(std::string_view path, std::string_view root, PathDialect dialect) {
    return key_within(path_key(path, dialect), path_key(root, dialect));
}

}  // namespace tervane::core
