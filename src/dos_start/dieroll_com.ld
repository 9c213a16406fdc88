/* A .COM program is one 64 KiB segment: the program segment prefix in its
   first 100h bytes, then the file as loaded, then the output buffer, the
   BSS and the stack up to the top of the segment. */
ENTRY(dos_entry)

dos_minimum_stack = 4096;
dos_stack_top = 0xFFFC;

SECTIONS
{
    . = 0x100;
    .text : { KEEP(*(.text.dos_entry)) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    /* The static constructors, which the entry runs before dos_start. */
    .init_array : ALIGN(2) {
        dos_init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) .init_array))
        dos_init_array_end = .;
    }
    /* The output buffer, the faces' texts, and the start's path, command
       tail and argument vector are written before they are read: they are
       left out of the BSS, whose clearing takes an 8088 a tenth of a
       second for the buffer's 32 KiB alone. */
    .uncleared (NOLOAD) : ALIGN(4) {
        *(.bss._ZN12_GLOBAL__N_16bufferE)
        *(.bss._ZN12_GLOBAL__N_110face_textsE)
        *(.bss._ZZ9dos_startE10start_path)
        *(.bss._ZZ9dos_startE4tail)
        *(.bss._ZZ9dos_startE9arguments)
    }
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

/* The program itself (not the tests' helpers) has the buffer and the
   texts: should a name change, the link says so rather than clear it
   again. */
ASSERT(!DEFINED(dos_has_output_buffer) || SIZEOF(.uncleared) >= 0x8000 + 8008 + 256 + 128 + 132,
       "the output buffer, the faces' texts or the start's buffers are not in their uncleared section")
