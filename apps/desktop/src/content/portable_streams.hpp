#pragma once
// The copies of an item's tags and comment that travel with the file itself, kept in its
// extended attributes `user.tervane.tags` and `user.tervane.comments`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/json_codec.hpp"

#include "content/content_files.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kTagsStream = "tervane.tags";
inline constexpr std::string_view kCommentsStream = "tervane.comments";
// The streams written hold one small document or one comment; a larger value is not read.
inline constexpr std::size_t kPortableStreamReadLimit = 64 * 1024;
inline constexpr std::int64_t kPortableTagsVersion = 1;

// The extended attribute that holds the stream.
std::string portable_stream_attribute(std::string_view stream);

// The stream as text; nothing when the item is missing, has no such stream, the file system
// keeps none, or the bytes are empty, longer than the limit or not UTF-8.
std::optional<std::string> read_portable_stream(const ContentFiles& files, const std::string& path,
                                                std::string_view stream);

// Replaces the stream's whole content. NOT_FOUND when the item is missing (nothing is created);
// false when the file system refuses it (no attributes there, a FIFO, no room).
core::Result<bool> write_portable_stream(const ContentFiles& files, const std::string& path, std::string_view stream,
                                         std::string_view bytes);

// The Windows path of an item's named stream: the item's canonical path (or the path as given
// when it cannot be canonicalised) in extended-length form, then ":" and the stream's name.
std::string windows_stream_path(std::string_view item_path, std::string_view stream);

struct PortableTag {
    std::string color;
    std::string id;
    std::string name;

    bool operator==(const PortableTag&) const = default;
};

// An object with string "id" and "name" (taken as they are); a colour other than "#" and six
// hex digits becomes the fallback colour.
std::optional<PortableTag> parse_portable_tag(const core::json::Value& element);

// The tags of a tags stream's text, in order; empty when the text is no tags document.
std::vector<PortableTag> parse_portable_tags_document(std::string_view text);

// What the program writes into a tags stream, compact: {"tags":[{"color":…,"id":…,"name":…}],"version":1}.
struct PortableTagsDocument {
    std::vector<PortableTag> tags;
    std::int64_t version = kPortableTagsVersion;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::PortableTag> {
    using T = desktop::PortableTag;
    static constexpr std::string_view name = "PortableTag";
    static constexpr auto list = std::tuple{
        field("color", &T::color, required),
        field("id", &T::id, required),
        field("name", &T::name, required),
    };
};

template <>
struct Fields<desktop::PortableTagsDocument> {
    using T = desktop::PortableTagsDocument;
    static constexpr std::string_view name = "PortableTagsDocument";
    static constexpr auto list = std::tuple{
        field("tags", &T::tags, required),
        field("version", &T::version, required),
    };
};
extern template struct Codec<desktop::PortableTag>;
extern template struct Codec<desktop::PortableTagsDocument>;

}  // namespace tervane::core::json
