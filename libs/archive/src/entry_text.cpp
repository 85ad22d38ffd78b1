/*
 * Turns what archive listings hold, raw name bytes and calendar fields, into UTF-8 text and Unix
 * milliseconds. The two functions are independent and keep no state.
 */
#include "tervane/archive/entry_text.hpp"

#include <array>

#include "tervane/core/unicode_text.hpp"

namespace tervane::archive {
namespace {

// Code page 437, bytes 80 to FF.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Handles code points up to FFFF, which covers the 16-bit table above; there is no four-byte form.
// For example, 00E9 becomes C3 A9, and 2502 becomes E2 94 82.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// Names that are valid UTF-8 pass unchanged. Otherwise the whole name is read as code page 437,
// never a mix of both, and since each byte has a mapping this cannot fail: byte 82 takes table
// slot 2, which is 00E9.
std::string decode_entry_name(std::string_view bytes) {
    if (core::is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    // Only a first guess, as some characters take three bytes; the string grows if needed.
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        append_utf8(out, byte < 0x80 ? char32_t{byte} : char32_t{kCp437High[byte - 0x80]});
    }
    return out;
}

// Fields are taken as UTC. A day past the month's end carries over, so 30 February 2023 gives 2
// March; hours, minutes and seconds carry likewise.
std::optional<std::int64_t> civil_to_unix_ms(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                                             std::int64_t minute, std::int64_t second) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    // Far past any real date, and before the arithmetic below could overflow: a listing may say anything.
    constexpr std::int64_t kFieldLimit = 1'000'000;
    for (const std::int64_t field : {year, hour, minute, second})
        if (field < -kFieldLimit || field > kFieldLimit) return std::nullopt;
    // Days from 1970-01-01 in March-based years, counted in 400-year eras of 146097 days.
    const std::int64_t y = month <= 2 ? year - 1 : year;
    // Division truncates toward zero, so negative years are shifted first: year -1 gives era -1
    // and year 399 of it.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t year_of_era = y - era * 400;
    // March counts as month 0, which puts the leap day last in the year. January is month 10, so 1
    // January gives (153 * 10 + 2) / 5 = 306.
    const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // For 1970-01-01, era 4 gives 584388 days and the day of era is 135080; together they make
    // 719468, so the result is 0.
    const std::int64_t days = era * 146097 + day_of_era - 719468;
    return (days * 86400 + hour * 3600 + minute * 60 + second) * 1000;
}

}  // namespace tervane::archive
