#pragma once
// Times as ZIP and 7z store them: DOS date and time from UTC calendar fields (the year held to
// 1980..2107), and Windows FILETIME.

#include <cstdint>
#include <optional>

namespace tervane::archive {

struct DosDateTime {
    std::uint16_t date = 0x21;  // 1980-01-01
    std::uint16_t time = 0;

    bool operator==(const DosDateTime&) const = default;
};

// None gives 1980-01-01 00:00:00; seconds in two-second steps.
DosDateTime unix_ms_to_dos_datetime(std::optional<std::int64_t> ms);
// 100-ns ticks since 1601; none before 1970 or when absent.
std::optional<std::uint64_t> unix_ms_to_filetime(std::optional<std::int64_t> ms);

}  // namespace tervane::archive
