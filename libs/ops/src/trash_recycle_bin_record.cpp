/*
 * Decodes the bytes of a Recycle Bin metadata record into a size, a deletion time in Unix
 * milliseconds and the original path. Both versions share the first 24 bytes, and version 2 then
 * puts a character count in front of the path. Bad input comes back as a message string.
 */
#include "tervane/ops/trash_recycle_bin_record.hpp"

#include <string>

#include <fmt/format.h>

#include "tervane/core/utf16_text.hpp"

namespace tervane::ops {
namespace {

constexpr std::size_t kVersionOffset = 0;
constexpr std::size_t kSizeOffset = 8;
constexpr std::size_t kTimeOffset = 16;
constexpr std::size_t kV1PathOffset = 24;
constexpr std::size_t kV2CountOffset = 24;
constexpr std::size_t kV2PathOffset = 28;
constexpr std::uint64_t kFiletimeUnitsPerMs = 10'000;
// Milliseconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFiletimeEpochOffsetMs = 11'644'473'600'000;
constexpr std::string_view kExtendedPrefix = "\\\\?\\";

std::uint64_t little_endian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    // Goes from the highest byte down, so the bytes 34 12 give 0x1234. The caller must keep at +
    // width within the view.
    for (std::size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

core::Expected<RecycleBinRecord, std::string> read_recycle_bin_record(std::string_view bytes) {
    if (bytes.size() < kRecycleBinRecordMinBytes)
        return core::unexpected(std::string("Recycle Bin metadata is too short."));
    const std::uint64_t version = little_endian(bytes, kVersionOffset, 8);
    if (version != 1 && version != 2)
        return core::unexpected(fmt::format("Unsupported Recycle Bin metadata version {}.", version));

    const std::size_t start = version == 1 ? kV1PathOffset : kV2PathOffset;
    std::size_t count = (bytes.size() - start) / 2;
    if (version == 2) {
        const std::uint64_t stated = little_endian(bytes, kV2CountOffset, 4);
        // A stated count is used only when it fits. A 100-byte version 2 record has room for (100
        // - 28) / 2 = 36 units: a count of 20 is taken, while 0 or 50 leaves 36 and the loop stops
        // at a zero unit.
        if (stated != 0 && stated <= count) count = static_cast<std::size_t>(stated);
    }
    std::u16string units;
    for (std::size_t i = 0; i < count; ++i) {
        const auto unit = static_cast<char16_t>(little_endian(bytes, start + 2 * i, 2));
        if (unit == 0) break;
        units.push_back(unit);
    }
    std::string path = core::utf8_from_utf16(units);
    if (path.starts_with(kExtendedPrefix)) path.erase(0, kExtendedPrefix.size());
    if (path.empty()) return core::unexpected(std::string("Recycle Bin metadata has no original path."));

    RecycleBinRecord record;
    record.size = little_endian(bytes, kSizeOffset, 8);
    // Dividing while still unsigned makes the value fit the signed type: 116444736000000000 /
    // 10000 - 11644473600000 = 0, the Unix epoch.
    record.deleted_ms = static_cast<std::int64_t>(little_endian(bytes, kTimeOffset, 8) / kFiletimeUnitsPerMs) -
                        kFiletimeEpochOffsetMs;
    record.original_path = std::move(path);
    return record;
}

}  // namespace tervane::ops
