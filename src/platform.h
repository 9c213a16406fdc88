// The few services the program needs from the operating system. Each
// system has one implementation file in platform/ (posix.cpp, windows.cpp,
// dos.cpp; the two with a C library share c_library.cpp, and the two whose
// consoles hand over key codes share console_key.cpp); nothing else
// includes a system header.
#pragma once

#include <stddef.h>

// True for the characters that end the directory part of a start path.
bool is_directory_separator(char c);

// Writes the bytes to standard output. Gives false once output cannot be
// written (closed, full, or a reader that has gone).
bool write_output(const char* bytes, size_t count);

// Why the write_output that gave false failed, in the system's own words
// ("No space left on device").
const char* output_failure_reason();

// Writes the bytes to standard error, for the one message the program puts
// there. Where that fails too there is nowhere left to say so.
void write_error_output(const char* bytes, size_t count);

// True when standard output is an interactive console.
bool output_is_terminal();

// True when standard input is an interactive console (a keyboard).
bool input_is_terminal();

// How a wait for a key ended.
enum class key_wait {
    key,          // a key, or one byte of redirected input
    input_ended,  // redirected input at its end or unreadable: no key will come
    interrupted,  // Ctrl-C, where the console hands it over as a key
};

// Waits for one key press, read without echo, or one byte of redirected
// input.
key_wait wait_for_key();

// True when Ctrl-C waits at the keyboard between pauses on a system that
// does not stop the program for it itself (DOSBox's DOS does not), whatever
// the standard input is; it is taken, and no other key is. Elsewhere the
// system's own break (a signal, the console's handler) ends the program,
// and this is always false.
bool break_waiting();

// Calendar time in whole seconds since 1970-01-01 00:00:00 UTC.
long long calendar_seconds();

// Ends the process with the exit status, 0 to 255.
[[noreturn]] void end_process(int status);
