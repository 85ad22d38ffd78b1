#include "tervane/ops/path_safety.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "tervane/core/path_key.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::ops {
namespace {

// A path split into what lexical rules keep apart: a prefix (drive, share, `\\?\` forms), an
// optional root and the names after it.
struct PathParts {
    std::string prefix;
    bool root = false;
    std::vector<std::string_view> names;
};

std::size_t windows_prefix_length(std::string_view text) {
    auto component_end = [&](std::size_t from) {
        std::size_t at = from;
        while (at < text.size() && text[at] != '\\' && text[at] != '/') ++at;
        return at;
    };
    if (text.starts_with(R"(\\?\UNC\)")) {
        const std::size_t server = component_end(8);
        return server < text.size() ? component_end(server + 1) : server;
    }
    if (text.starts_with(R"(\\?\)") || text.starts_with(R"(\\.\)")) return component_end(4);
    if (text.size() > 2 && is_path_separator(text[0], PathDialect::windows) &&
        is_path_separator(text[1], PathDialect::windows) && !is_path_separator(text[2], PathDialect::windows)) {
        const std::size_t server = component_end(2);
        return server < text.size() ? component_end(server + 1) : server;
    }
    if (text.size() >= 2 && text[1] == ':' && core::is_ascii_letter(text[0])) return 2;
    return 0;
}

PathParts split_parts(std::string_view text, PathDialect dialect) {
    PathParts parts;
    std::size_t at = dialect == PathDialect::windows ? windows_prefix_length(text) : 0;
    parts.prefix = std::string(text.substr(0, at));
    if (at < text.size() && is_path_separator(text[at], dialect)) parts.root = true;
    while (at < text.size()) {
        while (at < text.size() && is_path_separator(text[at], dialect)) ++at;
        const std::size_t start = at;
        while (at < text.size() && !is_path_separator(text[at], dialect)) ++at;
        if (at > start) parts.names.push_back(text.substr(start, at - start));
    }
    return parts;
}

PathParts normalized_parts(std::string_view text, PathDialect dialect) {
    PathParts parts = split_parts(text, dialect);
    std::vector<std::string_view> kept;
    for (auto name : parts.names) {
        if (name == ".") continue;
        if (name == ".." && !kept.empty() && kept.back() != "..") {
            kept.pop_back();
            continue;
        }
        kept.push_back(name);
    }
    parts.names = std::move(kept);
    return parts;
}

std::string join_parts(const PathParts& parts, std::size_t name_count, PathDialect dialect) {
    const char separator = core::path_separator(dialect);
    std::string out = parts.prefix;
    if (parts.root) out += separator;
    for (std::size_t i = 0; i < name_count; ++i) {
        if (i > 0) out += separator;
        out += parts.names[i];
    }
    return out.empty() ? "." : out;
}

struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identity_of(const std::filesystem::path& path, bool follow_links) {
    FileSystem& file_system = *linux_file_system();
    const auto info = follow_links ? file_system.resolved_metadata(path) : file_system.metadata(path);
    if (!info) return std::nullopt;
    return FileIdentity{info->device, info->inode};
}

std::optional<std::string> canonical_text(const std::filesystem::path& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

}  // namespace

std::string extended_length_path(std::string_view path, PathDialect dialect) {
    if (dialect != PathDialect::windows) return std::string(path);
    if (path.size() < 4 || path.starts_with(R"(\\?\)") || path.starts_with(R"(\\.\)") || path.size() < kLongPathBytes)
        return std::string(path);
    if (path.starts_with(R"(\\)")) return std::string(R"(\\?\UNC\)") + std::string(path.substr(2));
    if (path[1] == ':') return std::string(R"(\\?\)") + std::string(path);
    return std::string(path);
}

std::string lexical_normalize(std::string_view path, PathDialect dialect) {
    const PathParts parts = normalized_parts(path, dialect);
    return join_parts(parts, parts.names.size(), dialect);
}

std::string comparison_key(std::string_view path, PathDialect dialect) { return core::path_key(path, dialect).text(); }

bool key_path_within(std::string_view a, std::string_view b, PathDialect dialect) {
    return core::key_within(core::path_key(a, dialect), core::path_key(b, dialect));
}

bool is_case_only_rename_text(std::string_view a, std::string_view b, PathDialect dialect) {
    const PathParts parts_a = normalized_parts(a, dialect);
    const PathParts parts_b = normalized_parts(b, dialect);
    if (parts_a.names.empty() || parts_b.names.empty()) return false;
    const std::string_view name_a = parts_a.names.back();
    const std::string_view name_b = parts_b.names.back();
    if (name_a == ".." || name_b == "..") return false;
    const std::string parent_a = join_parts(parts_a, parts_a.names.size() - 1, dialect);
    const std::string parent_b = join_parts(parts_b, parts_b.names.size() - 1, dialect);
    return comparison_key(parent_a, dialect) == comparison_key(parent_b, dialect) && name_a != name_b &&
           core::to_lower_full(name_a) == core::to_lower_full(name_b);
}

std::string resolve_for_comparison(const std::filesystem::path& path) {
    if (auto canonical = canonical_text(path)) return *canonical;
    std::filesystem::path absolute = path;
    if (path.is_relative()) {
        std::error_code error;
        const auto current = std::filesystem::current_path(error);
        if (!error) absolute = current / path;
    }
    std::string normal = lexical_normalize(absolute.string(), PathDialect::posix);
    PathParts parts = split_parts(normal, PathDialect::posix);
    for (std::size_t kept = parts.names.size(); kept > 0; --kept) {
        auto canonical = canonical_text(join_parts(parts, kept - 1, PathDialect::posix));
        if (!canonical) continue;
        std::string out = *canonical;
        for (std::size_t i = kept - 1; i < parts.names.size(); ++i) {
            if (!out.ends_with('/')) out += '/';
            out += parts.names[i];
        }
        return out;
    }
    return normal;
}

bool same_resolved_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto id_a = identity_of(a, false);
    return id_a && id_a == identity_of(b, false);
}

bool resolved_path_within(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::string resolved_a = resolve_for_comparison(a);
    if (key_path_within(resolved_a, resolve_for_comparison(b), PathDialect::posix)) return true;
    // Another way to the same folder (a bind mount) shows only in the identity of an ancestor.
    const auto folder = identity_of(b, true);
    if (!folder) return false;
    for (std::filesystem::path ancestor = resolved_a;; ancestor = ancestor.parent_path()) {
        if (identity_of(ancestor, true) == folder) return true;
        if (ancestor == ancestor.parent_path()) return false;
    }
}

bool is_case_only_rename(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (!a.has_filename() || !b.has_filename() || a.filename() == b.filename()) return false;
    if (core::to_lower_full(a.filename().string()) != core::to_lower_full(b.filename().string())) return false;
    const auto folder_a = identity_of(a.parent_path().empty() ? "." : a.parent_path(), true);
    if (!folder_a || folder_a != identity_of(b.parent_path().empty() ? "." : b.parent_path(), true)) return false;
    return same_resolved_path(a, b);
}

std::optional<std::string> final_name(std::string_view path) {
    const std::string normal = core::normalize_path_text(path, PathDialect::posix);
    const std::size_t slash = normal.rfind('/');
    std::string name = slash == std::string::npos ? normal : normal.substr(slash + 1);
    // "." and ".." name a folder whose own name only the file system knows.
    if (name == "." || name == "..") {
        const std::string resolved = resolve_for_comparison(normal);
        name = resolved.substr(resolved.rfind('/') + 1);
    }
    if (name.empty()) return std::nullopt;
    return name;
}

}  // namespace tervane::ops
