/*
 * Checks calendar dates and converts them to and from a day count with 1970-01-01 as day 0, both
 * ways through years that start in March and eras of 400 years, which are 146097 days each.
 */
#pragma once
// Proleptic Gregorian day arithmetic for query dates and date ranges.

#include <cstdint>

#include "tervane/search/query.hpp"

namespace tervane::search::detail {

inline bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table unchecked; is_valid_calendar_date tests it
// before calling.
inline int days_in_month(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

inline bool is_valid_calendar_date(const CalendarDate& d) {
    return d.year >= -9999 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= days_in_month(d.year, d.month);
}

// Days from 1970-01-01 to the date.
inline std::int64_t days_from_civil(const CalendarDate& d) {
    // January and February count to the year before, so a leap day ends its year: 1970-01-01 gives
    // y 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 - 719468 is 0.
    const std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (d.month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

inline CalendarDate civil_from_days(std::int64_t days) {
    const std::int64_t z = days + 719468;
    // Division cuts toward zero, so a negative z is shifted first to round down: z -1 gives era -1
    // and doe 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Without the last term the final day of an era, doe 146096, would give year 400 instead of
    // 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

}  // namespace tervane::search::detail
