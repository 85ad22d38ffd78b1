#pragma once
// What a folder watcher tells its window: the record of the event directory-changed, and how
// the changes that arrive within one debounce window merge into one kind.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/json_codec.hpp"
#include "tervane/core/location.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kDirectoryChangedEvent = "directory-changed";

// overflow: something changed that is not described entry by entry.
enum class DirectoryChangeKind : std::uint8_t { created, modified, removed, renamed, overflow, count };

struct DirectoryChange {
    core::LocationRef location;
    DirectoryChangeKind kind = DirectoryChangeKind::modified;
    std::vector<std::string> paths;  // full paths, sorted byte-wise

    bool operator==(const DirectoryChange&) const = default;
};

// An overflow wins; equal kinds stay; a rename wins over the rest; created with modified stays
// created; any other pair (something came and went, or changed and went) is modified.
DirectoryChangeKind merge_change_kind(DirectoryChangeKind batch, DirectoryChangeKind next);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct EnumNames<desktop::DirectoryChangeKind> {
    static constexpr auto names = enum_table<desktop::DirectoryChangeKind, std::string_view>({
        "created",
        "modified",
        "removed",
        "renamed",
        "overflow",
    });
};

template <>
struct Fields<desktop::DirectoryChange> {
    using T = desktop::DirectoryChange;
    static constexpr std::string_view name = "DirectoryChange";
    static constexpr auto list = std::tuple{
        field("location", &T::location, required),
        field("kind", &T::kind, required),
        field("paths", &T::paths, required),
    };
};
extern template struct Codec<desktop::DirectoryChange>;

}  // namespace tervane::core::json
