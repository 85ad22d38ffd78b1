#include "content/content_keys.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

std::string windows_key(std::string_view path) {
    std::string key(path);
    std::ranges::replace(key, '\\', '/');
    if (key.size() >= 2)
        while (!key.empty() && key.back() == '/') key.pop_back();
    std::ranges::replace(key, '/', '\\');
    return core::to_lower_full(key);
}

}  // namespace

std::string content_path_key(std::string_view path, core::PathDialect dialect) {
    if (dialect == core::PathDialect::windows) return windows_key(path);
    return core::normalize_path_text(path, core::PathDialect::posix);
}

FileIdentity file_identity_key(const ContentFiles& files, const std::string& path) {
    const auto status = files.status(path);
    if (!status) return {std::string(kFallbackIdentityPrefix) + content_path_key(path), {}, {}, std::nullopt};
    FileIdentity identity;
    identity.volume_id = fmt::format("{:08x}", status->device);
    identity.file_id = fmt::format("{:016x}", status->inode);
    identity.key = fmt::format("{}{}:{}", kIdentityPrefix, identity.volume_id, identity.file_id);
    identity.birth_ms = status->birth_ms;
    return identity;
}

bool identity_row_is_current(const FileIdentity& identity, std::int64_t row_updated_at) {
    return !identity.birth_ms || row_updated_at >= *identity.birth_ms;
}

}  // namespace tervane::desktop
