// The platform services on DOS, through the DOS services of interrupt 21h.
// The program is a .COM: code, data and stack share one segment with the
// program segment prefix, so every near pointer is an offset in it.
#include <stdint.h>

#include "platform.h"
#include "platform/console_key.h"
#include "platform/dos/calendar.h"
#include "platform/dos/services.h"
#include "platform/dos/writes.h"

namespace {

constexpr uint16_t standard_input = 0;
constexpr uint16_t standard_output = 1;
constexpr uint16_t standard_error = 2;

// How the last write to standard output failed: DOS's error code, or 0 for
// a short write (a full disk).
uint16_t output_error = 0;

// Device information bits from IOCTL function 4400h.
constexpr uint16_t is_device = 0x80;
constexpr uint16_t is_console_input = 0x01;
constexpr uint16_t is_console_output = 0x02;

uint16_t near_offset(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

bool is_console(uint16_t handle, uint16_t console_bit) {
    dos_registers result = dos_call(0x4400, handle);
    return !result.carry && (result.dx & is_device) != 0 && (result.dx & console_bit) != 0;
}

// Function 40h; false unless every byte was written, and then what DOS
// said is kept in `error`.
bool write_handle(uint16_t handle, const char* bytes, uint16_t count, uint16_t& error) {
    dos_registers result = dos_call(0x4000, handle, count, near_offset(bytes));
    if (dos_write_complete(result.carry, result.ax, count)) {
        return true;
    }
    error = result.carry ? result.ax : 0;
    return false;
}

// Function 08h: one code from the console, no echo.
int read_console_code() {
    return static_cast<int>(dos_call(0x0800).ax & 0xFFu);
}

// Function 3Fh: one byte of redirected input; false at its end.
bool read_input_byte() {
    char byte;
    dos_registers result = dos_call(0x3F00, standard_input, 1, near_offset(&byte));
    return !result.carry && result.ax == 1;
}

// Function 2Ah.
dos_date read_date() {
    dos_registers result = dos_call(0x2A00);
    return {result.cx, result.dx};
}

// Function 2Ch.
dos_time read_time() {
    dos_registers result = dos_call(0x2C00);
    return {result.cx, result.dx};
}

}  // namespace

// Directories end at '\' or '/', and a drive at ':' (C:DIEROLL.COM).
bool is_directory_separator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

// The bytes as they are: the program has written each line end as a
// carriage return and a line feed.
bool write_output(const char* bytes, size_t count) {
    return write_handle(standard_output, bytes, static_cast<uint16_t>(count), output_error);
}

const char* output_failure_reason() {
    return dos_write_failure_reason(output_error);
}

void write_error_output(const char* bytes, size_t count) {
    uint16_t ignored = 0;
    write_handle(standard_error, bytes, static_cast<uint16_t>(count), ignored);
}

bool output_is_terminal() {
    return is_console(standard_output, is_console_output);
}

bool input_is_terminal() {
    return is_console(standard_input, is_console_input);
}

key_wait wait_for_key() {
    if (input_is_terminal()) {
        // MS-DOS breaks on Ctrl-C in this read itself; DOSBox hands it over
        // as the code 3, which must end the run just the same.
        return read_console_key(read_console_code, false);
    }
    // A file or NUL answers with one byte; at its end nobody will.
    return read_input_byte() ? key_wait::key : key_wait::input_ended;
}

// The BIOS keyboard buffer's next key and its end, offsets in the BIOS data
// segment, side by side at 40h:1Ah: equal when no key waits.
constexpr uint16_t bios_data_segment = 0x40;
constexpr uint16_t keyboard_buffer_ends = 0x1A;

// MS-DOS checks for Ctrl-C as it writes to the console and breaks there;
// DOSBox's DOS does not, and a long run would scroll on with no way to
// stop it. The BIOS keyboard buffer shows its first key without taking it
// (interrupt 16h, function 01h); only a waiting Ctrl-C is taken. Every roll
// asks, so the buffer's ends are looked at first: most of the time no key
// waits, and no interrupt is needed to say so.
bool break_waiting() {
    uint32_t ends = dos_far_words(bios_data_segment, keyboard_buffer_ends);
    if (static_cast<uint16_t>(ends) == static_cast<uint16_t>(ends >> 16)) {
        return false;
    }
    dos_registers keyboard;
    keyboard.ax = 0x0100;
    dos_interrupt_16(&keyboard);
    if (keyboard.zero || (keyboard.ax & 0xFF) != control_c_code) {
        return false;
    }
    keyboard.ax = 0x0000;
    dos_interrupt_16(&keyboard);
    return true;
}

// DOS keeps local time and no time zone; it is taken as UTC.
long long calendar_seconds() {
    return seconds_from_dos_clock(read_date, read_time);
}

// Function 4Ch, with the status in AL.
void end_process(int status) {
    dos_call(static_cast<uint16_t>(0x4C00 | status));
    __builtin_unreachable();
}
