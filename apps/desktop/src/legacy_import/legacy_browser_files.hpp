#pragma once
// The former product's favorites, recents and window session, merged into the program's own
// files. Only what the program's stores can read is taken: a legacy item that is not a whole
// favorite, recent item or tab is left out (and counted in the note), so a single odd item
// never makes the store drop the whole list.

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "legacy_import/migration_report.hpp"
#include "tervane/core/app_directories.hpp"

namespace tervane::desktop {

// Legacy JSON files larger than this (settings included) are refused unread, their step failing
// with the text below after its read text.
inline constexpr std::size_t kLegacyJsonMaxBytes = std::size_t{16} * 1024 * 1024;
inline constexpr std::string_view kLegacyJsonTooLarge = "the file is larger than 16 MiB";
inline constexpr std::size_t kMaxFavorites = 100;
inline constexpr std::size_t kMaxRecents = 80;

StepOutcome import_legacy_favorites(const core::AppDirectories& root, const core::AppDirectories& current);
StepOutcome import_legacy_recents(const core::AppDirectories& root, const core::AppDirectories& current);
StepOutcome import_legacy_session(const core::AppDirectories& root, const core::AppDirectories& current);

}  // namespace tervane::desktop
