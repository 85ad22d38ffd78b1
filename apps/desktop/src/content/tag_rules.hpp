#pragma once
// The rules for tag names and colours and the reader of every tag definition, shared by the
// lookups, the portable import and the tag commands.

#include <map>
#include <string>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/core/sqlite.hpp"
#include "tervane/search/tag_entry.hpp"

namespace tervane::desktop {

inline constexpr std::size_t kMaxTagNameLength = 64;  // Unicode scalar values
// The colour of a tag whose own colour is missing or malformed.
inline constexpr std::string_view kFallbackTagColor = "#8e8e93";

inline constexpr std::string_view kTagNameRequired = "A tag name is required.";
inline constexpr std::string_view kTagNameTooLong = "Tag names cannot be longer than 64 characters.";
inline constexpr std::string_view kTagColorInvalid = "Tag colors must be #rrggbb hex values.";
inline constexpr std::string_view kContentDbFailure = "The content database operation failed.";
inline constexpr std::string_view kContentDbBusy = "The content database is in use by another program.";
inline constexpr std::string_view kTagPathNotAbsolute = "Tags can only be set on absolute paths.";

// Trimmed of Unicode white space; NAME_INVALID when nothing is left, NAME_TOO_LONG past 64.
core::Result<std::string> validate_tag_name(std::string_view name);
// Trimmed "#" and six hex digits, lower-cased; INVALID_INPUT otherwise.
core::Result<std::string> validate_tag_color(std::string_view color);
// "#" and six hex digits in either case.
bool is_hex_color(std::string_view color);

// Every tag by id, count 0. The caller holds the store's lock; what cannot be read is left out.
std::map<std::string, search::TagEntry, std::less<>> list_tags_from_store(core::sqlite::Database& db);

// One more than the highest sort order present; 1 when that cannot be read.
std::int64_t next_tag_sort_order(core::sqlite::Database& db);

// Whether an item can carry tags by this path: only a whole path names the same item from every
// working folder.
bool is_taggable_path(std::string_view path);

// The one form in which a failed content statement reaches the user: FILE_IN_USE (retryable) when
// another process held the file past the busy timeout, else INTERNAL.
core::TervaneError content_db_error(const core::sqlite::Error& error);

}  // namespace tervane::desktop
