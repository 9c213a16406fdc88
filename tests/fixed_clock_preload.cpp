// A clock fixed at one second, preloaded into the program under test where
// libfaketime cannot fix it: libfaketime takes over the C library's 32-bit
// time() only, and a 32-bit build made with 64-bit time calls __time64().
// It reads the second as the tests give libfaketime theirs,
// FAKETIME="YYYY-MM-DD HH:MM:SS", in UTC, and gives it from both forms of
// time(): the 64-bit one as it is, the 32-bit one as glibc's own does (-1,
// EOVERFLOW, for a second past 2038-01-19 03:14:07 UTC).
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dos/calendar.h"

namespace {

long long fixed_seconds() {
    const char* stamp = std::getenv("FAKETIME");
    long year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
    if (stamp == nullptr ||
        std::sscanf(stamp, "%ld-%ld-%ld %ld:%ld:%ld", &year, &month, &day, &hours, &minutes, &seconds) != 6) {
        std::fputs("fixed clock: FAKETIME is not \"YYYY-MM-DD HH:MM:SS\"\n", stderr);
        std::abort();
    }
    long long days =
        days_since_1970(static_cast<unsigned>(year), static_cast<unsigned>(month), static_cast<unsigned>(day));
    return days * 86400 + hours * 3600LL + minutes * 60LL + seconds;
}

}  // namespace

// The C library's own names and types for these two (time_t is long where
// time() is the only form, 64 bits where __time64() exists), declared here
// without <ctime>, which would rename one to the other.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,google-runtime-int)
extern "C" long long __time64(long long* stored) {
    long long now = fixed_seconds();
    if (stored != nullptr) *stored = now;
    return now;
}

extern "C" long time(long* stored) {
    long long now = fixed_seconds();
    long value = static_cast<long>(now);
    if (value != now) {
        errno = EOVERFLOW;
        value = -1;
    }
    if (stored != nullptr) *stored = value;
    return value;
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,google-runtime-int)
