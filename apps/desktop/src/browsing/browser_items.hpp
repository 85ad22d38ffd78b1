#pragma once
// The items of favorites.json and recents.json. The application state keeps them in its lists
// without looking inside; their meaning belongs to the browsing commands.

#include <cstdint>
#include <optional>
#include <string>

#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

struct FavoriteItem {
    std::string id;
    std::string path;
    std::string name;
    std::string kind;

    bool operator==(const FavoriteItem&) const = default;
};

struct RecentItem {
    std::string path;
    std::string name;
    std::string kind;
    std::int64_t accessed_at_ms = 0;
    // Set on the lists handed to callers; never stored.
    std::optional<bool> exists;

    bool operator==(const RecentItem&) const = default;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::FavoriteItem> {
    using T = desktop::FavoriteItem;
    static constexpr std::string_view name = "FavoriteItem";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("path", &T::path, required),
        field("name", &T::name, required),
        field("kind", &T::kind, required),
    };
};
extern template struct Codec<desktop::FavoriteItem>;

template <>
struct Fields<desktop::RecentItem> {
    using T = desktop::RecentItem;
    static constexpr std::string_view name = "RecentItem";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),       field("name", &T::name, required),
        field("kind", &T::kind, required),       field("accessedAtMs", &T::accessed_at_ms, required),
        field("exists", &T::exists, omit_empty),
    };
};
extern template struct Codec<desktop::RecentItem>;

}  // namespace tervane::core::json
