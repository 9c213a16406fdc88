# LOADER.COM: starts DIEROLL.COM the way a harder environment than a bare
# DOS prompt would, for the tests:
#   LOADER <paragraphs> <option> <arguments...>
# - <paragraphs>, four hex digits: the memory DIEROLL.COM gets, exactly
#   (1000 is the 64 KiB segment a .COM program may assume); the loader
#   keeps the rest, as a memory-hungry shell or a TSR would;
# - <option>: K puts three keys in the BIOS keyboard buffer first (E0h, a
#   key of its own on DOS; then "a" and "b"), and afterwards prints the
#   keys still waiting there after "LEFT:"; S prints DIEROLL.COM's exit
#   status afterwards, as "STATUS <n>"; T starts nothing and prints DOS's
#   date and time as "CLOCK" and the four hex words that functions 2Ah and
#   2Ch give in CX and DX; any other character, nothing.
# Its exit status is the child's.
#
# Written as plain 8086 code with its own entry, so that it runs on every
# processor the program does: it owns a whole segment itself, and keeps
# it, while it takes the rest of memory.
    .code16
    .section .text.dos_entry, "ax", @progbits
    .globl dos_entry
dos_entry:
    movw $0x82, %si            # the paragraphs: four hex digits in the tail
    xorw %bx, %bx
    movw $4, %cx
loader_hex_digit:
    movb (%si), %al
    incw %si
    cmpb $0x39, %al            # '9'
    jbe loader_decimal
    andb $0xDF, %al            # upper case, then 'A' just past '9'
    subb $7, %al
loader_decimal:
    subb $0x30, %al
    shlw $1, %bx               # by one, four times: the 8086 shifts no further at once
    shlw $1, %bx
    shlw $1, %bx
    shlw $1, %bx
    orb %al, %bl
    loop loader_hex_digit
    movw %bx, loader_child_paragraphs
    movb 0x87, %al
    movb %al, loader_option
    movb 0x80, %al             # the child's tail: what follows the option
    subb $7, %al
    movb %al, 0x87

    cmpb $0x54, loader_option  # 'T'
    jne loader_memory
    movw $loader_clock_text, %dx
    movb $0x09, %ah
    int $0x21
    movb $0x2A, %ah
    int $0x21
    call loader_print_cx_dx
    movb $0x2C, %ah
    int $0x21
    call loader_print_cx_dx
    movw $loader_line_end, %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4C00, %ax
    int $0x21

loader_memory:
    movw $0x4A00, %ax          # keep 64 KiB for this program (ES is its PSP)
    movw $0x1000, %bx
    int $0x21
    movw $0x4800, %ax          # a hole for the child's copy of the environment
    movw $0x40, %bx
    int $0x21
    movw %ax, loader_hole
    movw $0x4800, %ax          # ask for everything: fails, BX = the largest block
    movw $0xFFFF, %bx
    int $0x21
    subw loader_child_paragraphs, %bx
    decw %bx                   # the header of the block left after this one
    movw $0x4800, %ax
    int $0x21
    movw loader_hole, %es      # the environment's copy goes there, first fit;
    movw $0x4900, %ax          # the program takes the largest block, the rest
    int $0x21
    movw %cs, %ax
    movw %ax, %es

    cmpb $0x4B, loader_option  # 'K'
    jne loader_start
    movw $0x00E0, %cx
    movb $0x05, %ah
    int $0x16
    movw $0x1E61, %cx
    movb $0x05, %ah
    int $0x16
    movw $0x3062, %cx
    movb $0x05, %ah
    int $0x16

loader_start:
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
    movw $0xFFFF, loader_status  # EXEC failed: say so in the status
    jc loader_keys_left
    movb $0x4D, %ah            # the child's exit status in AL
    int $0x21
    movw %ax, loader_status

loader_keys_left:
    cmpb $0x53, loader_option  # 'S'
    jne loader_keys_option
    movw $loader_status_text, %dx
    movb $0x09, %ah
    int $0x21
    movb loader_status, %al    # three digits, leading zeros left out
    xorb %ah, %ah
    movb $100, %bl
    divb %bl
    movb %ah, loader_rest
    movb %al, %dl
    orb %dl, %dl
    jz loader_tens
    addb $0x30, %dl
    movb $0x02, %ah
    int $0x21
loader_tens:
    movb loader_rest, %al
    xorb %ah, %ah
    movb $10, %bl
    divb %bl
    movb %ah, loader_rest
    movb %al, %dl
    movb loader_status, %al
    cmpb $10, %al
    jb loader_units
    addb $0x30, %dl
    movb $0x02, %ah
    int $0x21
loader_units:
    movb loader_rest, %dl
    addb $0x30, %dl
    movb $0x02, %ah
    int $0x21
    movw $loader_line_end, %dx
    movb $0x09, %ah
    int $0x21
    jmp loader_exit
loader_keys_option:
    cmpb $0x4B, loader_option
    jne loader_exit
    movw $loader_left, %dx
    movb $0x09, %ah
    int $0x21
loader_next_key:
    movb $0x01, %ah
    int $0x16
    jz loader_no_more_keys
    movb $0x00, %ah
    int $0x16
    movb %al, %dl
    movb $0x02, %ah
    int $0x21
    jmp loader_next_key
loader_no_more_keys:
    movw $loader_line_end, %dx
    movb $0x09, %ah
    int $0x21

loader_exit:
    movw loader_status, %ax
    movb $0x4C, %ah
    int $0x21

# " CX DX" in hex, four digits each.
loader_print_cx_dx:
    pushw %dx
    movw %cx, %bx
    call loader_print_bx
    popw %bx
    call loader_print_bx
    ret
loader_print_bx:
    movb $0x02, %ah
    movb $0x20, %dl
    int $0x21
    movw $4, %cx
loader_hex_out:
    pushw %cx
    movb $12, %cl
    movw %bx, %dx
    shrw %cl, %dx
    addb $0x30, %dl
    cmpb $0x39, %dl
    jbe loader_hex_digit_out
    addb $7, %dl
loader_hex_digit_out:
    movb $0x02, %ah
    int $0x21
    movb $4, %cl
    shlw %cl, %bx
    popw %cx
    loop loader_hex_out
    ret

    .section .data.loader, "aw", @progbits
loader_saved_sp:
    .word 0
loader_child_paragraphs:
    .word 0
loader_hole:
    .word 0
loader_status:
    .word 0
loader_option:
    .byte 0
loader_rest:
    .byte 0
loader_status_text:
    .ascii "STATUS $"
loader_clock_text:
    .ascii "CLOCK$"
loader_left:
    .ascii "LEFT:$"
loader_line_end:
    .ascii "\r\n$"
loader_program:
    .asciz "DIEROLL.COM"
loader_parameters:
    .word 0                    # a copy of this program's environment
    .word 0x87                 # the child's tail, in this program's own
loader_tail_segment:
    .word 0
    .word 0x5C
loader_fcb1_segment:
    .word 0
    .word 0x6C
loader_fcb2_segment:
    .word 0
