#include "tervane/core/path_key.hpp"

#include <vector>

#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

// The part no ".." may climb above: a drive ("c:"), a UNC's leading pair, or nothing; and
// whether a root separator follows it.
struct Anchor {
    std::string prefix;
    bool rooted = false;
    std::size_t names_from = 0;
};

Anchor anchor_of(std::string_view path, PathDialect dialect) {
    Anchor anchor;
    std::size_t at = 0;
    if (dialect == PathDialect::windows) {
        if (path.size() >= 2 && is_path_separator(path[0], dialect) && is_path_separator(path[1], dialect)) {
            anchor.prefix = "\\\\";
            anchor.names_from = 2;
            return anchor;
        }
        if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') {
            anchor.prefix = path.substr(0, 2);
            at = 2;
        }
    }
    if (at < path.size() && is_path_separator(path[at], dialect)) anchor.rooted = true;
    anchor.names_from = at;
    return anchor;
}

}  // namespace

PathKey path_key(std::string_view path, PathDialect dialect) {
    const Anchor anchor = anchor_of(path, dialect);
    std::vector<std::string_view> names;
    for (std::size_t at = anchor.names_from; at < path.size();) {
        while (at < path.size() && is_path_separator(path[at], dialect)) ++at;
        const std::size_t start = at;
        while (at < path.size() && !is_path_separator(path[at], dialect)) ++at;
        const std::string_view name = path.substr(start, at - start);
        if (name.empty() || name == ".") continue;
        if (name == ".." && !names.empty() && names.back() != "..") {
            names.pop_back();
            continue;
        }
        // Above a root there is nothing to climb to.
        if (name == ".." && (anchor.rooted || anchor.prefix == "\\\\")) continue;
        names.push_back(name);
    }
    // A relative first name that reads as a drive ("c:") would be read back as one: a "." in
    // front keeps it a name, so that a key is its own key.
    if (dialect == PathDialect::windows && anchor.prefix.empty() && !anchor.rooted && !names.empty() &&
        names.front().size() >= 2 && is_ascii_letter(names.front()[0]) && names.front()[1] == ':')
        names.insert(names.begin(), ".");
    const char separator = path_separator(dialect);
    std::string text = anchor.prefix;
    if (anchor.rooted) text += separator;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0 || (!text.empty() && text.back() != separator && anchor.prefix != text)) text += separator;
        text += names[i];
    }
    if (dialect == PathDialect::windows) text = to_lower_full(text);
    return PathKey(std::move(text));
}

bool key_within(const PathKey& path, const PathKey& root) {
    const std::string& inner = path.text();
    const std::string& outer = root.text();
    if (outer.empty()) return false;
    if (inner == outer) return true;
    const bool ends_open = outer.back() == '/' || outer.back() == '\\';
    if (!inner.starts_with(outer)) return false;
    if (ends_open) return inner.size() > outer.size();
    return inner.size() > outer.size() && (inner[outer.size()] == '/' || inner[outer.size()] == '\\');
}

}  // namespace tervane::core
