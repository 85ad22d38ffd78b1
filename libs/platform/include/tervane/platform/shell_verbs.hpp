#pragma once
// One entry of a native context menu and the tree of them: its JSON form, the canonical names of
// well-known entries, and the lookups over a tree. Plain data; nothing here reads a menu.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/json_codec.hpp"

namespace tervane::platform {

struct ShellVerb {
    // A command's own id (1 and up); 0 for a submenu and, usually, a separator.
    std::uint32_t id = 0;
    std::string label;
    bool is_separator = false;
    bool is_submenu = false;
    std::vector<ShellVerb> children;
    bool disabled = false;
    bool checked = false;
    std::optional<std::string> canonical;
    // "data:image/png;base64,…"
    std::optional<std::string> icon_data_url;

    bool operator==(const ShellVerb&) const = default;
};

// The canonical verb of a well-known label, matched after trimming white space and lower-casing
// ASCII letters; none for any other label (other languages included).
std::optional<std::string> classify_shell_verb(std::string_view label);

// The first entry in pre-order that is not a submenu and has the id (separators included).
const ShellVerb* find_verb_by_id(const std::vector<ShellVerb>& verbs, std::uint32_t id);
// The first entry in pre-order whose canonical verb is "share" and that is enabled.
const ShellVerb* find_share_verb(const std::vector<ShellVerb>& verbs);

std::string write_shell_verbs_json(const std::vector<ShellVerb>& verbs);
// A key given twice anywhere is refused, and so is the whole list when one entry fails.
core::json::ReadResult<std::vector<ShellVerb>> read_shell_verbs_json(std::string_view text);

}  // namespace tervane::platform

namespace tervane::core::json {

template <>
struct Fields<platform::ShellVerb> {
    using T = platform::ShellVerb;
    static constexpr std::string_view name = "ShellVerb";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("label", &T::label, required),
        field("isSeparator", &T::is_separator, required),
        field("isSubmenu", &T::is_submenu, required),
        field("children", &T::children),
        field("disabled", &T::disabled),
        field("checked", &T::checked),
        field("canonical", &T::canonical, omit_empty),
        field("iconDataUrl", &T::icon_data_url, omit_empty),
    };
};

extern template struct Codec<platform::ShellVerb>;

}  // namespace tervane::core::json
