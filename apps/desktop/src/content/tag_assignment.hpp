#pragma once
// Putting tags on items and taking them off, as one logged change per call, and undoing the
// newest logged change. The log keeps the newest 50.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_store.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

class SettingsStore;

inline constexpr std::string_view kTagChangeCorrupt = "The tag change log entry is corrupt.";
inline constexpr std::string_view kTagChangeAdd = "add";
inline constexpr std::string_view kTagChangeRemove = "remove";

// One assignment added or removed, with the keys the item had then.
struct TagChangeItem {
    std::string op;  // "add" or "remove"
    std::string identity_key;
    std::string path_key;
    std::string path;
    std::string tag_id;

    bool operator==(const TagChangeItem&) const = default;
};

struct TagChangeRecord {
    std::vector<TagChangeItem> changes;

    bool operator==(const TagChangeRecord&) const = default;
};

// A payload as stored: one value and nothing after it, no key twice; either record may also be
// an array of its fields in order.
core::json::ReadResult<TagChangeRecord> read_tag_change_record(std::string_view payload);

struct SetTagsResult {
    std::uint64_t updated = 0;
    std::uint64_t portable_written = 0;
    std::uint64_t portable_skipped = 0;
    bool can_undo = false;

    bool operator==(const SetTagsResult&) const = default;
};

// Every tag id must exist (when there are paths); an id in both lists is only removed. An item
// is found by its path key or by its identity, the latter only for rows not older than the file
// (an older row is a gone file's whose inode was reused). With portable sync on, each path's tags
// stream is written afterwards; a path left without tags gets the empty document, so the stream
// cannot bring removed tags back, and counts as skipped.
core::Result<SetTagsResult> set_tags(ContentStore& store, const SettingsStore& settings,
                                     const std::vector<std::string>& paths, const std::vector<std::string>& add_tag_ids,
                                     const std::vector<std::string>& remove_tag_ids);

// False when the log is empty. A removal of a tag deleted since is passed over. With portable
// sync on, the tags stream of each path it touched is written again. A newest entry that cannot
// be read is answered as corrupt once and dropped, so the next undo reaches the older ones.
core::Result<bool> undo_tag_change(ContentStore& store, const SettingsStore& settings);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::TagChangeItem> {
    using T = desktop::TagChangeItem;
    static constexpr std::string_view name = "TagChangeItem";
    static constexpr auto list = std::tuple{
        field("op", &T::op, required),
        field("identityKey", &T::identity_key, required),
        field("pathKey", &T::path_key, required),
        field("path", &T::path, required),
        field("tagId", &T::tag_id, required),
    };
};

template <>
struct Fields<desktop::TagChangeRecord> {
    using T = desktop::TagChangeRecord;
    static constexpr std::string_view name = "TagChangeRecord";
    static constexpr auto list = std::tuple{field("changes", &T::changes, required)};
};

template <>
struct Fields<desktop::SetTagsResult> {
    using T = desktop::SetTagsResult;
    static constexpr std::string_view name = "SetTagsResult";
    static constexpr auto list = std::tuple{
        field("updated", &T::updated, required),
        field("portableWritten", &T::portable_written, required),
        field("portableSkipped", &T::portable_skipped, required),
        field("canUndo", &T::can_undo, required),
    };
};
extern template struct Codec<desktop::TagChangeItem>;
extern template struct Codec<desktop::TagChangeRecord>;
extern template struct Codec<desktop::SetTagsResult>;

}  // namespace tervane::core::json
