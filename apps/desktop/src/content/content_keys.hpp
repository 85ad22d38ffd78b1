#pragma once
// The two keys by which a stored row finds its item again: the content path key, compared with
// `=` only, and the identity key of the file object itself, which survives a rename or a move
// within its file system.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "content/content_files.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::desktop {

// The text of core::path_key: never trimmed, so "/d/report" and "/d/report " keep their own rows.
std::string content_path_key(std::string_view path, core::PathDialect dialect = core::kHostPathDialect);

inline constexpr std::string_view kIdentityPrefix = "ntfs:";
inline constexpr std::string_view kFallbackIdentityPrefix = "path:";

struct FileIdentity {
    std::string key;
    std::string volume_id;  // the device in at least eight lower-case hex digits; empty for a fallback key
    std::string file_id;    // the inode in sixteen lower-case hex digits; empty for a fallback key
    std::optional<std::int64_t> birth_ms;

    bool operator==(const FileIdentity&) const = default;
};

// "ntfs:" + device + ":" + inode of the item (links followed, so a link has its target's
// identity; the prefix is kept because exported rows carry it). An item that cannot be read
// gets "path:" + its content path key.
FileIdentity file_identity_key(const ContentFiles& files, const std::string& path);
// The same key of an item whose status the caller has read already.
FileIdentity file_identity_of(const ItemStatus& status);

// A row stored under an identity belongs to the item that has it now only when it was written
// at or after the item's birth; an older row is a gone file's whose inode was reused.
bool identity_row_is_current(const FileIdentity& identity, std::int64_t row_updated_at);

}  // namespace tervane::desktop
