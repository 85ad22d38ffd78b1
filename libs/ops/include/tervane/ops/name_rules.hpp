#pragma once
// Names of new items: the stem and extension split, the rules a new name must meet (the host's,
// or the Windows table in the windows dialect), and the free names that `keepBoth`, duplicates
// and new folders take.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tervane/core/error.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::ops {

// The free-name searches try this many numbers before falling back to a random name.
inline constexpr unsigned kLastFreeNameNumber = 100000;
// Windows names of this many UTF-16 code units or more are too long.
inline constexpr std::size_t kNameTooLongUnits = 256;
// A name on this host holds at most this many bytes (NAME_MAX).
inline constexpr std::size_t kHostNameMaxBytes = 255;

// A folder's name is never split; otherwise as the core's split, the extension keeping its ".".
std::pair<std::string, std::optional<std::string>> split_stem_extension(std::string_view name, bool is_folder);

// windows: not empty, not "." or "..", no NUL, no control character or any of "*/:<>?\|, no
// trailing space or ".", no device name (CON, COM1, …), under 256 UTF-16 units. posix: not empty,
// not "." or "..", no NUL or "/", at most 255 bytes; whatever else the file system refuses it
// says itself when the item is made.
core::Result<void> validate_item_name(std::string_view name, core::PathDialect dialect = core::kHostPathDialect);

// Whether a candidate is taken.
using NameTaken = std::function<bool(const std::filesystem::path& candidate)>;
// Taken when the file system can read the item's own metadata: an item that cannot be examined
// counts as free.
NameTaken name_taken_in(FileSystem& file_system);

// "stem (n)ext" beside the path for n = 1, 2, …; unchanged when the path has no final name.
std::filesystem::path unique_sibling_path(const std::filesystem::path& existing, bool is_folder,
                                          const NameTaken& taken);

// The name itself, then "name (n)" for n = 2, …, inside the folder; the name is never split.
std::filesystem::path unique_folder_path(const std::filesystem::path& folder, std::string_view name,
                                         const NameTaken& taken);

}  // namespace tervane::ops
