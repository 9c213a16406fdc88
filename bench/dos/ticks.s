# TICKS.COM: prints the BIOS tick count (0040:006C, 18.2 a second) as
# "TICKS " and eight hex digits, in 8086 instructions only, so that a batch
# can time what runs between two of them on any emulated processor.
        .code16
        .section .text.dos_entry, "ax", @progbits
        .globl dos_entry
dos_entry:
        movw $0x40, %ax
        movw %ax, %es
        cli                  # both words of one count
        movw %es:0x6C, %bp
        movw %es:0x6E, %si
        sti
        movw $ticks_text, %dx
        movb $0x09, %ah
        int $0x21
        callw print_word     # the high word, then the low
        movw %bp, %si
        callw print_word
        movw $line_end, %dx
        movb $0x09, %ah
        int $0x21
        movw $0x4C00, %ax
        int $0x21

print_word:                  # SI as four hex digits
        movw $4, %cx
1:      pushw %cx
        movw %si, %bx
        movb $12, %cl
        shrw %cl, %bx
        movb hex_digits(%bx), %dl
        movb $0x02, %ah
        int $0x21
        movb $4, %cl
        shlw %cl, %si
        popw %cx
        loop 1b
        retw

        .section .rodata
ticks_text:
        .ascii "TICKS $"
line_end:
        .ascii "\r\n$"
hex_digits:
        .ascii "0123456789ABCDEF"
