#include "output.h"

#include "line_ends.h"
#include "platform.h"

namespace {

// Large enough that a big batch needs few system calls, small enough to
// stay in the cache and to keep a single roll's memory close to a
// batch's.
constexpr size_t buffer_size = size_t{32} * 1024;

// The DOS link script names this buffer by its mangled name
// (_ZN12_GLOBAL__N_16bufferE), to leave it out of the cleared BSS: a new
// name here must go there too, which that link checks.
char buffer[buffer_size];
size_t used = 0;
// Whether output is a terminal, asked when a roll is to be flushed or a
// pause is to be answered: a run of one roll never asks, and a question to
// the system is dear on DOS.
bool interactive = false;
bool interactive_known = false;
bool broken = false;  // once a write fails, later output is dropped
text_view program;

static_assert(output_reserve_limit <= buffer_size, "an empty buffer holds any reservation");

// Standard error's bytes as they are: the message's pieces are the
// program's name and fixed texts, and its line end is the system's.
void print_error(text_view text) {
    write_error_output(text.start, text.length);
}

void put_bytes(const char* bytes, size_t count, bool line_end);

// Where the bytes and a line end do not fit: the buffer emptied, and a
// text longer than it put a bufferful at a time.
[[gnu::noinline]] void put_bytes_in_pieces(const char* bytes, size_t count, bool line_end) {
    constexpr size_t piece = buffer_size - 2;
    flush_output();
    while (count > piece) {
        copy_bytes(buffer, bytes, piece);
        used = piece;
        flush_output();
        bytes += piece;
        count -= piece;
    }
    put_bytes(bytes, count, line_end);
}

// The bytes into the buffer, and then, where `line_end`, CR LF. Where they
// fit, the most common, the line end is put first, so that nothing waits
// on the copy's return.
void put_bytes(const char* bytes, size_t count, bool line_end) {
    size_t needed = count + (line_end ? 2 : 0);
    if (needed > buffer_size - used) {
        put_bytes_in_pieces(bytes, count, line_end);
        return;
    }
    char* place = buffer + used;
    used += needed;
    if (line_end) {
        place[count] = '\r';
        place[count + 1] = '\n';
    }
    copy_bytes(place, bytes, count);
}

}  // namespace

void start_output(text_view program_name) {
    program = program_name;
    used = 0;
    broken = false;
    interactive_known = false;
}

void flush_output() {
    if (used != 0 && !broken) {
        broken = !write_output(buffer, used);
    }
    used = 0;
}

void finish_output(text_view lost) {
    flush_output();
    if (!broken) {
        return;
    }
    print_error(program);
    print_error(": cannot write ");
    print_error(lost);
    print_error(": ");
    print_error(output_failure_reason());
    print_error(line_end_text);
}

char* output_detail::make_room(size_t count) {
    if (buffer_size - used < count) {
        flush_output();
    }
    return buffer + used;
}

void commit_output(char* end) {
    used = static_cast<size_t>(end - buffer);
}

void output_detail::print_bytes(const char* bytes, size_t count) {
    write_in_lines<build_writes_cr_lf>(bytes, count, put_bytes);
}

// (One copy, which the flush calls: DOS's program is kept small.)
[[gnu::noinline]] bool output_is_interactive() {
    if (!interactive_known) {
        interactive = output_is_terminal();
        interactive_known = true;
    }
    return interactive;
}

void flush_if_interactive() {
    // Asked once: every roll after the first finds it known.
    if (interactive_known ? interactive : output_is_interactive()) {
        flush_output();
    }
}

bool output_is_working() {
    return !broken;
}
