// The tests' clock, preloaded into the program under test and into what
// runs it (wine, DOSBox): it keeps no state outside the process and leaves
// nothing behind, however the process ends.
//
// FIXED_CLOCK="YYYY-MM-DD HH:MM:SS", in UTC, stops the calendar clock at
// that second; "@YYYY-MM-DD HH:MM:SS" starts it there and lets it run, for
// an emulator that must see time pass. It is given by every way a program
// here reads it: time() in both its forms (the 64-bit one of a 32-bit
// build made with 64-bit time, and the 32-bit one as glibc's own gives it,
// -1 and EOVERFLOW past 2038-01-19 03:14:07 UTC), and for the real-time
// clocks, clock_gettime() and gettimeofday(). Every other clock is the
// system's. The file is built without 64-bit time on 32-bit processors, so
// that its time() is the 32-bit one and __time64() is declared here.
#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dos/calendar.h"

namespace {

struct fixed_clock {
    long long seconds = 0;
    bool running = false;
    timespec started{};  // the monotonic clock when a running clock was set
};

fixed_clock read_fixed_clock() {
    const char* stamp = std::getenv("FIXED_CLOCK");
    fixed_clock clock;
    if (stamp != nullptr && *stamp == '@') {
        clock.running = true;
        ++stamp;
    }
    long year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
    if (stamp == nullptr ||
        std::sscanf(stamp, "%ld-%ld-%ld %ld:%ld:%ld", &year, &month, &day, &hours, &minutes, &seconds) != 6) {
        std::fputs("fixed clock: FIXED_CLOCK is not \"[@]YYYY-MM-DD HH:MM:SS\"\n", stderr);
        std::abort();
    }
    long long days =
        days_since_1970(static_cast<unsigned>(year), static_cast<unsigned>(month), static_cast<unsigned>(day));
    clock.seconds = days * 86400 + hours * 3600LL + minutes * 60LL + seconds;
    if (clock.running) {
        clock_gettime(CLOCK_MONOTONIC, &clock.started);
    }
    return clock;
}

using clock_gettime_function = int (*)(clockid_t, timespec*);

clock_gettime_function system_clock_gettime() {
    static const auto system = reinterpret_cast<clock_gettime_function>(dlsym(RTLD_NEXT, "clock_gettime"));
    return system;
}

const fixed_clock& the_clock() {
    static const fixed_clock clock = read_fixed_clock();
    return clock;
}

// The fixed second, and the nanoseconds into it.
timespec fixed_now() {
    const fixed_clock& clock = the_clock();
    timespec now{static_cast<time_t>(clock.seconds), 0};
    if (clock.running) {
        timespec monotonic{};
        system_clock_gettime()(CLOCK_MONOTONIC, &monotonic);
        long long nanoseconds =
            (monotonic.tv_sec - clock.started.tv_sec) * 1000000000LL + (monotonic.tv_nsec - clock.started.tv_nsec);
        now.tv_sec = static_cast<time_t>(clock.seconds + nanoseconds / 1000000000);
        now.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    }
    return now;
}

long long fixed_seconds() {
    return static_cast<long long>(fixed_now().tv_sec);
}

bool is_real_time(clockid_t clock) {
    return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE;
}

}  // namespace

// The C library's own names and types for these.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,google-runtime-int)
extern "C" long long __time64(long long* stored) {
    long long now = fixed_seconds();
    if (stored != nullptr) *stored = now;
    return now;
}

extern "C" time_t time(time_t* stored) noexcept {
    long long now = fixed_seconds();
    auto value = static_cast<time_t>(now);
    if (value != now) {
        errno = EOVERFLOW;
        value = -1;
    }
    if (stored != nullptr) *stored = value;
    return value;
}

extern "C" int clock_gettime(clockid_t clock, timespec* now) noexcept {
    if (!is_real_time(clock)) {
        return system_clock_gettime()(clock, now);
    }
    *now = fixed_now();
    return 0;
}

extern "C" int gettimeofday(timeval* now, void* /*zone*/) noexcept {
    timespec fixed = fixed_now();
    now->tv_sec = fixed.tv_sec;
    now->tv_usec = static_cast<suseconds_t>(fixed.tv_nsec / 1000);
    return 0;
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,google-runtime-int)
