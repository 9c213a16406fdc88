// LOADER.COM: keeps most of DOS's memory for itself and starts
// "DIEROLL.COM 3d6" in what is left, less than the 64 KiB segment a .COM
// program may assume, as a memory-hungry shell or a TSR would. Its exit
// status is the child's.
//
// Written as plain 16-bit code with its own entry: it owns a whole segment
// itself, and keeps it, while it takes the rest of memory.
asm(R"(
    .section .text.dos_entry, "ax", @progbits
    .globl dos_entry
dos_entry:
    movw $0x4A00, %ax          # keep 64 KiB for this program (ES is its PSP)
    movw $0x1000, %bx
    int $0x21
    movw $0x4800, %ax          # ask for everything: fails, BX = the largest block
    movw $0xFFFF, %bx
    int $0x21
    subw $0x0980, %bx          # leave 38 KiB for the child
    movw $0x4800, %ax
    int $0x21
    movw %cs, %ax
    movw %ax, loader_tail_segment
    movw %ax, loader_fcb1_segment
    movw %ax, loader_fcb2_segment
    movw $loader_program, %dx
    movw $loader_parameters, %bx
    movw %sp, loader_saved_sp  # DOS 2 does not keep SS:SP over EXEC
    movw $0x4B00, %ax
    int $0x21
    cli
    movw %cs, %ax
    movw %ax, %ss
    movw %cs:loader_saved_sp, %sp
    sti
    movw %ax, %ds
    movw $0xFFFF, %ax           # EXEC failed: say so in the status
    jc 1f
    movb $0x4D, %ah            # the child's exit status in AL
    int $0x21
1:
    movb $0x4C, %ah
    int $0x21

loader_saved_sp:
    .word 0
loader_program:
    .asciz "DIEROLL.COM"
loader_tail:
    .byte 4
    .ascii " 3d6\r"
loader_parameters:
    .word 0                    # a copy of this program's environment
    .word loader_tail
loader_tail_segment:
    .word 0
    .word 0x5C
loader_fcb1_segment:
    .word 0
    .word 0x6C
loader_fcb2_segment:
    .word 0
)");
