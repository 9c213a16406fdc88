// The platform services on the Windows console.
#include <conio.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform.h"
#include "platform/console_key.h"

namespace {

// The error that stopped standard output, for the message that says so.
int output_error = 0;

// _isatty says yes for NUL too; only a console handle has a console mode.
bool is_console(DWORD standard_handle) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standard_handle), &mode) != 0;
}

int read_console_code() {
    return _getch();
}

}  // namespace

// Directories end at '\' or '/', and a drive at ':' (C:dieroll.exe).
bool is_directory_separator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

// Standard output stays in text mode, so that each "\n" goes out as a
// carriage return and line feed, as console programs here write it.
bool write_output(const char* bytes, std::size_t count) {
    if (std::fwrite(bytes, 1, count, stdout) == count && std::fflush(stdout) == 0) {
        return true;
    }
    output_error = errno;
    return false;
}

const char* output_failure_reason() {
    return std::strerror(output_error);
}

// Text mode too: the message's "\n" goes out as CR LF.
void write_error_output(const char* bytes, std::size_t count) {
    std::fwrite(bytes, 1, count, stderr);
    std::fflush(stderr);
}

bool output_is_terminal() {
    return is_console(STD_OUTPUT_HANDLE);
}

bool input_is_terminal() {
    return is_console(STD_INPUT_HANDLE);
}

key_wait wait_for_key() {
    if (input_is_terminal()) {
        // _getch takes the console out of processed mode while it reads,
        // so Ctrl-C comes as a code here rather than ending the process.
        return read_console_key(read_console_code, true);
    }
    // A script or a pipe answers with one byte; at its end nobody will.
    char input_byte;
    return _read(_fileno(stdin), &input_byte, 1) == 1 ? key_wait::key : key_wait::input_ended;
}
