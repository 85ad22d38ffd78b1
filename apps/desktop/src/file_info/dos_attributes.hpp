#pragma once
// The DOS attribute byte of a file on a FAT file system (vfat), the one Linux file system that
// keeps read-only, hidden and system bits of the Windows kind. Elsewhere there is none.

#include <cstdint>
#include <optional>
#include <string>

#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::uint32_t kDosReadOnly = 0x01;
inline constexpr std::uint32_t kDosHidden = 0x02;
inline constexpr std::uint32_t kDosSystem = 0x04;

// The byte of a file or folder on FAT; none elsewhere or when it cannot be read.
std::optional<std::uint32_t> dos_attributes_where_kept(const std::string& path);

// Sets the byte on FAT (a folder keeps its directory bit); does nothing elsewhere.
core::Result<void> set_dos_attributes_where_kept(const std::string& path, std::uint32_t bits);

}  // namespace tervane::desktop
