// ARITH.COM's other static constructor, in a translation unit of its own
// linked before the one with dos_start, so that it runs first. It changes
// AX, as a constructor may (a word moved from memory to memory goes
// through it), and the entry must still run the constructor after it.
#include "second_constructor.h"

namespace {

volatile uint16_t input = 0x4321;
volatile uint16_t input_copy = input;
// Its input plus 1, as the other constructor's is: one check for both.
const uint16_t initialized_at_start = static_cast<uint16_t>(input + 1u);

}  // namespace

uint16_t second_constructor_input() {
    return input_copy;
}

uint16_t second_constructor_result() {
    return initialized_at_start;
}
