// Where DOS starts a .COM program: at offset 100h, with every segment
// register on the program segment prefix (PSP) and a stack of its choosing.
// This sets a stack of the program's own, clears the BSS and calls
// dos_start, which never returns.
//
// The compiler's 16-bit code addresses the stack through all of ESP, so
// its upper half must be zero; and its calls push four-byte returns.
asm(R"(
    .section .text.dos_entry, "ax", @progbits
    .globl dos_entry
dos_entry:
    cld
    movl $dos_stack_top, %esp
    movw $dos_bss_start, %di
    movw $dos_bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    calll dos_start
)");
