#pragma once
// Path rules of the operation engine. The text rules (long-path form, lexical normalisation,
// comparison keys, the lexical case-only test) take a dialect: `windows` follows the Windows
// text rules and folds case as its file systems do; on the host they never fold case. Whether
// two host paths name the same item, whether one lies within another and whether a rename only
// changes letter case are decided by file identity (device and inode), because a host file
// system may or may not ignore case and two names may be hard links of one file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/path_rules.hpp"

namespace tervane::ops {

using core::PathDialect;

// Texts this many bytes long or longer get the `\\?\` form on Windows; host paths never change.
inline constexpr std::size_t kLongPathBytes = 240;

std::string extended_length_path(std::string_view path, PathDialect dialect = core::kHostPathDialect);

// "." dropped, ".." taking away the name before it (kept when there is none); a drive, UNC or
// root prefix kept as it is. An empty result is ".".
std::string lexical_normalize(std::string_view path, PathDialect dialect = core::kHostPathDialect);

// The text of core::path_key.
std::string comparison_key(std::string_view path, PathDialect dialect = core::kHostPathDialect);

// A is B or lies below B, by core::key_within over their keys.
bool key_path_within(std::string_view a, std::string_view b, PathDialect dialect = core::kHostPathDialect);

// Same parent by key, different final names that are equal once lower-cased in full. The
// lexical test for Windows paths; host paths use is_case_only_rename.
bool is_case_only_rename_text(std::string_view a, std::string_view b, PathDialect dialect = PathDialect::windows);

// The canonical path of the item, or of its nearest existing ancestor with the missing names
// appended in their order (letter case kept); a path with nothing existing stays lexical.
std::string resolve_for_comparison(const std::filesystem::path& path);

// Both name the same item: both exist and their own metadata (a link's, not its target's) has
// the same device and inode. A missing item is never the same as another.
bool same_resolved_path(const std::filesystem::path& a, const std::filesystem::path& b);

// A is B or lies inside it, after resolving links on the way; identity decides where B exists.
bool resolved_path_within(const std::filesystem::path& a, const std::filesystem::path& b);

// Renaming A to B only changes how the name is written: both lie in the same folder, the names
// differ but are equal once lower-cased in full, and B already names A itself (a folder that
// ignores case). In a folder that keeps case, B is either free or a distinct item.
bool is_case_only_rename(const std::filesystem::path& a, const std::filesystem::path& b);

// The last name of the host path, "." and ".." resolved; none for "/" alone.
std::optional<std::string> final_name(std::string_view path);

}  // namespace tervane::ops
