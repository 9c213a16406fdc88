// The DOS and BIOS services the program calls, behind plain functions: the
// one place that knows how to raise an interrupt, a few 8086 routines
// (services_8086.s), so that all the rest of the DOS code is portable C++.
#pragma once

#include <stdint.h>

// The registers a service takes and gives, and the flags it leaves.
struct dos_registers {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    bool carry = false;  // DOS: the call failed
    bool zero = false;   // keyboard status: no key waiting
};

// services_8086.s reads and writes the record by these offsets.
static_assert(__builtin_offsetof(dos_registers, ax) == 0 && __builtin_offsetof(dos_registers, bx) == 2 &&
                  __builtin_offsetof(dos_registers, cx) == 4 && __builtin_offsetof(dos_registers, dx) == 6 &&
                  __builtin_offsetof(dos_registers, carry) == 8 && __builtin_offsetof(dos_registers, zero) == 9,
              "the record as the 8086 routines lay it out");

extern "C" {
// Interrupt 21h, the DOS services, with DS on the program's segment.
void dos_interrupt_21(dos_registers* registers);
// Interrupt 16h, the BIOS keyboard.
void dos_interrupt_16(dos_registers* registers);
// A byte, or two words, outside the program's own segment: the
// environment, the screen, the BIOS's data. The words come as one value,
// the first word in its low half.
uint8_t dos_far_byte(uint16_t segment, uint16_t offset);
uint32_t dos_far_words(uint16_t segment, uint16_t offset);
// Where the strings of the environment block at segment:0 end (as
// strings_end_in gives it), searched within `limit` bytes; `limit` where
// they do not end there.
uint16_t dos_far_strings_end(uint16_t segment, uint16_t limit);
// Copies the string at segment:offset into `copy`: at most `room` - 1 of
// its bytes (`room` at least 1), and a terminator. Gives how many of its
// bytes it copied.
uint16_t dos_far_string_copy(uint16_t segment, uint16_t offset, char* copy, uint16_t room);
}

inline dos_registers dos_call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    dos_registers registers;
    registers.ax = ax;
    registers.bx = bx;
    registers.cx = cx;
    registers.dx = dx;
    dos_interrupt_21(&registers);
    return registers;
}
