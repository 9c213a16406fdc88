# The DOS and BIOS services for the 8086 build (see services.h). The
# argument comes in r12 (SI) and a result goes back there; each routine
# may change r11 to r15, AX and BX, as any call may, and keeps BP, which
# holds one of the registers every function keeps for its caller.
        .code16
        .section .text.dieroll_services, "ax", @progbits
        .globl dos_interrupt_21, dos_interrupt_16, dos_far_byte, dos_far_words, dos_far_strings_end
        .globl dos_far_string_copy

# dos_interrupt_NN(dos_registers*): AX, BX, CX and DX from the record, the
# interrupt, then the four, the carry and the zero flag back into it.
        .macro dos_interrupt number
        pushw %si
        movw (%si), %ax
        movw 2(%si), %bx
        movw 4(%si), %cx
        movw 6(%si), %dx
        pushw %bp
        int $\number
        popw %bp
        popw %si
        movw %ax, (%si)
        movw %bx, 2(%si)
        movw %cx, 4(%si)
        movw %dx, 6(%si)
        movb $0, 8(%si)
        movb $0, 9(%si)
        jnc 1f
        movb $1, 8(%si)
1:      jnz 2f
        movb $1, 9(%si)
2:      retw
        .endm

dos_interrupt_21:
        dos_interrupt 0x21
dos_interrupt_16:
        dos_interrupt 0x16

# dos_far_byte(segment, offset) = the byte at segment:offset.
dos_far_byte:
        pushw %es
        movw %si, %es
        movb %es:(%di), %al
        popw %es
        xorb %ah, %ah
        movw %ax, %si
        retw

# dos_far_words(segment, offset) = the two words at segment:offset, the
# first in the low half (SI) and the second in the high (DI).
dos_far_words:
        pushw %es
        movw %si, %es
        movw %es:(%di), %si
        movw %es:2(%di), %di
        popw %es
        retw

# dos_far_strings_end(segment, limit): past each zero to the one that
# follows another, then the offset after it; 1 for a zero alone at the
# start (no strings at all); `limit` if none is within `limit` bytes.
dos_far_strings_end:
        pushw %es
        movw %si, %es
        movw %di, %cx        # the bytes left to search
        movw %di, %dx
        xorw %di, %di
        xorb %al, %al
        cmpb %al, %es:(%di)  # no strings at all: a zero alone at the start,
        jne 1f               # unless a second one follows it
        cmpb %al, %es:1(%di)
        jne 2f
1:      repne scasb          # past the next zero
        jne 3f               # none within the limit
        cmpb %al, %es:(%di)
        jne 1b
2:      leaw 1(%di), %si
        popw %es
        retw
3:      movw %dx, %si
        popw %es
        retw

# dos_far_string_copy(segment, offset, copy, room): the string's bytes, up
# to its terminator or room - 1 of them, by LODSB and STOSB with DS on the
# segment (ES is the program's), then a terminator where none was copied;
# how many bytes of the string were copied.
dos_far_string_copy:
        pushw %ds
        movw %cx, %bx        # where the copy begins
        movw %dx, %cx
        movw %si, %ds
        movw %di, %si
        movw %bx, %di
        decw %cx             # the room but the terminator's
        jz 2f
1:      lodsb
        stosb
        testb %al, %al
        loopnz 1b
        jz 3f                # the terminator is copied
2:      xorb %al, %al
        stosb
3:      popw %ds
        leaw -1(%di), %si
        subw %bx, %si
        retw
