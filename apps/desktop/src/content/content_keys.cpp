/*
 * Derives the path key and the identity key of an item, falling back to the path key when its
 * status cannot be read.
 */
#include "content/content_keys.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "tervane/core/path_key.hpp"

namespace tervane::desktop {

std::string content_path_key(std::string_view path, core::PathDialect dialect) {
    return core::path_key(path, dialect).text();
}

FileIdentity file_identity_key(const ContentFiles& files, const std::string& path) {
    const auto status = files.status(path);
    if (!status) return {std::string(kFallbackIdentityPrefix) + content_path_key(path), {}, {}, std::nullopt};
    return file_identity_of(*status);
}

FileIdentity file_identity_of(const ItemStatus& status) {
    FileIdentity identity;
    identity.volume_id = fmt::format("{:08x}", status.device);
    identity.file_id = fmt::format("{:016x}", status.inode);
    // Device 2049 and inode 255 give "ntfs:00000801:00000000000000ff".
    identity.key = fmt::format("{}{}:{}", kIdentityPrefix, identity.volume_id, identity.file_id);
    identity.birth_ms = status.birth_ms;
    return identity;
}

bool identity_row_is_current(const FileIdentity& identity, std::int64_t row_updated_at) {
    // Without a birth time, as with fallback keys, every row counts as current; with birth 1000, a
    // row from 999 is refused.
    return !identity.birth_ms || row_updated_at >= *identity.birth_ms;
}

}  // namespace tervane::desktop
