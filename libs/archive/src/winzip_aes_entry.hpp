#pragma once
// A WinZip AES entry's data read by hand (see the source for why libzip is not used for it).

#include <cstdint>
#include <optional>
#include <string>

#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/entry_extraction.hpp"

namespace tervane::archive {

// What the central directory (through libzip's stat) says of the entry.
struct WinZipAesEntry {
    std::uint64_t packed_size = 0;
    std::optional<std::uint32_t> crc;
};

core::Result<std::uint64_t> extract_winzip_aes_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                                     const WinZipAesEntry& entry, const std::string& password,
                                                     const ExtractRequest& request);

}  // namespace tervane::archive
