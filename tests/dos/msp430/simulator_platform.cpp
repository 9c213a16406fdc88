// The platform of a program run on the MSP430 simulator: its output and
// error output kept in a block of memory that the runner reads when the
// program reaches simulator_halt, with the status it ended with; no
// console, no key, and the clock at the second the runner sets. Output
// longer than the block is read a window at a time, a run for each: the
// runner says how many bytes to pass over first.
#include <stdint.h>

#include "platform.h"

extern "C" {

// Read by tests/dos/msp430_run.py by its address in the linked program.
struct simulator_result_block {
    uint32_t output_total;  // every byte written, those passed over too
    uint16_t output_used;
    uint16_t error_used;
    uint16_t status;
    uint16_t error_lost;
    char output[4096];
    char error[512];
};
simulator_result_block simulator_result;
// Written by the runner before the start, in .data, which it does not clear.
uint32_t simulator_clock = 1;
[[gnu::section(".data.simulator_output_skip")]] uint32_t simulator_output_skip;

[[noreturn]] void simulator_halt();
}

namespace {

void keep(char* block, uint16_t size, uint16_t& used, uint16_t& lost, const char* bytes, size_t count) {
    for (size_t at = 0; at < count; ++at) {
        if (used < size) {
            block[used++] = bytes[at];
        } else {
            ++lost;
        }
    }
}

}  // namespace

bool is_directory_separator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

bool write_output(const char* bytes, size_t count) {
    for (size_t at = 0; at < count; ++at, ++simulator_result.output_total) {
        if (simulator_result.output_total >= simulator_output_skip &&
            simulator_result.output_used < sizeof simulator_result.output) {
            simulator_result.output[simulator_result.output_used++] = bytes[at];
        }
    }
    return true;
}

const char* output_failure_reason() {
    return "";
}

void write_error_output(const char* bytes, size_t count) {
    keep(simulator_result.error, sizeof simulator_result.error, simulator_result.error_used,
         simulator_result.error_lost, bytes, count);
}

bool output_is_terminal() {
    return false;
}

bool input_is_terminal() {
    return false;
}

key_wait wait_for_key() {
    return key_wait::input_ended;
}

bool break_waiting() {
    return false;
}

long long calendar_seconds() {
    return simulator_clock;
}

void end_process(int status) {
    simulator_result.status = static_cast<uint16_t>(status);
    simulator_halt();
}
