/* A program for the MSP430 simulator: code, data and BSS from 0400h (below
   are the processor's peripheral registers), the stack below FF00h (above
   are the interrupt vectors). The loader writes every section where it is
   linked; the start clears the BSS. */
ENTRY(simulator_start)

SECTIONS
{
    . = 0x400;
    .text : { KEEP(*(.text.simulator_start)) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    /* The constructors' pointers in .data: the simulator's loader writes
       sections of program bits, and an .init_array is not one. */
    .data : {
        *(.data .data.*)
        . = ALIGN(2);
        simulator_init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) .init_array))
        simulator_init_array_end = .;
    }
    .bss (NOLOAD) : ALIGN(2) {
        simulator_bss_start = .;
        *(.bss .bss.* COMMON)
        . = ALIGN(2);
        simulator_bss_end = .;
    }
    /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) }
}

simulator_stack_top = 0xFF00;
ASSERT(simulator_bss_end + 2048 <= simulator_stack_top, "the program leaves less than 2 KiB of stack")
