// SCREEN.COM: writes what the colour text screen shows (80 x 25, from
// segment B800h) to standard output, a line of 80 characters each, so a
// test can read the screen of DOS as the user saw it.
#include <stdint.h>

#include "platform.h"
#include "platform/dos/services.h"

namespace {

constexpr uint16_t text_screen = 0xB800;
constexpr int columns = 80;
constexpr int rows = 25;

}  // namespace

extern "C" [[noreturn]] void dos_start() {
    static char line[columns + 2];
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Each cell is a character and its colour.
            line[column] =
                static_cast<char>(dos_far_byte(text_screen, static_cast<uint16_t>((row * columns + column) * 2)));
        }
        line[columns] = '\r';  // DOS writes the bytes as they are
        line[columns + 1] = '\n';
        write_output(line, sizeof line);
    }
    end_process(0);
}
