// The DOS program's start: the argument vector from the program segment
// prefix (PSP) and the environment, then the run as main does elsewhere.
#include <stdint.h>

#include "command_line.h"
#include "dos_start/command_tail.h"
#include "dos_start/environment.h"
#include "platform/dos/services.h"

namespace {

// Offsets in the PSP.
constexpr uint16_t environment_segment_at = 0x2C;
constexpr uint16_t command_tail_at = 0x80;
constexpr size_t command_tail_room = 127;

constexpr size_t start_path_room = 256;

// The PSP is at offset 0 of the program's own segment.
uint8_t psp_byte(uint16_t offset) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return *reinterpret_cast<const volatile uint8_t*>(static_cast<uintptr_t>(offset));
}

int dos_major_version() {
    return static_cast<int>(dos_call(0x3000).ax & 0xFFu);
}

// Anything before DOS 3, or no environment at all, gives an empty path.
void find_start_path(char* path) {
    path[0] = '\0';
    auto segment = static_cast<uint16_t>(psp_byte(environment_segment_at) | psp_byte(environment_segment_at + 1) << 8);
    if (segment == 0 || dos_major_version() < 3) {
        return;
    }
    // The strings by the 8086's string search, and the path by its string
    // moves, rather than a far read for each of their bytes.
    copy_start_path([segment](uint16_t offset) { return dos_far_byte(segment, offset); },
                    [segment](uint16_t offset, char* copy, size_t room) {
                        dos_far_string_copy(segment, offset, copy, static_cast<uint16_t>(room));
                    },
                    dos_far_strings_end(segment, environment_limit), path, start_path_room);
}

}  // namespace

extern "C" [[noreturn]] void dos_start() {
    static char start_path[start_path_room];
    static char tail[command_tail_room + 1];
    static char* arguments[command_tail_room / 2 + 3];

    find_start_path(start_path);
    size_t length = psp_byte(command_tail_at);
    if (length > command_tail_room - 1) {
        length = command_tail_room - 1;  // the tail ends with a carriage return within 127 bytes
    }
    size_t used = 0;
    for (; used < length; ++used) {
        char c = static_cast<char>(psp_byte(static_cast<uint16_t>(command_tail_at + 1 + used)));
        if (c == '\r') {
            break;
        }
        tail[used] = c;
    }
    arguments[0] = start_path;
    int count = 1 + split_command_tail(tail, used, arguments + 1, command_tail_room / 2 + 1);
    arguments[count] = nullptr;
    run_dieroll(count, arguments);
}
