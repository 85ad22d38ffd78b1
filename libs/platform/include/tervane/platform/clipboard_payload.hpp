#pragma once
// The file list on the system clipboard, as the interface writes and reads it.

#include <optional>
#include <string>
#include <vector>

#include "tervane/core/json_codec.hpp"

namespace tervane::platform {

struct ClipboardPayload {
    std::vector<std::string> paths;
    bool cut = false;
    std::optional<std::string> internal;  // the interface's own text, never looked into

    bool operator==(const ClipboardPayload&) const = default;
};

}  // namespace tervane::platform

namespace tervane::core::json {

template <>
struct Fields<platform::ClipboardPayload> {
    using T = platform::ClipboardPayload;
    static constexpr std::string_view name = "ClipboardPayload";
    static constexpr auto list = std::tuple{
        field("paths", &T::paths),
        field("cut", &T::cut),
        field("internal", &T::internal, omit_empty),
    };
};
extern template struct Codec<platform::ClipboardPayload>;

}  // namespace tervane::core::json
