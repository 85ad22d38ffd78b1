#pragma once
// Entry names and times as archives store them: names in UTF-8 or the DOS code page, calendar
// times read as UTC.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tervane::archive {

// Valid UTF-8 as it is; otherwise IBM code page 437.
std::string decode_entry_name(std::string_view bytes);

// Milliseconds since 1970 of a proleptic Gregorian UTC time; none for a month outside 1 to 12
// or a day outside 1 to 31 (the time of day is not checked).
std::optional<std::int64_t> civil_to_unix_ms(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                                             std::int64_t minute, std::int64_t second);

}  // namespace tervane::archive
