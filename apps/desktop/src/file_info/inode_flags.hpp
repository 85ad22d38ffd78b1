#pragma once
// The inode flags behind system and archive (FS_IOC_GETFLAGS / FS_IOC_SETFLAGS) on an open file,
// behind an interface so that tests can make a write fail: as root, nothing else refuses one.

#include <cstdint>

#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::uint32_t kImmutableFlag = 0x00000010;   // FS_IMMUTABLE_FL
inline constexpr std::uint32_t kAppendOnlyFlag = 0x00000020;  // FS_APPEND_FL
inline constexpr std::uint32_t kNoDumpFlag = 0x00000040;      // FS_NODUMP_FL

class InodeFlags {
public:
    virtual ~InodeFlags() = default;
    // PROVIDER_UNSUPPORTED where the file system keeps no flags; ACCESS_DENIED for EPERM.
    virtual core::Result<std::uint32_t> get(int fd) const = 0;
    virtual core::Result<void> set(int fd, std::uint32_t flags) const = 0;
};

const InodeFlags& host_inode_flags();

}  // namespace tervane::desktop
