// Dates as DOS gives them, in seconds since 1970, with no C library.
#pragma once

#include <stdint.h>

// Days from 1970-01-01 to the given date of the Gregorian calendar. The
// year is counted from March, so that the leap day ends it: January and
// February belong to the year before.
constexpr long days_since_1970(long year, long month, long day) {
    year -= month <= 2 ? 1 : 0;
    long era = year / 400;
    long year_of_era = year - era * 400;
    long day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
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
    long days = days_since_1970(date.year, date.month_and_day >> 8, date.month_and_day & 0xFF);
    long seconds_of_day =
        (time.hours_minutes >> 8) * 3600L + (time.hours_minutes & 0xFF) * 60L + (time.seconds_hundredths >> 8);
    return static_cast<long long>(days) * 86400 + seconds_of_day;
}
