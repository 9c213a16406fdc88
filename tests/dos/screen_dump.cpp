// SCREEN.COM: writes what the colour text screen shows (80 x 25, from
// segment B800h) to standard output, a line of 80 characters each, so a
// test can read the screen of DOS as the user saw it.
#include <cstdint>

namespace {

constexpr std::uint16_t text_screen = 0xB800;
constexpr int columns = 80;
constexpr int rows = 25;

std::uint8_t screen_byte(std::uint16_t offset) {
    std::uint8_t value;
    asm volatile("push %%es\n\tmovw %1, %%es\n\tmovb %%es:(%%bx), %0\n\tpop %%es"
                 : "=q"(value)
                 : "r"(text_screen), "b"(offset));
    return value;
}

void write_standard_output(const char* bytes, std::uint16_t count) {
    std::uint16_t ax = 0x4000;
    asm volatile("int $0x21"
                 : "+a"(ax)
                 : "b"(std::uint16_t{1}), "c"(count),
                   "d"(static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(bytes)))
                 : "memory");
}

}  // namespace

extern "C" [[noreturn]] void dos_start() {
    static char line[columns + 2];
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Each cell is a character and its colour.
            line[column] = static_cast<char>(screen_byte(static_cast<std::uint16_t>((row * columns + column) * 2)));
        }
        line[columns] = '\r';
        line[columns + 1] = '\n';
        write_standard_output(line, sizeof line);
    }
    asm volatile("int $0x21" : : "a"(std::uint16_t{0x4C00}));
    __builtin_unreachable();
}
