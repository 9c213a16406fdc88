// Reading memory outside the program's own segment: the environment DOS
// gives it, the text screen.
#pragma once

#include <stdint.h>

inline uint8_t far_byte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("push %%es\n\tmovw %1, %%es\n\tmovb %%es:(%%bx), %0\n\tpop %%es"
                 : "=q"(value)
                 : "r"(segment), "b"(offset));
    return value;
}
