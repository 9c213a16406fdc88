#include "output.h"

#include <cstring>

#include "platform.h"

namespace {

// Large enough that a big batch needs few system calls, small enough to
// stay in the cache and to keep a single roll's memory close to a
// batch's.
constexpr std::size_t buffer_size = std::size_t{32} * 1024;

char buffer[buffer_size];
std::size_t used = 0;
bool interactive = false;
bool broken = false;  // once a write fails, later output is dropped

static_assert(output_reserve_limit <= buffer_size, "an empty buffer holds any reservation");

}  // namespace

void start_output() {
    used = 0;
    broken = false;
    interactive = output_is_terminal();
}

void flush_output() {
    if (used != 0 && !broken) {
        broken = !write_output(buffer, used);
    }
    used = 0;
}

char* output_detail::make_room(std::size_t count) {
    if (buffer_size - used < count) {
        flush_output();
    }
    return buffer + used;
}

void commit_output(char* end) {
    used = static_cast<std::size_t>(end - buffer);
}

void print_text(std::string_view text) {
    while (!text.empty()) {
        std::size_t piece = text.size() < output_reserve_limit ? text.size() : output_reserve_limit;
        char* place = output_detail::make_room(piece);
        std::memcpy(place, text.data(), piece);
        commit_output(place + piece);
        text.remove_prefix(piece);
    }
}

void flush_if_interactive() {
    if (interactive) {
        flush_output();
    }
}

bool output_is_interactive() {
    return interactive;
}

bool output_is_working() {
    return !broken;
}
