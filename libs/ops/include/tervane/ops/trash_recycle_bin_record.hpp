#pragma once
// The "$I" metadata file of a Windows Recycle Bin entry, read from its bytes (little-endian):
// version (8 bytes, 1 or 2), size of the deleted item (8), deletion time as a FILETIME (8), then
// the original path in UTF-16: to the end in version 1; in version 2 after a 4-byte count of its
// code units, which a 0 or a count beyond the end leaves unused.

#include <cstdint>
#include <string>
#include <string_view>

#include "tervane/core/expected.hpp"

namespace tervane::ops {

// Both versions need at least this many bytes.
inline constexpr std::size_t kRecycleBinRecordMinBytes = 28;

struct RecycleBinRecord {
    std::uint64_t size = 0;
    std::int64_t deleted_ms = 0;  // Unix epoch; negative before 1970
    std::string original_path;    // cut at the first NUL, without a leading \\?\ prefix

    bool operator==(const RecycleBinRecord&) const = default;
};

// The error is the entry's error text ("Recycle Bin metadata is too short.", …).
core::Expected<RecycleBinRecord, std::string> read_recycle_bin_record(std::string_view bytes);

}  // namespace tervane::ops
