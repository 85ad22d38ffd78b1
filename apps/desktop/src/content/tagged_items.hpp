#pragma once
// The items that carry a tag (or any tag), with what the file system says of each now.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_store.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

// The tag id that lists the items of every tag.
inline constexpr std::string_view kEveryTag = "*";

struct TaggedItem {
    std::string path;
    std::string name;
    std::string kind;  // "folder" or "file"
    std::uint64_t size = 0;
    std::optional<std::int64_t> modified_ms;
    std::vector<std::string> tags;
    bool missing = false;
    std::optional<std::string> error;

    bool operator==(const TaggedItem&) const = default;
};

// By name lower-cased, equal names in path order. The store's lock is released before the items
// are read from the file system, so a slow or hung folder never holds up the other users.
std::vector<TaggedItem> list_tagged_items(ContentStore& store, const std::string& tag_id);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::TaggedItem> {
    using T = desktop::TaggedItem;
    static constexpr std::string_view name = "TaggedItem";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),
        field("name", &T::name, required),
        field("kind", &T::kind, required),
        field("size", &T::size, required),
        field("modifiedMs", &T::modified_ms, omit_empty),
        field("tags", &T::tags, required),
        field("missing", &T::missing, required),
        field("error", &T::error, omit_empty),
    };
};
extern template struct Codec<desktop::TaggedItem>;

}  // namespace tervane::core::json
