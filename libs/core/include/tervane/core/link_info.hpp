#pragma once
// The description of a shortcut or link, carried by file entries, file information and the
// link commands.

#include <cstdint>
#include <optional>
#include <string>

#include "tervane/core/json_codec.hpp"

namespace tervane::core {

enum class LinkKind : std::uint8_t { lnk, desktop, symlink, url, count };

struct LinkInfo {
    std::string path;
    std::string name;
    LinkKind kind = LinkKind::symlink;
    std::optional<std::string> target;
    std::string target_kind;
    std::string target_display;
    bool broken = false;
    bool loop_detected = false;
    bool editable = false;
    std::optional<std::string> detail;

    bool operator==(const LinkInfo&) const = default;
};

// Writes the member "link" of the object being written: the record, or null when there is
// none (callers that follow the usual form add the member only for links).
void serialize_link_field(const std::optional<LinkInfo>& link, core::json::Writer& writer);

}  // namespace tervane::core

namespace tervane::core::json {

template <>
struct EnumNames<LinkKind> {
    static constexpr auto names = enum_table<LinkKind, std::string_view>({"lnk", "desktop", "symlink", "url"});
};

template <>
struct Fields<LinkInfo> {
    using T = LinkInfo;
    static constexpr std::string_view name = "LinkInfo";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),
        field("name", &T::name, required),
        field("kind", &T::kind, required),
        field("target", &T::target, omit_empty),
        field("targetKind", &T::target_kind, required),
        field("targetDisplay", &T::target_display, required),
        field("broken", &T::broken, required),
        field("loopDetected", &T::loop_detected, required),
        field("editable", &T::editable, required),
        field("detail", &T::detail, omit_empty),
    };
};
extern template struct Codec<LinkInfo>;

}  // namespace tervane::core::json
