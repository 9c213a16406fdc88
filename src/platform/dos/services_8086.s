# The DOS and BIOS services for the 8086 build (see services.h). The
# argument comes in r12 (SI) and a result goes back there; each routine
# may change r11 to r15, AX, BX and BP, as any call may.
        .code16
        .section .text.dieroll_services, "ax", @progbits
        .globl dos_interrupt_21, dos_interrupt_16, dos_far_byte

# dos_interrupt_21(dos_registers*): AX, BX, CX and DX from the record, the
# interrupt, then the four and the carry back into it.
dos_interrupt_21:
        pushw %si
        movw (%si), %ax
        movw 2(%si), %bx
        movw 4(%si), %cx
        movw 6(%si), %dx
        pushw %bp
        int $0x21
        popw %bp
        popw %si
        movw %ax, (%si)
        movw %bx, 2(%si)
        movw %cx, 4(%si)
        movw %dx, 6(%si)
        movb $0, 8(%si)
        jnc 1f
        movb $1, 8(%si)
1:      retw

# dos_interrupt_16(dos_registers*): the same, with the zero flag.
dos_interrupt_16:
        pushw %si
        movw (%si), %ax
        movw 2(%si), %bx
        movw 4(%si), %cx
        movw 6(%si), %dx
        pushw %bp
        int $0x16
        popw %bp
        popw %si
        movw %ax, (%si)
        movw %bx, 2(%si)
        movw %cx, 4(%si)
        movw %dx, 6(%si)
        movb $0, 9(%si)
        jnz 1f
        movb $1, 9(%si)
1:      retw

# dos_far_byte(segment, offset) = the byte at segment:offset.
dos_far_byte:
        pushw %es
        movw %si, %es
        movb %es:(%di), %al
        popw %es
        xorb %ah, %ah
        movw %ax, %si
        retw
