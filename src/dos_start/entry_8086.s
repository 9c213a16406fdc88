# Where DOS starts the 8086 build, a .COM program: at offset 100h, with
# every segment register on the program segment prefix (PSP). Its code runs
# on any PC from the 8088 on.
#
# A .COM program assumes it owns a whole 64 KiB segment: when DOS gave it
# less (PSP offset 2 holds the segment just past its memory; beside a large
# resident program, say), its BSS and stack would overwrite memory that is
# not its own, so it refuses with one line and status 255, as any input it
# cannot accept does. Then it sets a stack of its own, clears the BSS, runs
# the static constructors (a global's dynamic initializer: the pointers of
# .init_array, in link order) and calls dos_start, which never returns.
        .code16
        .section .text.dos_entry, "ax", @progbits
        .globl dos_entry
dos_entry:
        cld
        movw 2, %bx
        movw %cs, %ax
        subw %ax, %bx
        cmpw $0x1000, %bx
        jb 1f
        movw $dos_stack_top, %sp
        movw $dos_bss_start, %di
        movw $dos_bss_end, %cx
        subw %di, %cx
        xorw %ax, %ax
        shrw $1, %cx         # a word at a time, the odd byte's in CF
        rep stosw
        adcw %cx, %cx
        rep stosb
        # A constructor keeps BP and the memory homes, as any function
        # does, and may change AX, BX, CX, DX, SI and DI: the place in the
        # table waits on the stack.
        movw $dos_init_array_start, %ax
2:      cmpw $dos_init_array_end, %ax
        jae 3f
        pushw %ax
        movw %ax, %bx
        callw *(%bx)
        popw %ax
        addw $2, %ax
        jmp 2b
3:      callw dos_start
1:      movw $dos_entry_needs_memory, %dx
        movb $0x09, %ah
        int $0x21
        movw $0x4CFF, %ax
        int $0x21

        .section .rodata.dos_entry, "a", @progbits
dos_entry_needs_memory:
        .ascii "Not enough memory to run this program.\r\n$"
