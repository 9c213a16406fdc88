// The platform services on DOS, through the DOS services of interrupt 21h.
// The program is a .COM: code, data and stack share one segment with the
// program segment prefix, so every near pointer is an offset in it.
#include <stdint.h>

#include "console_key.h"
#include "platform.h"
#include "platform/dos/calendar.h"
#include "platform/dos/text_mode.h"

namespace {

constexpr uint16_t standard_input = 0;
constexpr uint16_t standard_output = 1;

// Device information bits from IOCTL function 4400h.
constexpr uint16_t is_device = 0x80;
constexpr uint16_t is_console_input = 0x01;
constexpr uint16_t is_console_output = 0x02;

uint16_t near_offset(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

bool is_console(uint16_t handle, uint16_t console_bit) {
    uint16_t ax = 0x4400;
    uint16_t information;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=d"(information), "=@ccc"(failed) : "b"(handle));
    return !failed && (information & is_device) != 0 && (information & console_bit) != 0;
}

// Function 40h; false unless every byte was written.
bool write_handle(uint16_t handle, const char* bytes, uint16_t count) {
    uint16_t written;
    bool failed;
    asm volatile("int $0x21"
                 : "=a"(written), "=@ccc"(failed)
                 : "a"(uint16_t{0x4000}), "b"(handle), "c"(count), "d"(near_offset(bytes))
                 : "memory");
    return dos_write_complete(failed, written, count);
}

// Function 08h: one code from the console, no echo.
int read_console_code() {
    uint16_t ax = 0x0800;
    asm volatile("int $0x21" : "+a"(ax));
    return ax & 0xFF;
}

// Function 3Fh: one byte of redirected input; false at its end.
bool read_input_byte() {
    char byte;
    uint16_t count;
    bool failed;
    asm volatile("int $0x21"
                 : "=a"(count), "=@ccc"(failed)
                 : "a"(uint16_t{0x3F00}), "b"(standard_input), "c"(uint16_t{1}), "d"(near_offset(&byte))
                 : "memory");
    return !failed && count == 1;
}

// Function 2Ah.
dos_date read_date() {
    uint16_t ax = 0x2A00;
    dos_date date;
    asm volatile("int $0x21" : "+a"(ax), "=c"(date.year), "=d"(date.month_and_day));
    return date;
}

// Function 2Ch.
dos_time read_time() {
    uint16_t ax = 0x2C00;
    dos_time time;
    asm volatile("int $0x21" : "+a"(ax), "=c"(time.hours_minutes), "=d"(time.seconds_hundredths));
    return time;
}

}  // namespace

// Directories end at '\' or '/', and a drive at ':' (C:DIEROLL.COM).
bool is_directory_separator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

// Text mode: each "\n" goes out as a carriage return and line feed.
bool write_output(const char* bytes, size_t count) {
    return write_text_mode(
        bytes, count, [](const char* block, uint16_t length) { return write_handle(standard_output, block, length); });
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

// MS-DOS checks for Ctrl-C as it writes to the console and breaks there;
// DOSBox's DOS does not, and a long run would scroll on with no way to
// stop it. The BIOS keyboard buffer shows its first key without taking it
// (interrupt 16h, function 01h); only a waiting Ctrl-C is taken.
bool break_waiting() {
    uint16_t ax = 0x0100;
    bool no_key;
    asm volatile("int $0x16" : "+a"(ax), "=@ccz"(no_key));
    if (no_key || (ax & 0xFF) != control_c_code) {
        return false;
    }
    ax = 0x0000;
    asm volatile("int $0x16" : "+a"(ax));
    return true;
}

// DOS keeps local time and no time zone; it is taken as UTC.
long long calendar_seconds() {
    return seconds_from_dos_clock(read_date, read_time);
}

// Function 4Ch, with the status in AL.
void end_process(int status) {
    auto ax = static_cast<uint16_t>(0x4C00 | status);
    asm volatile("int $0x21" : : "a"(ax));
    __builtin_unreachable();
}
