// The DOS program's start: the argument vector from the program segment
// prefix (PSP) and the environment, then the run as main does elsewhere.
#include <cstdint>

#include "command_line.h"
#include "dos/command_tail.h"
#include "dos/far_memory.h"

namespace {

// Offsets in the PSP.
constexpr std::uint16_t environment_segment_at = 0x2C;
constexpr std::uint16_t command_tail_at = 0x80;
constexpr std::size_t command_tail_room = 127;

// DOS allows 32 KiB of environment; a longer search means it is damaged.
constexpr std::uint16_t environment_limit = 32768;
constexpr std::size_t start_path_room = 256;

// The PSP is at offset 0 of the program's own segment.
std::uint8_t psp_byte(std::uint16_t offset) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return *reinterpret_cast<const volatile std::uint8_t*>(static_cast<std::uintptr_t>(offset));
}

int dos_major_version() {
    std::uint16_t ax = 0x3000;
    asm volatile("int $0x21" : "+a"(ax) : : "bx", "cx");
    return ax & 0xFF;
}

// DOS 3 and later put the program's full path after the environment: the
// strings, an empty one, a count of further strings (1), and the path.
// Anything else gives an empty path.
void find_start_path(char* path) {
    path[0] = '\0';
    auto segment =
        static_cast<std::uint16_t>(psp_byte(environment_segment_at) | psp_byte(environment_segment_at + 1) << 8);
    if (segment == 0 || dos_major_version() < 3) {
        return;
    }
    std::uint16_t at = 0;
    // The environment ends with an empty string: two zeros in a row, or
    // one at the very start when it holds no strings at all.
    if (far_byte(segment, 0) != 0) {
        while (at < environment_limit && !(far_byte(segment, at) == 0 && far_byte(segment, at + 1) == 0)) {
            ++at;
        }
        if (at == environment_limit) {
            return;
        }
        ++at;
    }
    ++at;
    std::uint16_t count = far_byte(segment, at) | far_byte(segment, at + 1) << 8;
    if (count == 0) {
        return;
    }
    at += 2;
    std::size_t length = 0;
    while (length < start_path_room - 1 && (path[length] = static_cast<char>(far_byte(segment, at))) != '\0') {
        ++length;
        ++at;
    }
    path[length] = '\0';
}

}  // namespace

extern "C" [[noreturn]] void dos_start() {
    static char start_path[start_path_room];
    static char tail[command_tail_room + 1];
    static char* arguments[command_tail_room / 2 + 3];

    find_start_path(start_path);
    std::size_t length = psp_byte(command_tail_at);
    if (length > command_tail_room - 1) {
        length = command_tail_room - 1;  // the tail ends with a carriage return within 127 bytes
    }
    std::size_t used = 0;
    for (; used < length; ++used) {
        char c = static_cast<char>(psp_byte(static_cast<std::uint16_t>(command_tail_at + 1 + used)));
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
