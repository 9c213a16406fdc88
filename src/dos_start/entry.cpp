// Where DOS starts a .COM program: at offset 100h, with every segment
// register on the program segment prefix (PSP) and a stack of its choosing.
//
// The compiled code is for a 386, and a .COM program assumes it owns a whole
// 64 KiB segment, so before anything else the entry refuses, in plain 8086
// instructions, to run where it cannot:
// - on an 8086, 80186 or 286, which would run the 386's 32-bit instructions
//   as garbage and hang. FLAGS bits 12 to 15 tell them apart: an 8086 or
//   80186 keeps them all set, a 286 in real mode keeps them all clear, a
//   386 lets them be set and cleared;
// - when DOS gave the program less than 64 KiB (PSP offset 2 holds the
//   segment just past its memory), since its BSS and stack reach the top of
//   the segment and would overwrite memory that is not its own.
// Either refusal prints one line and ends with status 255, as any input the
// program cannot accept does.
//
// Then it sets a stack of the program's own, clears the BSS and calls
// dos_start, which never returns. The compiler's 16-bit code addresses the
// stack through all of ESP, so its upper half must be zero; and its calls
// push four-byte returns.
//
// The assembler is in the compiler's 16-bit mode, where an unsuffixed push,
// pop or call is a 32-bit one, and where an unoptimised build writes a
// conditional jump in the 386's long form: every instruction before the
// 386 is known carries its 16-bit suffix, and its jumps are written out as
// the 8086's two-byte short jumps.
asm(R"(
    .macro dos_entry_short_jump opcode, target
    .byte \opcode, \target - . - 1
    .endm
    .section .text.dos_entry, "ax", @progbits
    .globl dos_entry
dos_entry:
    cld
    pushfw
    pushfw
    popw %ax
    andw $0x0FFF, %ax
    pushw %ax
    popfw
    pushfw
    popw %ax
    andw $0xF000, %ax
    cmpw $0xF000, %ax
    dos_entry_short_jump 0x74, dos_entry_not_a_386  # je
    orw $0xF000, %ax
    pushw %ax
    popfw
    pushfw
    popw %ax
    testw $0xF000, %ax
    dos_entry_short_jump 0x74, dos_entry_not_a_386  # je
    popfw

    movw 2, %bx
    movw %cs, %ax
    subw %ax, %bx
    cmpw $0x1000, %bx
    dos_entry_short_jump 0x72, dos_entry_too_little_memory  # jb

dos_entry_386_from:
    movl $dos_stack_top, %esp
    movw $dos_bss_start, %di
    movw $dos_bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    calll dos_start

dos_entry_not_a_386:
    movw $dos_entry_needs_386, %dx
    dos_entry_short_jump 0xEB, dos_entry_refuse  # jmp
dos_entry_too_little_memory:
    movw $dos_entry_needs_memory, %dx
dos_entry_refuse:
    movb $0x09, %ah
    int $0x21
    movw $0x4CFF, %ax
    int $0x21

dos_entry_needs_386:
    .ascii "This program needs a 386 or later processor.\r\n$"
dos_entry_needs_memory:
    .ascii "Not enough memory to run this program.\r\n$"
)");
