#pragma once
// The one key that says two path texts name the same place, built by one body per dialect. It
// never trims: a trailing blank is part of a name (trimming belongs to reading typed input).
// Both dialects drop "." names, let ".." take away the name before it, collapse runs of
// separators and drop trailing ones except a root's. windows: "\" and "/" both separate and
// "\" is written, a UNC's leading pair is kept, and the text is lower-cased in full; posix: "/"
// alone separates and case is kept, since the host's file systems tell case apart.

#include <compare>
#include <string>
#include <string_view>

#include "tervane/core/path_rules.hpp"

namespace tervane::core {

class PathKey {
public:
    const std::string& text() const { return text_; }
    bool operator==(const PathKey&) const = default;
    auto operator<=>(const PathKey&) const = default;

private:
    explicit PathKey(std::string text) : text_(std::move(text)) {}
    friend PathKey path_key(std::string_view path, PathDialect dialect);

    std::string text_;
};

PathKey path_key(std::string_view path, PathDialect dialect = kHostPathDialect);

// The path is the root or lies below it; an empty root holds nothing.
bool key_within(const PathKey& path, const PathKey& root);

}  // namespace tervane::core
