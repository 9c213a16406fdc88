/* A .COM program is one 64 KiB segment: the program segment prefix in its
   first 100h bytes, then the file as loaded, then the BSS and the stack up
   to the top of the segment. */
ENTRY(dos_entry)

dos_minimum_stack = 4096;
dos_stack_top = 0xFFFC;

SECTIONS
{
    . = 0x100;
    .text : { KEEP(*(.text.dos_entry)) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .bss (NOLOAD) : ALIGN(4) {
        dos_bss_start = .;
        *(.bss .bss.*) *(COMMON)
        . = ALIGN(4);
        dos_bss_end = .;
    }
    /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) }
}

ASSERT(dos_bss_end + dos_minimum_stack <= dos_stack_top,
       "the program does not fit one 64 KiB segment: code, data and BSS leave less than 4 KiB of stack")
