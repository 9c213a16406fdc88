// The DOS and BIOS services for the 386 build, from inline assembly.
#include "platform/dos/services.h"

extern "C" void dos_interrupt_21(dos_registers* registers) {
    bool carry;
    // Buffer addresses travel as plain numbers in DX, so the memory clobber makes the compiler
    // store bytes before a write and reload them after a read.
    asm volatile("int $0x21"
                 : "+a"(registers->ax), "+b"(registers->bx), "+c"(registers->cx), "+d"(registers->dx), "=@ccc"(carry)
                 :
                 : "memory", "si", "di");
    registers->carry = carry;
}

extern "C" void dos_interrupt_16(dos_registers* registers) {
    bool zero;
    // The zero flag tells of a waiting key only after the status call, AX 0100h.
    asm volatile("int $0x16"
                 : "+a"(registers->ax), "+b"(registers->bx), "+c"(registers->cx), "+d"(registers->dx), "=@ccz"(zero)
                 :
                 : "memory", "si", "di");
    registers->zero = zero;
}

extern "C" uint8_t dos_far_byte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    // ES is put back because the operands do not declare it changed; BX can serve as a 16-bit
    // address base.
    asm volatile("push %%es\n\tmovw %1, %%es\n\tmovb %%es:(%%bx), %0\n\tpop %%es"
                 : "=q"(value)
                 : "r"(segment), "b"(offset));
    return value;
}
