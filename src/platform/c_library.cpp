// The platform services that are alike on POSIX systems and on Windows,
// where the C library gives them.
#include <cstdlib>
#include <ctime>

#include "platform.h"

long long calendar_seconds() {
    return static_cast<long long>(std::time(nullptr));
}

void end_process(int status) {
    std::exit(status);
}

// Ctrl-C between pauses is the system's own break (a signal, the console's
// handler), which ends the program.
bool break_waiting() {
    return false;
}
