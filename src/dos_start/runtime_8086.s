# What the translated C++ of the 8086 build calls on its own: the homes of
# the registers that have no 8086 register, the status register as a
# value, the whole integer part of MSP430's run-time ABI that clang calls
# (multiply, divide and remainder of 16, 32 and 64 bits, signed and
# unsigned; 32- and 64-bit shifts by a variable count; products whose
# overflow is checked), and block copies. Arguments come in r12 to r15
# (SI, DI, CX, DX), 32-bit values low word first; a 64-bit dividend or
# factor in r8 to r11 with the other in r12 to r15, and the others'
# further arguments on the stack; results go back in r12 upwards. A helper
# may change r11 to r15, AX and BX, and keeps r4 to r10 (BP and their
# homes) and the direction flag (clear). A helper that takes r8 to r11
# takes them from their usual places (r9 in BP): a function that calls one
# keeps the usual register map.
        .code16

# ---- the homes of the registers r4 to r11, in order: r9 is in BP where a
# function keeps the usual map, and its word is where __mspabi_mpyll puts
# it, so that r8 to r11 form one 64-bit value in memory; a function whose
# map has another register in BP keeps r9 in that one's home ----
        .section .bss.dieroll_registers, "aw", @nobits
        .p2align 1
        .globl dieroll_r4, dieroll_r5, dieroll_r6, dieroll_r7
        .globl dieroll_r8, dieroll_r10, dieroll_r11
dieroll_r4:  .zero 2
dieroll_r5:  .zero 2
dieroll_r6:  .zero 2
dieroll_r7:  .zero 2
dieroll_r8:  .zero 2
dieroll_r9:  .zero 2    # r9 itself is in BP, or in the home of the one that is
dieroll_r10: .zero 2
dieroll_r11: .zero 2
dieroll_product: .zero 8    # __mspabi_mpyll's result as it is summed
dieroll_factor:  .zero 8    # and its second factor
dieroll_bits_left: .zero 1  # the long division's count
        .p2align 1
dieroll_quotient:  .zero 8  # the 64-bit division's dividend as it becomes the quotient
dieroll_remainder: .zero 8  # and its remainder
dieroll_left:  .zero 8      # the factors of a product that is checked for overflow
dieroll_right: .zero 8
dieroll_wide:  .zero 16     # and their product, twice as long

# ---- MSP430's status register as a value in AX: C (bit 0), Z (1), N (2)
# and V (8), from the 8086's flags, which are left as they were. Each entry
# says what CF means beside C just then, and puts C in AL by a jump on it
# (MOV and the jumps move no flag); LAHF gives SF and ZF for N and Z, JNO
# OF for V, and PUSHF and POPF keep the flags round the shifts. No table:
# the program's file stays small. ----
        .section .text.dieroll_status, "ax", @progbits
        .globl dieroll_status_carry, dieroll_status_borrow, dieroll_status_zero
dieroll_status_carry:        # C is CF
        movb $0, %al
        jnc dieroll_status_rest
        movb $1, %al
        jmp dieroll_status_rest
dieroll_status_borrow:       # C is not CF, after a subtraction
        movb $1, %al
        jnc dieroll_status_rest
        movb $0, %al
        jmp dieroll_status_rest
dieroll_status_zero:         # C is not ZF, after AND, BIT, XOR and SXT
        movb $1, %al
        jnz dieroll_status_rest
        movb $0, %al
dieroll_status_rest:
        pushfw
        lahf                 # SF in bit 7, ZF in bit 6
        shrb $1, %ah
        shrb $1, %ah
        shrb $1, %ah
        shrb $1, %ah
        shrb $1, %ah
        andb $6, %ah         # N in bit 2, Z in bit 1
        orb %ah, %al
        movb $0, %ah
        popfw
        jno 1f
        movb $1, %ah         # V from OF
1:      retw

# ---- multiplication: the low bits of the product. Each helper here and
# below is in a section of its own, or with those it calls, so that the
# link leaves out what a program does not call. ----
        .globl __mspabi_mpyi, __mspabi_mpyl, __mspabi_mpyll
        .section .text.dieroll_multiply_16, "ax", @progbits
__mspabi_mpyi:               # r12 = r12 * r13
        movw %si, %ax
        mulw %di
        movw %ax, %si
        retw

        .section .text.dieroll_multiply_32, "ax", @progbits
__mspabi_mpyl:               # r12:r13 = r12:r13 * r14:r15
        movw %dx, %ax        # the cross products count only in their low words
        mulw %si
        movw %ax, %bx
        movw %di, %ax
        mulw %cx
        addw %ax, %bx
        movw %si, %ax
        mulw %cx
        addw %bx, %dx
        movw %ax, %si
        movw %dx, %di
        retw

        .section .text.dieroll_multiply_64, "ax", @progbits
__mspabi_mpyll:              # r12..r15 = r8..r11 * r12..r15
        movw %bp, dieroll_r9
        movw %si, dieroll_factor
        movw %di, dieroll_factor+2
        movw %cx, dieroll_factor+4
        movw %dx, dieroll_factor+6
        xorw %ax, %ax
        movw %ax, dieroll_product
        movw %ax, dieroll_product+2
        movw %ax, dieroll_product+4
        movw %ax, dieroll_product+6
        xorw %si, %si        # twice the first factor's word number
1:      xorw %di, %di        # twice the second's
2:      movw %si, %bx
        addw %di, %bx        # twice the product word it lands on
        cmpw $8, %bx
        jae 5f
        movw dieroll_r8(%si), %ax
        mulw dieroll_factor(%di)
        cmpw $6, %bx
        je 4f
        addw %ax, dieroll_product(%bx)
        adcw %dx, dieroll_product+2(%bx)
        leaw 4(%bx), %bx
3:      jnc 6f               # the carry runs up to the top word
        cmpw $8, %bx
        jae 6f
        addw $1, dieroll_product(%bx)
        leaw 2(%bx), %bx
        jmp 3b
4:      addw %ax, dieroll_product+6
6:      addw $2, %di
        jmp 2b
5:      addw $2, %si
        cmpw $8, %si
        jb 1b
        movw dieroll_product, %si
        movw dieroll_product+2, %di
        movw dieroll_product+4, %cx
        movw dieroll_product+6, %dx
        retw

# ---- division; the program never divides by zero ----
        .globl __mspabi_divu, __mspabi_remu, __mspabi_divi, __mspabi_remi
        .globl __mspabi_divul, __mspabi_remul, __mspabi_divli, __mspabi_remli
        .section .text.dieroll_divide_16, "ax", @progbits
__mspabi_divu:               # r12 = r12 / r13, unsigned
        movw %si, %ax
        xorw %dx, %dx
        divw %di
        movw %ax, %si
        retw

        .section .text.dieroll_remainder_16, "ax", @progbits
__mspabi_remu:               # r12 = r12 % r13, unsigned
        movw %si, %ax
        xorw %dx, %dx
        divw %di
        movw %dx, %si
        retw

        .section .text.dieroll_divide_signed_16, "ax", @progbits
# Signed 16-bit, toward zero, the remainder with the dividend's sign: the
# magnitudes divided unsigned. (The 8086's IDIV traps on a quotient of
# -32768, which -32768 / 1 gives, as later processors do not.)
dieroll_divide_16_magnitudes:  # AX = |r12| / |r13|, DX = |r12| % |r13|
        movw %si, %ax
        testw %ax, %ax
        jns 1f
        negw %ax             # -32768 stays 8000h: 32768 unsigned
1:      movw %di, %bx
        testw %bx, %bx
        jns 2f
        negw %bx
2:      xorw %dx, %dx
        divw %bx
        retw

__mspabi_divi:               # r12 = r12 / r13, signed
        callw dieroll_divide_16_magnitudes
        movw %si, %bx
        xorw %di, %bx        # the quotient's sign
        jns 1f
        negw %ax
1:      movw %ax, %si
        retw

__mspabi_remi:               # r12 = r12 % r13, signed
        callw dieroll_divide_16_magnitudes
        testw %si, %si       # the dividend's sign
        jns 1f
        negw %dx
1:      movw %dx, %si
        retw

        .section .text.dieroll_divide_32, "ax", @progbits
# r12:r13 / r14:r15, unsigned: the quotient in r12:r13, the remainder in
# r14:r15. A divisor below 65536 takes two of the 8086's divides; a larger
# one is worked out a bit at a time.
dieroll_divide_32:
        testw %dx, %dx
        jnz 1f
        movw %cx, %bx
        movw %di, %ax
        divw %bx             # DX is 0: the high word's quotient fits
        movw %ax, %di
        movw %si, %ax
        divw %bx             # the remainder in DX is below the divisor
        movw %ax, %si
        movw %dx, %cx
        xorw %dx, %dx
        retw
1:      pushw %bp
        xorw %bx, %bx        # the remainder so far, in BP:BX
        xorw %bp, %bp
        movb $32, dieroll_bits_left
2:      shlw $1, %si
        rclw $1, %di
        rclw $1, %bx
        rclw $1, %bp
        cmpw %dx, %bp
        jb 4f
        ja 3f
        cmpw %cx, %bx
        jb 4f
3:      subw %cx, %bx
        sbbw %dx, %bp
        orw $1, %si
4:      decb dieroll_bits_left
        jnz 2b
        movw %bx, %cx
        movw %bp, %dx
        popw %bp
        retw

__mspabi_divul:
        jmp dieroll_divide_32

__mspabi_remul:
        callw dieroll_divide_32
        movw %cx, %si
        movw %dx, %di
        retw

# Signed: the magnitudes divided, the quotient negative when the signs
# differ, the remainder with the dividend's sign.
dieroll_negate_dividend:
        negw %di
        negw %si
        sbbw $0, %di
        retw

dieroll_divide_magnitudes:
        testw %di, %di
        jns 1f
        callw dieroll_negate_dividend
1:      testw %dx, %dx
        jns 2f
        negw %dx
        negw %cx
        sbbw $0, %dx
2:      jmp dieroll_divide_32

__mspabi_divli:
        movw %di, %ax
        xorw %dx, %ax
        pushw %ax            # the quotient's sign
        callw dieroll_divide_magnitudes
        popw %ax
        testw %ax, %ax
        jns 1f
        callw dieroll_negate_dividend
1:      retw

__mspabi_remli:
        pushw %di            # the remainder's sign
        callw dieroll_divide_magnitudes
        movw %cx, %si
        movw %dx, %di
        popw %ax
        testw %ax, %ax
        jns 1f
        callw dieroll_negate_dividend
1:      retw

# r8..r11 / r12..r15, 64 bits, unsigned, a bit at a time: the dividend is
# copied to dieroll_quotient first (r8 to r10 are kept), and becomes the
# quotient; the remainder is left in dieroll_remainder. Before the n-th
# shift the remainder is below 2^(n-1): it never passes 64 bits.
        .section .text.dieroll_divide_64, "ax", @progbits
        .globl __mspabi_divull, __mspabi_remull, __mspabi_divlli, __mspabi_remlli
dieroll_load_dividend_64:
        movw dieroll_r8, %ax
        movw %ax, dieroll_quotient
        movw %bp, dieroll_quotient+2
        movw dieroll_r10, %ax
        movw %ax, dieroll_quotient+4
        movw dieroll_r11, %ax
        movw %ax, dieroll_quotient+6
        retw

dieroll_divide_64:
        xorw %ax, %ax
        movw %ax, dieroll_remainder
        movw %ax, dieroll_remainder+2
        movw %ax, dieroll_remainder+4
        movw %ax, dieroll_remainder+6
        movb $64, dieroll_bits_left
1:      shlw $1, dieroll_quotient
        rclw $1, dieroll_quotient+2
        rclw $1, dieroll_quotient+4
        rclw $1, dieroll_quotient+6
        rclw $1, dieroll_remainder
        rclw $1, dieroll_remainder+2
        rclw $1, dieroll_remainder+4
        rclw $1, dieroll_remainder+6
        cmpw %dx, dieroll_remainder+6
        jb 4f
        ja 3f
        cmpw %cx, dieroll_remainder+4
        jb 4f
        ja 3f
        cmpw %di, dieroll_remainder+2
        jb 4f
        ja 3f
        cmpw %si, dieroll_remainder
        jb 4f
3:      subw %si, dieroll_remainder
        sbbw %di, dieroll_remainder+2
        sbbw %cx, dieroll_remainder+4
        sbbw %dx, dieroll_remainder+6
        orb $1, dieroll_quotient
4:      decb dieroll_bits_left
        jnz 1b
        retw

dieroll_result_64:           # r12..r15 = the 64 bits at BX
        movw (%bx), %si
        movw 2(%bx), %di
        movw 4(%bx), %cx
        movw 6(%bx), %dx
        retw

__mspabi_divull:
        callw dieroll_load_dividend_64
        callw dieroll_divide_64
        movw $dieroll_quotient, %bx
        jmp dieroll_result_64

__mspabi_remull:
        callw dieroll_load_dividend_64
        callw dieroll_divide_64
        movw $dieroll_remainder, %bx
        jmp dieroll_result_64

# Signed: as the 32-bit ones, the magnitudes divided.
dieroll_divide_64_magnitudes:
        callw dieroll_load_dividend_64
        pushw %di
        movw $dieroll_quotient, %di
        movw $8, %bx
        callw dieroll_magnitude
        popw %di
        testw %dx, %dx
        jns 1f
        notw %si
        notw %di
        notw %cx
        notw %dx
        addw $1, %si
        adcw $0, %di
        adcw $0, %cx
        adcw $0, %dx
1:      jmp dieroll_divide_64

__mspabi_divlli:
        movw dieroll_r11, %ax
        xorw %dx, %ax
        pushw %ax            # the quotient's sign
        callw dieroll_divide_64_magnitudes
        movw $dieroll_quotient, %di
        jmp dieroll_signed_result_64

__mspabi_remlli:
        pushw dieroll_r11    # the remainder's sign
        callw dieroll_divide_64_magnitudes
        movw $dieroll_remainder, %di
dieroll_signed_result_64:    # r12..r15 = the 64 bits at DI, negated if the word pushed is negative
        popw %ax
        testw %ax, %ax
        jns 1f
        movw $8, %bx
        callw dieroll_negate
1:      movw %di, %bx
        jmp dieroll_result_64

# The BX-byte number at DI, its two's complement or its magnitude (AX
# changes). INC and DEC keep CF, which runs from word to word.
dieroll_negate:
        pushw %bx
        pushw %si
        movw %bx, %si
        shrw $1, %si         # the count of words
        xorw %bx, %bx        # CF clear
1:      movw $0, %ax
        sbbw (%bx,%di), %ax
        movw %ax, (%bx,%di)
        incw %bx
        incw %bx
        decw %si
        jnz 1b
        popw %si
        popw %bx
        retw

dieroll_magnitude:
        testb $0x80, -1(%bx,%di)
        jz 1f
        callw dieroll_negate
1:      retw

# ---- products whose overflow is checked, 32 and 64 bits, signed ----
        .section .text.dieroll_multiply_checked, "ax", @progbits
        .globl __mulosi4, __mulodi4
# dieroll_wide = dieroll_left * dieroll_right, unsigned, CX bytes each
# (4 or 8), a word of each at a time: every word of the product is below
# 2^32 with what is added to it.
dieroll_multiply_wide:
        pushw %bp
        xorw %ax, %ax
        xorw %bx, %bx
1:      movw %ax, dieroll_wide(%bx)
        addw $2, %bx
        cmpw $16, %bx
        jb 1b
        xorw %si, %si        # twice the left word's number
2:      xorw %di, %di        # twice the right's
        xorw %bp, %bp        # what is carried into the next word
3:      movw dieroll_left(%si), %ax
        mulw dieroll_right(%di)
        movw %si, %bx
        addw %di, %bx
        addw dieroll_wide(%bx), %ax
        adcw $0, %dx
        addw %bp, %ax
        adcw $0, %dx
        movw %ax, dieroll_wide(%bx)
        movw %dx, %bp
        addw $2, %di
        cmpw %cx, %di
        jb 3b
        movw %si, %bx
        addw %cx, %bx
        movw %bp, dieroll_wide(%bx)
        addw $2, %si
        cmpw %cx, %si
        jb 2b
        popw %bp
        retw

# The low CX bytes of dieroll_wide = dieroll_left * dieroll_right, signed,
# CX bytes each; AX = 1 when the product does not fit in CX bytes, else 0.
dieroll_multiply_signed:
        movw %cx, %bx
        movw dieroll_left-2(%bx), %ax
        xorw dieroll_right-2(%bx), %ax
        pushw %ax            # the product's sign
        movw $dieroll_left, %di
        callw dieroll_magnitude
        movw $dieroll_right, %di
        callw dieroll_magnitude
        callw dieroll_multiply_wide
        xorw %dx, %dx        # no overflow yet
        xorw %ax, %ax        # the upper half must be 0
        movw %cx, %bx
1:      orw dieroll_wide(%bx), %ax
        addw $2, %bx
        cmpw $16, %bx
        jb 1b
        testw %ax, %ax
        jnz 4f
        movw %cx, %bx
        testb $0x80, dieroll_wide-1(%bx)
        jz 5f                # below 2^(bits-1): fits with either sign
        movw %sp, %bx
        testb $0x80, 1(%bx)
        jz 4f                # positive: does not fit
        movw %cx, %bx        # negative: fits only as 2^(bits-1) itself
        cmpw $0x8000, dieroll_wide-2(%bx)
        jne 4f
        xorw %ax, %ax
        xorw %bx, %bx
2:      orw dieroll_wide(%bx), %ax
        addw $2, %bx
        movw %cx, %si
        subw $2, %si
        cmpw %si, %bx
        jb 2b
        testw %ax, %ax
        jz 5f
4:      incw %dx
5:      popw %ax
        testw %ax, %ax
        jns 6f
        movw $dieroll_wide, %di
        movw %cx, %bx
        callw dieroll_negate
6:      movw %dx, %ax
        retw

__mulosi4:                   # r12:r13 = r12:r13 * r14:r15, and *(int*)2(SP) = whether it overflowed
        movw %si, dieroll_left
        movw %di, dieroll_left+2
        movw %cx, dieroll_right
        movw %dx, dieroll_right+2
        movw $4, %cx
        callw dieroll_multiply_signed
        movw dieroll_wide, %si
        movw dieroll_wide+2, %di
        movw %sp, %bx
        movw 2(%bx), %bx
        movw %ax, (%bx)
        retw

__mulodi4:                   # r12..r15 = r12..r15 * 2(SP)..9(SP), and *(int*)10(SP) = whether it overflowed
        movw %si, dieroll_left
        movw %di, dieroll_left+2
        movw %cx, dieroll_left+4
        movw %dx, dieroll_left+6
        movw %sp, %bx
        movw 2(%bx), %ax
        movw %ax, dieroll_right
        movw 4(%bx), %ax
        movw %ax, dieroll_right+2
        movw 6(%bx), %ax
        movw %ax, dieroll_right+4
        movw 8(%bx), %ax
        movw %ax, dieroll_right+6
        movw $8, %cx
        callw dieroll_multiply_signed
        movw %sp, %bx
        movw 10(%bx), %bx
        movw %ax, (%bx)
        movw $dieroll_wide, %bx
        jmp dieroll_result_64

# ---- shifts of 64 bits, r12..r15 by the count at 2(SP), a bit at a time
# (counts of 64 and more are undefined in C: the count's low six bits) ----
        .section .text.dieroll_shift_64, "ax", @progbits
        .globl __ashldi3, __lshrdi3, __ashrdi3
dieroll_shift_count_64:      # BX = the count at 2(SP) of the caller
        movw %sp, %bx
        movw 4(%bx), %bx
        andw $63, %bx
        retw

__ashldi3:
        callw dieroll_shift_count_64
        jz 2f
1:      shlw $1, %si
        rclw $1, %di
        rclw $1, %cx
        rclw $1, %dx
        decw %bx
        jnz 1b
2:      retw

        .macro dieroll_shift_right_64 top_word_shift
        callw dieroll_shift_count_64
        jz 2f
1:      \top_word_shift $1, %dx
        rcrw $1, %cx
        rcrw $1, %di
        rcrw $1, %si
        decw %bx
        jnz 1b
2:      retw
        .endm

__lshrdi3:
        dieroll_shift_right_64 shrw

__ashrdi3:                   # with its sign
        dieroll_shift_right_64 sarw

# ---- shifts of 32 bits by a count in r14 (0 to 31), a bit at a time ----
        .section .text.dieroll_shift, "ax", @progbits
        .globl __mspabi_slll, __mspabi_srll, __mspabi_sral
__mspabi_slll:               # r12:r13 <<= r14
        jcxz 2f
1:      shlw $1, %si
        rclw $1, %di
        loop 1b
2:      retw

__mspabi_srll:               # r12:r13 >>= r14, unsigned
        jcxz 2f
1:      shrw $1, %di
        rcrw $1, %si
        loop 1b
2:      retw

__mspabi_sral:               # r12:r13 >>= r14, with its sign
        jcxz 2f
1:      sarw $1, %di
        rcrw $1, %si
        loop 1b
2:      retw

# ---- blocks of memory, all in the program's one segment (ES is DS) ----
        .globl memcpy, memmove, memset, memchr, strlen
        .section .text.dieroll_memcpy, "ax", @progbits
memcpy:                      # r12 = memcpy(r12, r13, r14)
        movw %si, %ax
        xchgw %si, %di       # MOVSW copies from SI to DI
        shrw $1, %cx         # a word at a time, the odd byte's in CF
        rep movsw            # (a string instruction moves no flag)
        adcw %cx, %cx        # CX is 0: now 1 for the odd byte
        rep movsb
        movw %ax, %si
        retw

        .section .text.dieroll_memmove, "ax", @progbits
memmove:                     # r12 = memmove(r12, r13, r14)
        cmpw %di, %si
        ja 1f                # the destination first: forwards is safe
        jmp memcpy
1:      movw %si, %ax
        xchgw %si, %di
        addw %cx, %si
        addw %cx, %di
        decw %si
        decw %di
        std                  # backwards, from the last byte
        rep movsb
        cld
        movw %ax, %si
        retw

        .section .text.dieroll_memset, "ax", @progbits
memset:                      # r12 = memset(r12, r13, r14)
        movw %si, %bx
        movw %di, %ax
        movb %al, %ah        # the byte twice, for a word at a time
        movw %si, %di
        shrw $1, %cx
        rep stosw
        adcw %cx, %cx
        rep stosb
        movw %bx, %si
        retw

        .section .text.dieroll_memchr, "ax", @progbits
memchr:                      # r12 = memchr(r12, r13, r14), or 0
        jcxz 1f
        movw %di, %ax        # the byte sought, in AL
        movw %si, %di
        repne scasb
        jne 1f               # the last byte compared was not it
        leaw -1(%di), %si
        retw
1:      xorw %si, %si
        retw

        .section .text.dieroll_strlen, "ax", @progbits
strlen:                      # r12 = strlen(r12)
        movw %si, %di
        movw $-1, %cx
        xorb %al, %al
        repne scasb
        notw %cx
        decw %cx
        movw %cx, %si
        retw

# In a section of its own, which the link leaves out of a program that
# compares no memory.
        .section .text.dieroll_memcmp, "ax", @progbits
        .globl memcmp
memcmp:                      # r12 = memcmp(r12, r13, r14): 0, or the first
        xorw %ax, %ax        # bytes that differ, one less the other, unsigned
        jcxz 1f              # (REPE with CX 0 compares nothing, sets nothing)
        repe cmpsb
        je 1f                # the last byte compared was the same: all were
        movb -1(%si), %al
        movb -1(%di), %bl
        xorb %bh, %bh
        subw %bx, %ax
1:      movw %ax, %si
        retw
