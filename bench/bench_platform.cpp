// A platform for the micro-benchmarks: output is copied into a sink buffer
// (so the bytes are really produced and moved), pauses return at once.
#include <cstdlib>
#include <cstring>

#include "bench_platform.h"
#include "platform.h"

namespace {
char sink[1 << 16];
}

unsigned long long bytes_written = 0;

bool is_directory_separator(char c) {
    return c == '/';
}

bool write_output(const char* bytes, std::size_t count) {
    while (count != 0) {
        std::size_t piece = count < sizeof sink ? count : sizeof sink;
        std::memcpy(sink, bytes, piece);
        bytes += piece;
        count -= piece;
        bytes_written += piece;
    }
    return true;
}

const char* output_failure_reason() {
    return "";
}

void write_error_output(const char*, std::size_t) {}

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
    return 1;
}

void end_process(int) {
    std::abort();  // benchmarks never run the whole program
}
