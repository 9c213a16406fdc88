; The start of a program on the MSP430 simulator: the stack, the BSS
; cleared (the simulator's memory starts as FFh), the static constructors
; in link order, then dos_start, as the DOS entry runs it. The runner
; stops the simulator when it reaches simulator_halt.
	.section	.text.simulator_start,"ax",@progbits
	.globl	simulator_start
simulator_start:
	mov	#simulator_stack_top, r1
	mov	#simulator_bss_start, r12
.Lclear:
	cmp	#simulator_bss_end, r12
	jhs	.Lcleared
	clr.b	0(r12)
	inc	r12
	jmp	.Lclear
.Lcleared:
	mov	#simulator_init_array_start, r10
.Lconstruct:
	cmp	#simulator_init_array_end, r10
	jhs	.Lconstructed
	call	@r10
	incd	r10
	jmp	.Lconstruct
.Lconstructed:
	call	#dos_start

	.globl	simulator_halt
simulator_halt:
	jmp	simulator_halt

; The helpers whose 64-bit first operand comes in r8 to r11 and the second
; in r12 to r15: the C functions of helpers.cpp take the first in r12 to
; r15 and the second on the stack.
	.macro	wide_helper name, function
	.section	.text.\name,"ax",@progbits
	.globl	\name
\name:
	push	r15
	push	r14
	push	r13
	push	r12
	mov	r8, r12
	mov	r9, r13
	mov	r10, r14
	mov	r11, r15
	call	#\function
	add	#8, r1
	ret
	.endm
	wide_helper	__mspabi_mpyll, simulator_multiply_64
	wide_helper	__mspabi_divull, simulator_divide_64
	wide_helper	__mspabi_remull, simulator_remainder_64
	wide_helper	__mspabi_divlli, simulator_divide_signed_64
	wide_helper	__mspabi_remlli, simulator_remainder_signed_64
