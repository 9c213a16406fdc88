#pragma once

#include <stddef.h>
#include <stdint.h>

#include "core_types.h"

// The program's two names, both views into the start path: the file name
// with its extension, and without it.
struct program_name {
    text_view full_name;
    text_view short_name;
};

program_name find_program_name(const char* start_path);

// Copies the `length` characters of text into `copy` (room for one more,
// the terminator) with only 'a' to 'z' made upper case.
void upper_case_copy(const char* text, size_t length, char* copy);

// Reads a roll count: white space, one sign, digits, anything after them
// ignored. Gives false when the value does not fit a 16-bit signed count.
bool read_roll_count(const char* text, int16_t& count);

// Prints the usage screen and ends the process with status 255.
[[noreturn]] void show_usage(const program_name& name);

// The whole run, from the argument vector to the exit status.
[[noreturn]] void run_dieroll(int argc, const char* const* argv);
