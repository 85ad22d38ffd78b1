/*
 * Translates overlay numbers into named records and emblem names into overlay numbers. Both go
 * through small fixed tables, and an unknown number still gets a record while an unknown emblem
 * gives nothing.
 */
#include "tervane/platform/icon_overlays.hpp"

#include <array>
#include <string>
#include <utility>

namespace tervane::platform {
namespace {

struct NamedOverlay {
    std::string_view kind;
    std::string_view label;
};

// The position is the meaning: shell_overlay looks up index - 1, so 2 gives "shared". Reordering
// or inserting entries renumbers the overlays. 0 and anything above 5 fall outside and become
// "other:0" or "other:6".
constexpr std::array<NamedOverlay, 5> kNamed = {{
    {"shortcut", "Shortcut"},
    {"shared", "Shared"},
    {"offline", "Offline"},
    {"cloud", "Cloud / sync status"},
    {"sync", "Sync status"},
}};

constexpr std::array<std::pair<std::string_view, std::uint32_t>, 3> kEmblems = {{
    {"emblem-shared", kSharedOverlay},
    {"emblem-unreadable", kOfflineOverlay},
    {"emblem-synchronizing", kSyncOverlay},
}};

}  // namespace

IconOverlay shell_overlay(std::uint32_t index) {
    if (index >= 1 && index <= kNamed.size()) {
        const auto& named = kNamed.at(index - 1);
        return {std::string(named.kind), std::string(named.label), index};
    }
    const std::string number = std::to_string(index);
    return {"other:" + number, "Shell overlay " + number, index};
}

IconOverlay readonly_overlay() { return {"readonly", "Read-only", std::nullopt}; }

std::optional<std::uint32_t> emblem_overlay_index(std::string_view emblem) {
    for (const auto& [name, index] : kEmblems)
        if (name == emblem) return index;
    return std::nullopt;
}

}  // namespace tervane::platform
