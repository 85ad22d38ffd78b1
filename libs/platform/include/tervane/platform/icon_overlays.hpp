#pragma once
// The badges the views put on an item: one per shell overlay index and one for read-only
// items, with the English labels of their tooltips.

#include <cstdint>
#include <optional>
#include <string_view>

#include "tervane/platform/platform_records.hpp"

namespace tervane::platform {

inline constexpr std::uint32_t kShortcutOverlay = 1;
inline constexpr std::uint32_t kSharedOverlay = 2;
inline constexpr std::uint32_t kOfflineOverlay = 3;
inline constexpr std::uint32_t kSyncOverlay = 5;

// Index 1 to 5 have names ("shortcut", "shared", "offline", "cloud", "sync"); any other is
// "other:<n>".
IconOverlay shell_overlay(std::uint32_t index);
IconOverlay readonly_overlay();
// The overlay a desktop emblem stands for: emblem-shared, emblem-unreadable (the item cannot be
// reached now) and emblem-synchronizing; none for the others.
std::optional<std::uint32_t> emblem_overlay_index(std::string_view emblem);

}  // namespace tervane::platform
