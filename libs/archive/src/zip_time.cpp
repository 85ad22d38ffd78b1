/*
 * Turns Unix milliseconds into the two timestamps the archive writers need: packed DOS date and
 * time, and 100-nanosecond FILETIME ticks. The DOS path floors to seconds and days, derives the
 * UTC calendar date, then clamps the year. The FILETIME path is plain arithmetic and rejects
 * missing or negative input.
 */
#include "tervane/archive/zip_time.hpp"

#include <algorithm>

namespace tervane::archive {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kDosFirstYear = 1980;
constexpr std::int64_t kDosLastYear = 2107;
constexpr std::uint64_t kFiletimeEpochSeconds = 11'644'473'600ULL;

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// Days since 1970-01-01 to the proleptic Gregorian date (H. Hinnant's algorithm).
Civil civil_from_days(std::int64_t days) {
    days += 719'468;
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const auto doe = static_cast<unsigned>(days - era * 146'097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Rounds toward negative infinity, where plain division rounds toward zero: -1 ms gives second -1,
// then day -1 and second 86399 of that day.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

DosDateTime unix_ms_to_dos_datetime(std::optional<std::int64_t> ms) {
    if (!ms) return {};
    const std::int64_t seconds = floor_div(*ms, 1000);
    const std::int64_t days = floor_div(seconds, kSecondsPerDay);
    const std::int64_t of_day = seconds - days * kSecondsPerDay;
    const Civil civil = civil_from_days(days);
    // Clamping keeps the year offset in 0..127, which fits its seven bits; month and day stay as
    // they were.
    const auto year = static_cast<unsigned>(std::clamp(civil.year, kDosFirstYear, kDosLastYear) - kDosFirstYear);
    DosDateTime out;
    out.date = static_cast<std::uint16_t>(year << 9 | civil.month << 5 | civil.day);
    out.time = static_cast<std::uint16_t>((of_day / 3600) << 11 | ((of_day / 60) % 60) << 5 | (of_day % 60) / 2);
    return out;
}

std::optional<std::uint64_t> unix_ms_to_filetime(std::optional<std::int64_t> ms) {
    // A time before 1970 yields no value here, while the DOS conversion clamps it.
    if (!ms || *ms < 0) return std::nullopt;
    const auto value = static_cast<std::uint64_t>(*ms);
    return (value / 1000 + kFiletimeEpochSeconds) * 10'000'000ULL + (value % 1000) * 10'000ULL;
}

}  // namespace tervane::archive
