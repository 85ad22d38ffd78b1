#pragma once
// The tag export document: every tag, assignment and comment of the store, and its strict reader.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/expected.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

// The only document version written and read.
inline constexpr std::uint32_t kTagExportVersion = 1;

struct TagDefinitionExport {
    std::string id;
    std::string name;
    std::string color;
    bool builtin = false;

    bool operator==(const TagDefinitionExport&) const = default;
};

struct TagAssignmentExport {
    std::string identity_key;
    std::string path;
    std::string tag_id;

    bool operator==(const TagAssignmentExport&) const = default;
};

struct CommentExport {
    std::string path;
    std::string comments;

    bool operator==(const CommentExport&) const = default;
};

struct TagExportBundle {
    std::uint32_t version = kTagExportVersion;
    std::int64_t exported_at_ms = 0;
    std::vector<TagDefinitionExport> tags;
    std::vector<TagAssignmentExport> assignments;
    std::vector<CommentExport> comments;

    bool operator==(const TagExportBundle&) const = default;
};

// Two-space pretty text, no final line break.
std::string write_tag_export(const TagExportBundle& bundle);

// UTF-8 JSON objects only (the export never writes the array form of a record), no key twice,
// nothing but white space after the document; `comments` may be missing. The fault's text ends
// with the line and column where it was found.
core::Expected<TagExportBundle, std::string> read_tag_export(std::string_view text);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::TagDefinitionExport> {
    using T = desktop::TagDefinitionExport;
    static constexpr std::string_view name = "TagDefinitionExport";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("name", &T::name, required),
        field("color", &T::color, required),
        field("builtin", &T::builtin),
    };
};

template <>
struct Fields<desktop::TagAssignmentExport> {
    using T = desktop::TagAssignmentExport;
    static constexpr std::string_view name = "TagAssignmentExport";
    static constexpr auto list = std::tuple{
        field("identityKey", &T::identity_key, required),
        field("path", &T::path, required),
        field("tagId", &T::tag_id, required),
    };
};

template <>
struct Fields<desktop::CommentExport> {
    using T = desktop::CommentExport;
    static constexpr std::string_view name = "CommentExport";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),
        field("comments", &T::comments, required),
    };
};

template <>
struct Fields<desktop::TagExportBundle> {
    using T = desktop::TagExportBundle;
    static constexpr std::string_view name = "TagExportBundle";
    static constexpr auto list = std::tuple{
        field("version", &T::version, required), field("exportedAtMs", &T::exported_at_ms, required),
        field("tags", &T::tags, required),       field("assignments", &T::assignments, required),
        field("comments", &T::comments),
    };
};
extern template struct Codec<desktop::TagDefinitionExport>;
extern template struct Codec<desktop::TagAssignmentExport>;
extern template struct Codec<desktop::CommentExport>;
extern template struct Codec<desktop::TagExportBundle>;

}  // namespace tervane::core::json
