// Buffered standard output. Bytes collect in one large buffer and go to the
// platform in big blocks; the buffer is emptied before every pause that
// waits and at exit, and after every roll when a person is watching.
#pragma once

#include <stddef.h>

#include "core_types.h"

// Room that any single reservation may ask for.
constexpr size_t output_reserve_limit = 4096;

// Once a run, before anything is printed: `program` is the name the
// message of lost output goes by.
void start_output(text_view program);

namespace output_detail {
char* make_room(size_t count);
void print_bytes(const char* bytes, size_t count);
}  // namespace output_detail

// Gives a place for `count` bytes; the caller writes at most that many
// there and then hands the end to commit_output. The count is fixed when
// building, so a request beyond the buffer's guarantee cannot compile.
template <size_t count>
char* reserve_output() {
    static_assert(count <= output_reserve_limit, "a reservation larger than the output buffer guarantees");
    return output_detail::make_room(count);
}
void commit_output(char* end);

// Prints the text, each line feed as the system's line end. Its start and
// length go in registers: a record passed whole goes on the stack on a
// 16-bit processor, at every one of the many calls.
inline void print_text(text_view text) {
    output_detail::print_bytes(text.start, text.length);
}
void flush_output();
// At the end of a run: writes out the rest and, when any output could not
// be written, says so once on standard error, with the system's reason:
// "<program>: cannot write <lost>: <reason>". The exit status stays what
// it would have been, since scripts read the roll from it.
void finish_output(text_view lost);
void flush_if_interactive();

// True when standard output is a console a person is watching.
bool output_is_interactive();

// False once a write has failed: the output is closed, full or has no
// reader, so nothing printed from then on can be seen.
bool output_is_working();
