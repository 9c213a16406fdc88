// Dates as DOS gives them, in seconds since 1970, with no C library.
#pragma once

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
