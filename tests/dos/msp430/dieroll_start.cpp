// DIEROLL's start on the MSP430 simulator: the command tail the runner
// writes, split as DOS's start splits its own, and the start path DOS
// gives; then the program as on DOS.
#include <stddef.h>
#include <stdint.h>

#include "command_line.h"
#include "dos_start/command_tail.h"

extern "C" {
// Written by tests/dos/msp430_run.py before the start: the tail as DOS
// would hold it, without its carriage return. In .data, which the start
// does not clear.
[[gnu::section(".data.simulator_command_tail")]] uint16_t simulator_command_tail_length;
[[gnu::section(".data.simulator_command_tail")]] char simulator_command_tail[127];
}

namespace {
constexpr size_t command_tail_room = sizeof simulator_command_tail;
}  // namespace

extern "C" [[noreturn]] void dos_start() {
    static char start_path[] = "C:\\DIEROLL.COM";
    static char tail[command_tail_room];
    static char* arguments[command_tail_room / 2 + 3];
    size_t used = simulator_command_tail_length < command_tail_room ? simulator_command_tail_length : 0;
    for (size_t at = 0; at < used; ++at) {
        tail[at] = simulator_command_tail[at];
    }
    arguments[0] = start_path;
    int count = 1 + split_command_tail(tail, used, arguments + 1, command_tail_room / 2 + 1);
    arguments[count] = nullptr;
    run_dieroll(count, arguments);
}
