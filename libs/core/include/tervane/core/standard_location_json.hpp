#pragma once
// The JSON form of a standard location: {id, label, path}, in that order.

#include "tervane/core/json_codec.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::core::json {

template <>
struct Fields<core::StandardLocation> {
    using T = core::StandardLocation;
    static constexpr std::string_view name = "StandardLocation";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("label", &T::label, required),
        field("path", &T::path, required),
    };
};
extern template struct Codec<core::StandardLocation>;

}  // namespace tervane::core::json
