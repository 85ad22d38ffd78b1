/*
 * Turns menu labels into canonical verb names, searches trees of shell menu entries, and converts
 * such trees to and from JSON. Both searches share one depth-first walk and differ only in the
 * test they hand it. They return a pointer into the caller's vector, which goes stale once that
 * vector is changed or destroyed.
 */
#include "tervane/platform/shell_verbs.hpp"

#include <array>
#include <utility>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::platform {
namespace {

using namespace std::string_view_literals;

// The left texts must be lower case, because classify_shell_verb lowers the label before
// comparing. The stated count must match the rows: a spare slot would hold two empty texts and
// match an empty label.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kCanonicalVerbs = {{
    {"open"sv, "open"sv},
    {"edit"sv, "edit"sv},
    {"cut"sv, "cut"sv},
    {"copy"sv, "copy"sv},
    {"paste"sv, "paste"sv},
    {"delete"sv, "delete"sv},
    {"print"sv, "print"sv},
    {"share"sv, "share"sv},
    {"properties"sv, "properties"sv},
    {"create shortcut"sv, "link"sv},
    {"copy as path"sv, "copyaspath"sv},
    {"pin to start"sv, "pintostart"sv},
    {"unpin from start"sv, "unpinstart"sv},
    {"pin to taskbar"sv, "pintotaskbar"sv},
    {"unpin from taskbar"sv, "unpintaskbar"sv},
    {"restore previous versions"sv, "previousversions"sv},
    {"troubleshoot compatibility"sv, "troubleshootcompatibility"sv},
    {"scan with microsoft defender"sv, "scan"sv},
    {"turn on bitlocker"sv, "bitlocker"sv},
    {"optimize"sv, "optimize"sv},
    {"check"sv, "chkdsk"sv},
    {"format..."sv, "format"sv},
}};

template <class Match>
const ShellVerb* first_in_preorder(const std::vector<ShellVerb>& verbs, const Match& match) {
    for (const ShellVerb& verb : verbs) {
        // An entry is tested before its children, and its whole subtree before its next sibling,
        // so the first match in menu order wins.
        if (match(verb)) return &verb;
        if (const ShellVerb* inside = first_in_preorder(verb.children, match)) return inside;
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> classify_shell_verb(std::string_view label) {
    const std::string key = core::ascii_lower(core::trim_blanks(label));
    for (const auto& [text, verb] : kCanonicalVerbs)
        if (key == text) return std::string(verb);
    return std::nullopt;
}

const ShellVerb* find_verb_by_id(const std::vector<ShellVerb>& verbs, std::uint32_t id) {
    // A submenu's own id never matches, but the entries inside it are still searched.
    return first_in_preorder(verbs, [id](const ShellVerb& verb) { return !verb.is_submenu && verb.id == id; });
}

const ShellVerb* find_share_verb(const std::vector<ShellVerb>& verbs) {
    // A disabled entry is passed over without ending the search, so a later enabled one can still
    // be found.
    return first_in_preorder(verbs, [](const ShellVerb& verb) { return verb.canonical == "share" && !verb.disabled; });
}

std::string write_shell_verbs_json(const std::vector<ShellVerb>& verbs) { return core::json::to_compact(verbs); }

core::json::ReadResult<std::vector<ShellVerb>> read_shell_verbs_json(std::string_view text) {
    return core::json::read_text<std::vector<ShellVerb>>(text, {.refuse_duplicate_keys = true});
}

}  // namespace tervane::platform

namespace tervane::core::json {
template struct Codec<platform::ShellVerb>;
}  // namespace tervane::core::json
