// A fault of clang's MSP430 back end (clang 14, and 19 alike), at -O1 to
// -Oz: where paths meet, a uint8_t is returned with the upper byte of the
// wider value it was cut from (MSP430's code tests the low byte, then
// returns the whole register). The corpus runs this to show that such a
// fault is told from the translator's: on the simulator the MSP430 code
// prints what the 8086 prints, and both differ from the host.
#include "corpus.h"

namespace {

volatile uint16_t inputs[] = {0x8000, 0x65, 0x1234, 0x0F};

[[gnu::noinline]] uint32_t narrowed_where_paths_meet(uint16_t, uint16_t b, uint8_t c) {
    auto v = static_cast<uint8_t>(b);
    for (uint16_t i = 0; i < (c & 7u); ++i) {
        for (uint16_t j = 0; j < (b & 7u); ++j) {
            v = static_cast<uint8_t>(c != 0);
        }
    }
    if ((v & 7u) != 0) {
        v = 0;
    }
    return v;
}

}  // namespace

void corpus_main() {
    corpus_print("narrowed", narrowed_where_paths_meet(0, inputs[0], static_cast<uint8_t>(inputs[1])));
    corpus_print("narrowed", narrowed_where_paths_meet(0, inputs[2], static_cast<uint8_t>(inputs[3])));
}
