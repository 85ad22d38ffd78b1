#pragma once
// A tag as the tag commands list it: its definition and the number of items carrying it.

#include <cstdint>
#include <string>

#include "tervane/core/json_codec.hpp"

namespace tervane::search {

struct TagEntry {
    std::string id;
    std::string name;
    std::string color;  // "#rrggbb"
    bool builtin = false;
    std::uint32_t count = 0;

    bool operator==(const TagEntry&) const = default;
};

}  // namespace tervane::search

namespace tervane::core::json {

template <>
struct Fields<search::TagEntry> {
    using T = search::TagEntry;
    static constexpr std::string_view name = "TagEntry";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),       field("name", &T::name, required),
        field("color", &T::color, required), field("builtin", &T::builtin, required),
        field("count", &T::count, required),
    };
};
extern template struct Codec<search::TagEntry>;

}  // namespace tervane::core::json
