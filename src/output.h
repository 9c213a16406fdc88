// Buffered standard output. Bytes collect in one large buffer and go to the
// platform in big blocks; the buffer is emptied before every pause and at
// exit, and after every roll when a person is watching.
#pragma once

#include <cstddef>
#include <string_view>

// Room that any single reservation may ask for.
constexpr std::size_t output_reserve_limit = 4096;

void start_output();

// Gives a place for up to `count` bytes (at most output_reserve_limit);
// the caller writes there and then hands the end to commit_output.
char* reserve_output(std::size_t count);
void commit_output(char* end);

void print_text(std::string_view text);
void flush_output();
void flush_if_interactive();

// True when standard output is a console a person is watching.
bool output_is_interactive();

// False once a write has failed: the output is closed, full or has no
// reader, so nothing printed from then on can be seen.
bool output_is_working();
