#pragma once
// The result row of every search answer and the scope folder of a request.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/json_codec.hpp"

namespace tervane::search {

// A folder to search in: only the entries directly inside it, or everything below it. The
// folder's own entry is outside its scope.
struct ScopeRoot {
    std::string path;
    bool recursive = false;
    bool operator==(const ScopeRoot&) const = default;
};

struct SearchItem {
    std::string path;
    std::string name;
    std::string kind;
    std::uint64_t size = 0;
    std::optional<std::int64_t> modified_ms;
    std::optional<std::int64_t> created_ms;
    std::string extension;
    std::optional<std::string> kind_label;
    std::optional<std::string> mime;
    std::vector<std::string> tags;
    std::string comment;
    std::string folder;
    std::optional<std::string> snippet;
    bool hidden = false;
    bool system = false;
    bool content_indexed = false;
    bool indexed = false;
    std::optional<std::int64_t> taken_ms;

    bool operator==(const SearchItem&) const = default;
};

}  // namespace tervane::search

namespace tervane::core::json {

template <>
struct Fields<search::ScopeRoot> {
    using T = search::ScopeRoot;
    static constexpr std::string_view name = "ScopeRoot";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),
        field("recursive", &T::recursive, required),
    };
};
extern template struct Codec<search::ScopeRoot>;

// Every key is written, absent values as null.
template <>
struct Fields<search::SearchItem> {
    using T = search::SearchItem;
    static constexpr std::string_view name = "SearchItem";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),
        field("name", &T::name, required),
        field("kind", &T::kind, required),
        field("size", &T::size, required),
        field("modifiedMs", &T::modified_ms, required),
        field("createdMs", &T::created_ms, required),
        field("extension", &T::extension, required),
        field("kindLabel", &T::kind_label, required),
        field("mime", &T::mime, required),
        field("tags", &T::tags, required),
        field("comment", &T::comment, required),
        field("folder", &T::folder, required),
        field("snippet", &T::snippet, required),
        field("hidden", &T::hidden, required),
        field("system", &T::system, required),
        field("contentIndexed", &T::content_indexed, required),
        field("indexed", &T::indexed, required),
        field("takenMs", &T::taken_ms, required),
    };
};
extern template struct Codec<search::SearchItem>;

}  // namespace tervane::core::json
