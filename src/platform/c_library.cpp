// The platform services that the C library gives alike on POSIX systems
// and on Windows.
#include <cstdlib>
#include <ctime>

#include "platform.h"

long long calendar_seconds() {
    return static_cast<long long>(std::time(nullptr));
}

void end_process(int status) {
    std::exit(status);
}
