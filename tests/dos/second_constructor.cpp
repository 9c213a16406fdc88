// ARITH.COM's other static constructor, in a translation unit of its own
// linked before the one with dos_start, so that it runs first. It changes
// AX, as a constructor may (a word moved from memory to memory goes
// through it), and the entry must still run the constructor after it.
#include <stdint.h>

#include "second_constructor.h"

volatile uint16_t second_initializer_input = 0x4321;
volatile uint16_t second_input_copy = second_initializer_input;
// Its input plus 1, as the other constructor's is: one check for both.
const uint16_t second_initialized_at_start = static_cast<uint16_t>(second_initializer_input + 1u);
