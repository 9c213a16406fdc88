// Dates as DOS gives them, in seconds since 1970, with no C library.
#pragma once

#include <stdint.h>

// Days from 1970-01-01 to the given date of the Gregorian calendar, for
// DOS's dates (1980 to 2107) and those from 1970, all in 16-bit arithmetic.
// The year is counted from March, so that the leap day ends it: January
// and February belong to the year before. Every fourth year from 1968 has
// a leap day, but for 2100.
constexpr unsigned days_since_1970(unsigned year, unsigned month, unsigned day) {
    unsigned march_years = year - (month <= 2 ? 1u : 0u) - 1968u;
    unsigned day_of_march_year = (153u * (month > 2 ? month - 3u : month + 9u) + 2u) / 5u + day - 1u;
    unsigned no_leap_day_2100 = march_years >= 2100u - 1968u ? 1u : 0u;
    // 1968-03-01 to 1970-01-01: 306 days of 1968 and the 365 of 1969.
    return march_years * 365u + march_years / 4u - no_leap_day_2100 + day_of_march_year - (306u + 365u);
}

// What DOS's date and time services give (functions 2Ah and 2Ch): the year
// in CX, the month and day in DH and DL; the hours and minutes in CH and
// CL, the seconds and hundredths in DH and DL.
struct dos_date {
    uint16_t year;
    uint16_t month_and_day;
};

struct dos_time {
    uint16_t hours_minutes;
    uint16_t seconds_hundredths;
};

// The calendar time in whole seconds, from `read_date()` and `read_time()`.
// The date is read again after the time: when the day has turned between
// the two reads (at midnight, in any month of any year), the time is taken
// again on the new date, so a run started as the day turns is not seeded a
// day early.
template <typename ReadDate, typename ReadTime>
long long seconds_from_dos_clock(ReadDate read_date, ReadTime read_time) {
    dos_date date = read_date();
    dos_time time = read_time();
    dos_date after = read_date();
    if (after.year != date.year || after.month_and_day != date.month_and_day) {
        date = after;
        time = read_time();
    }
    unsigned days = days_since_1970(date.year, date.month_and_day >> 8, date.month_and_day & 0xFFu);
    unsigned minutes_of_day = (time.hours_minutes >> 8) * 60u + (time.hours_minutes & 0xFFu);
    uint32_t seconds_of_day = uint32_t{minutes_of_day} * 60u + (time.seconds_hundredths >> 8);
    // A day's 86400 seconds are 65536 and 20864: the days put 16 bits up,
    // added to a 32-bit product, where a 64-bit product or shift would be a
    // long routine on a 16-bit processor.
    uint32_t below = uint32_t{days} * 20864u + seconds_of_day;
    return static_cast<long long>(below) + static_cast<long long>(uint32_t{days} << 16);
}
