#pragma once
// Secure delete: up to 500 regular files overwritten once with zeros, flushed, renamed aside and
// unlinked, each on its own. Overwriting in place reaches the file's blocks on ext4 and XFS;
// copy-on-write file systems, reflinked copies, snapshots and SSD remapping keep old data, which
// the disclaimer says and nothing here claims otherwise.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::power {

inline constexpr std::size_t kMaxSecureDeletePaths = 500;
inline constexpr std::string_view kSecureDeleteDisclaimer =
    "Overwriting file contents before unlinking is best-effort only. SSDs with wear leveling, copy-on-write "
    "filesystems (btrfs, ZFS, APFS), snapshots, backups, and filesystem journals can retain the original data; no "
    "tool can guarantee physical erasure on such storage.";

struct SecureDeleteFailure {
    std::string path{};
    std::string error{};
};

struct SecureDeleteResult {
    std::vector<std::string> deleted{};
    std::uint64_t bytes_overwritten = 0;
    std::vector<SecureDeleteFailure> failures{};
    std::string disclaimer{};
};

core::Result<SecureDeleteResult> secure_delete_paths(ops::FileSystem& file_system,
                                                     const std::vector<std::string>& paths);

}  // namespace tervane::power

namespace tervane::core::json {

template <>
struct Fields<power::SecureDeleteFailure> {
    using T = power::SecureDeleteFailure;
    static constexpr std::string_view name = "SecureDeleteFailure";
    static constexpr auto list = std::tuple{field("path", &T::path), field("error", &T::error)};
};
extern template struct Codec<power::SecureDeleteFailure>;

template <>
struct Fields<power::SecureDeleteResult> {
    using T = power::SecureDeleteResult;
    static constexpr std::string_view name = "SecureDeleteResult";
    static constexpr auto list = std::tuple{
        field("deleted", &T::deleted),
        field("bytesOverwritten", &T::bytes_overwritten),
        field("failures", &T::failures),
        field("disclaimer", &T::disclaimer),
    };
};
extern template struct Codec<power::SecureDeleteResult>;

}  // namespace tervane::core::json
