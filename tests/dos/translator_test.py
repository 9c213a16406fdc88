#!/usr/bin/env python3
"""The MSP430-to-8086 translator: it refuses what it does not know, naming
the line, rather than guess; and it turns each test of MSP430's carry into
the 8086 jump that means the same after the instruction that set it.

With clang's assembler given too, every form it translates must assemble.

usage: translator_test.py <tools/msp430-to-8086> [<clang++>]
"""
import os
import re
import subprocess
import sys
import tempfile

# Functions that must not translate, and a word of the reason given.
REFUSED = [
    ("an instruction it does not know", ["dadd r12, r13"], "does not know: dadd"),
    ("an interrupt return", ["reti"], "does not know: reti"),
    ("a directive it does not know", [".weird 1"], "directive it does not know"),
    ("the carry after a label", [".L1:", "jhs .L1"], "carry whose meaning is not known"),
    ("the carry after a call", ["call #f", "jlo .L1"], "carry whose meaning is not known"),
    ("a rotation through an unknown carry", ["call #f", "rrc r12"], "carry whose meaning is not known"),
    ("Z after a rotation through the carry", ["clrc", "rrc r12", "jeq .L1"], "flags differ"),
    ("V after XOR", ["xor r12, r13", "jl .L1"], "flags differ"),
    ("the status register after a call", ["call #f", "mov r2, r12"], "status register"),
    ("a post-increment destination", ["mov r12, @r13+"], "post-increment destination"),
    ("a register it does not carry", ["mov r3, r12"], "register it does not carry"),
    ("a byte of the stack", ["push.b r12"], "push.b"),
    ("the stack pointer pushed", ["push r1"], "this push"),
    ("a register loaded from where it steps", ["mov @r12+, r12"], "the source steps"),
    ("a jump through an operand", ["jmp @r12"], "other than a label"),
    ("the status register after a rotation through the carry", ["clrc", "rrc r12", "mov r2, r13"],
     "status register"),
    # At a label, the flags every way into it brings; where they differ,
    # what they agree on.
    ("flags that differ on the ways into a label", ["cmp r12, r13", "jeq .L2", "xor r12, r13", ".L2:", "jl .L1"],
     "flags differ"),
    ("a carry that a loop's way back changes", ["cmp r12, r13", ".L2:", "jhs .L1", "and r14, r15", "jmp .L2"],
     "carry whose meaning is not known"),
    ("the carry at a label that a table names", ["cmp r12, r13", "jmp .L2", ".L2:", "jhs .L1", ".short .L2"],
     "carry whose meaning is not known"),
    ("the stack pointer from a byte", ["mov.b r12, r1"], "change of the stack pointer"),
]

# (instructions, the 8086 jump taken where MSP430's jump is): the short
# jump over the near one is its inverse.
CARRIES = [
    (["cmp r12, r13", "jhs .L1"], "jnc"),   # C is "no borrow"; CF is the borrow
    (["cmp r12, r13", "jlo .L1"], "jc"),
    (["add r12, r13", "jhs .L1"], "jc"),    # after an addition both are the carry
    (["and r12, r13", "jhs .L1"], "jnz"),   # C is "not zero"; the 8086 clears CF
    (["rra r12", "jlo .L1"], "jnc"),        # the bit shifted out, on both
    (["tst r12", "jeq .L1"], "jz"),
    (["cmp r12, r13", "jl .L1"], "jl"),
]
# A flag-keeping BIS into a stack slot, with the flags still to be read:
# the slot's address is taken before PUSHF moves the stack pointer.
KEPT_FLAGS = ["cmp r12, r13", "bis #1, 2(r1)", "jeq .L1"]
# A flag-keeping BIS or BIC whose flags a later jump reads past an
# instruction that writes C alone: it must keep them.
KEPT_PAST_CARRY = [
    ["cmp r12, r13", "bis #1, r14", "clrc", "jeq .L1"],
    ["cmp r12, r13", "bic #1, r14", "setc", "jn .L1"],
]
# (instructions, 8086 instructions the translation must have in this order,
# ones it must not have): what MSP430 does that the 8086 does otherwise.
FORMS = [
    # A byte operation on a register clears its upper byte, whatever it is.
    (["add.b #1, r14"], ["addb $1, %cl", "movb $0, %ch"], []),
    (["xor.b r12, r15"], ["movb $0, %dh"], []),
    # Of a register with itself too: only MOV.B of a register to itself
    # leaves its low byte alone.
    (["xor.b r15, r15"], ["xorb %dl, %dl", "movb $0, %dh"], []),
    (["mov.b r15, r15"], ["movb $0, %dh"], ["movb %dl, %dl"]),
    # MOV.B of a symbol's address: the word, and its upper byte cleared.
    (["mov.b #table, r12"], ["movw $table, %ax", "movb $0, %ah", "movw %ax, %si"], []),
    # BR of a label is a way into it, as JMP is: the carry it brings is known there.
    (["cmp r12, r13", "br #.L2", ".L3:", "jmp .L3", ".L2:", "jhs .L1"], ["jmp .L2", ".L2:", "jc .Ldieroll_skip1"], []),
    # BIC and BIS leave the flags, so a compare's flags reach the jump past two.
    (["cmp r12, r13", "bis #1, r14", "bic #2, r15", "jeq .L1"],
     ["pushfw", "orw $1, %cx", "popfw", "pushfw", "andw $~(2), %dx", "popfw", "jnz .Ldieroll_skip1"], []),
    # SUBC after SUB takes the borrow as it is; after ADD, its inverse.
    (["sub r12, r13", "subc r14, r15"], ["sbbw %cx, %dx"], ["cmc"]),
    (["add r12, r13", "subc r14, r15"], ["cmc", "sbbw %cx, %dx"], []),
    # RRA keeps the sign; SXT sets N and Z from its result.
    (["rra r12"], ["sarw $1, %si"], ["shrw $1, %si"]),
    (["sxt r12", "jeq .L1"], ["cbw", "testw %ax, %ax"], []),
    # A carry that both ways into a label bring, the way back of a loop too.
    (["tst r12", "jeq .L2", "cmp r12, r13", ".L2:", "jhs .L1"], [".L2:", "jc .Ldieroll_skip2", "jmp .L1"], []),
    (["cmp r12, r13", ".L2:", "jhs .L1", "cmp r14, r15", "jmp .L2"], [".L2:", "jc .Ldieroll_skip1"], []),
    # Nothing falls into a label past a jump: its flags are its jumps' alone.
    (["cmp r12, r13", "jmp .L3", ".L2:", "jhs .L1", ".L3:", "and r14, r15", "jmp .L2"],
     [".L2:", "jz .Ldieroll_skip1"], []),
    # The flags BIS leaves are kept for a reader past a label, and only then.
    (["cmp r12, r13", "bis #1, r14", ".L2:", "jeq .L1"], ["pushfw", "orw $1, %cx", "popfw", ".L2:"], []),
    (["bis #1, r14", ".L2:", "cmp r12, r13", "jeq .L1"], ["orw $1, %cx"], ["pushfw"]),
    # A place a debugger's table names is no way in: the flags go on past it.
    (["cmp r12, r13", ".Ltmp1:", "jhs .L1", ".section .debug_info", ".short .Ltmp1"],
     [".Ltmp1:", "jc .Ldieroll_skip1"], []),
    # A carry as a number (MOV #1, then BIC of the status register) from the
    # 8086's CF: a compare's borrow as it is, an addition's carry inverted,
    # the flags kept only for a reader; after AND, by the status word.
    (["cmp r12, r13", "mov #1, r14", "bic r2, r14", "add r14, r15"], ["movw $0, %cx", "adcw $0, %cx"],
     ["pushfw", "callw dieroll_status_borrow"]),
    (["add r12, r13", "mov #1, r14", "bic r2, r14", "jeq .L1"], ["pushfw", "movw $1, %cx", "sbbw $0, %cx", "popfw"], []),
    (["cmp r12, r13", "mov #1, r14", ".loc 0 3 0", "bic r2, r14"], ["movw $0, %cx", "adcw $0, %cx", ".loc 0 3 0"],
     ["callw dieroll_status_borrow"]),
    (["cmp r12, r13", "mov #1, r14", ".Ltmp3:", "bic r2, r14", ".section .debug_info", ".short .Ltmp3"],
     ["movw $0, %cx", "adcw $0, %cx", ".Ltmp3:"], ["callw dieroll_status_borrow"]),
    (["cmp r12, r13", "mov #1, 2(r1)", "bic r2, 2(r1)"], ["movw %sp, %bx", "movw $0, 2(%bx)", "adcw $0, 2(%bx)"], []),
    (["and r12, r13", "mov #1, r14", "bic r2, r14"], ["callw dieroll_status_zero"], ["adcw $0, %cx"]),
    (["cmp r12, r13", "mov #1, r14", "bic r2, r15"], ["movw $1, %cx", "callw dieroll_status_borrow"], []),
    # A source in memory goes straight into an 8086 register, and steps
    # after it is used; MOV.B of a register to itself clears its upper byte.
    (["add 2(r12), r13"], ["addw 2(%si), %di"], ["movw 2(%si), %ax"]),
    (["mov @r12+, r14"], ["movw (%si), %cx", "leaw 2(%si), %si"], []),
    (["add r6, r12"], ["addw dieroll_r6, %si"], []),
    (["mov.b 3(r13), r15"], ["movb 3(%di), %dl", "movb $0, %dh"], []),
    (["mov.b r14, r14"], ["movb $0, %ch"], ["movb %cl, %cl"]),
    # MOV.B of a number to a register is a word move of its low byte.
    (["mov.b #-1, r12"], ["movw $((-1) & 0xFF), %si"], ["movb $0, %ah"]),
    (["mov.b #10, r6"], ["movw $((10) & 0xFF), dieroll_r6"], ["movb $10, %al"]),
    (["add r6, r7"], ["movw dieroll_r6, %ax", "addw %ax, dieroll_r7"], []),
    (["swpb r14"], ["xchgb %ch, %cl"], []),
    # A word's bytes stored as one word move: its SWPB put off, and left
    # out where the register is written again before it is read.
    (["mov.b r14, 0(r12)", "swpb r14", "mov.b r14, 1(r12)", "mov #1, r14"], ["movw %cx, (%si)", "movw $1, %cx"],
     ["xchgb %ch, %cl"]),
    # A conditional jump sure to reach its target is one short jump; one
    # that may not, or that another section stands in the way of, is a
    # short jump over a near one.
    ([".L1:", "cmp r12, r13", "jne .L1"], [".L1:", "cmpw %si, %di", "jnz .L1"], ["jmp .L1"]),
    (["cmp r12, r13", "jeq .L1", "add r12, r13", ".L1:"], ["jz .L1", "addw %si, %di", ".L1:"], ["jmp .L1"]),
    # Each instruction counted at the most it can take: 21 of six bytes
    # and the jump's own two fit; one more does not. A register's add
    # takes two, and 63 of them fit.
    ([".L1:"] + ["add #1000, &counter"] * 21 + ["jne .L1"], [".L1:", "jnz .L1"], ["jmp .L1"]),
    ([".L1:"] + ["add #1000, &counter"] * 22 + ["jne .L1"], ["jz .Ldieroll_skip1", "jmp .L1"], []),
    ([".L1:"] + ["add r12, r13"] * 63 + ["jne .L1"], [".L1:", "jnz .L1"], ["jmp .L1"]),
    ([".L1:"] + ["add r12, r13"] * 64 + ["jne .L1"], ["jz .Ldieroll_skip1", "jmp .L1"], []),
    ([".L1:", ".section .rodata", ".short 1", ".text", "cmp r12, r13", "jne .L1"],
     ["jz .Ldieroll_skip1", "jmp .L1"], []),
    # A line table's entries take no bytes: an inlined function's .file
    # stands in the way no more than a .loc does.
    ([".L1:", '.file 1 "/work" "src/output.h"', ".loc 1 36 5", "cmp r12, r13", "jne .L1"], [".L1:", "jnz .L1"],
     ["jmp .L1"]),
    # The stack pointer back from a frame pointer, after a variable-length array.
    (["mov r9, r1"], ["movw %bp, %sp"], []),
]
# (instructions, the base BX takes, how many times it is loaded): BX keeps
# a register's value as a base until the register, BX itself or the stack
# pointer it holds changes, a call is made or a label comes.
BX_LOADS = [
    (["mov r12, 0(r8)", "mov r13, 2(r8)", "mov.b r12, r11"], "dieroll_r8", 1),
    (["mov r12, 0(r8)", "add #2, r8", "mov r13, 0(r8)"], "dieroll_r8", 2),
    (["mov r12, 0(r8)", "call #f", "mov r13, 0(r8)"], "dieroll_r8", 2),
    (["mov r12, 0(r8)", ".L1:", "mov r13, 0(r8)", "jmp .L1"], "dieroll_r8", 2),
    (["mov r12, 0(r8)", ".Ltmp1:", "mov r13, 0(r8)", ".section .debug_info", ".short .Ltmp1"], "dieroll_r8", 1),
    (["mov r12, 0(r8)", "add.b r13, r4", "mov r13, 0(r8)"], "dieroll_r8", 2),  # through BL
    (["mov r12, 0(r8)", "pop r8", "mov r13, 0(r8)"], "dieroll_r8", 2),
    # A write of a byte of the register BX holds ends the hold as well: an
    # index stepped by a byte operation, a byte loaded into DL, a SWPB.
    (["mov.b 4(r14), r13", "add.b #3, r14", "mov.b 4(r14), r13"], "%cx", 2),
    (["mov 2(r15), r12", "mov.b 0(r13), r15", "mov 2(r15), r12"], "%dx", 2),
    (["mov 2(r14), r12", "swpb r14", "mov 2(r14), r12"], "%cx", 2),
    (["mov @r8+, r12", "mov 0(r8), r13"], "dieroll_r8", 1),  # BX is r8 after the step
    (["mov 2(r1), r12", "mov 4(r1), r13"], "%sp", 1),
    (["mov 2(r1), r12", "push r12", "mov 4(r1), r13"], "%sp", 2),
    # The slot's address is taken before PUSHF moves the stack pointer; after it, again.
    (["mov r12, 2(r1)", "cmp r12, r13", "bis #1, 2(r1)", "mov 4(r1), r14", "jeq .L1"], "%sp", 2),
]
# Data the assembler must get whole: (the directive, what must come out).
DATA = [('.asciz "a\\";b"', '.asciz "a\\";b"'), ('.ascii "\\\\";c"  ; a comment', '.ascii "\\\\"'),
        (".data", ".data"), (".bss", ".bss"), (".loc 0 3 0", ".loc 0 3 0"), (".hidden table", ".hidden table"),
        (".set alias, table", ".set alias, table")]
# A chain of labels, each reached by a jump back from the one after it,
# the last from the top: what the compare leaves reaches the first label
# one pass at a time, however long the chain.
LABEL_CHAIN = (["cmp r12, r13", "jmp .L40"] + [".L1:", "jhs .L99", "ret"]
               + sum(([".L%d:" % k, "jmp .L%d" % (k - 1)] for k in range(2, 41)), []))

INVERSE = {"jc": "jnc", "jnc": "jc", "jz": "jnz", "jnz": "jz", "jl": "jge", "jge": "jl"}


def translate(translator, folder, lines):
    source = os.path.join(folder, "in.s")
    target = os.path.join(folder, "out.s")
    with open(source, "w") as written:
        written.write("".join("\t%s\n" % line if not line.endswith(":") else line + "\n" for line in lines))
    if os.path.exists(target):
        os.remove(target)
    run = subprocess.run([sys.executable, translator, source, target], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, universal_newlines=True)
    text = open(target).read() if os.path.exists(target) else ""
    return run.returncode, run.stderr, text


def assembles(assembler, folder, text):
    """Whether clang's assembler takes the translation, as the build gives it."""
    source = os.path.join(folder, "assembled.s")
    # The forms jump to local labels that they do not define: here they are.
    defined = set(re.findall(r"^([.\w]+):", text, re.M))
    named = set(re.findall(r"\.L\w+", text)) - defined
    with open(source, "w") as written:
        written.write(text + "".join("%s:\n" % label for label in sorted(named)))
    run = subprocess.run([assembler, "--target=i386-unknown-none-elf", "-c", "-o", os.path.join(folder, "assembled.o"),
                          source], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
    return run.returncode == 0, run.stdout.strip()


def main():
    translator = sys.argv[1]
    assembler = sys.argv[2] if len(sys.argv) > 2 else None
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for what, lines, reason in REFUSED:
            status, said, text = translate(translator, folder, lines)
            if status == 0 or text:
                failures.append("%s: translated, not refused" % what)
            elif reason not in said or "line " not in said:
                failures.append("%s: refused with %r" % (what, said.strip()))
        for lines, taken in CARRIES:
            status, said, text = translate(translator, folder, lines)
            jumps = [line.split()[0] for line in text.splitlines() if line.strip().startswith("j")]
            if status != 0:
                failures.append("%s: refused: %s" % (lines, said.strip()))
            elif jumps != [INVERSE[taken], "jmp"]:
                failures.append("%s: jumps %s, not %s over jmp" % (lines, jumps, INVERSE[taken]))
        status, said, text = translate(translator, folder, KEPT_FLAGS)
        body = [line.strip() for line in text.splitlines()]
        if status != 0 or "pushfw" not in body or body.index("pushfw") < body.index("movw %sp, %bx"):
            failures.append("%s: the flags are not kept, or the slot is addressed after PUSHF:\n%s" % (KEPT_FLAGS, text))
        for lines in KEPT_PAST_CARRY:
            status, said, text = translate(translator, folder, lines)
            body = [line.strip() for line in text.splitlines()]
            if status != 0 or "pushfw" not in body or "popfw" not in body:
                failures.append("%s: the flags the jump reads are not kept:\n%s" % (lines, text))
        for lines, present, absent in FORMS:
            status, said, text = translate(translator, folder, lines)
            body = [line.strip() for line in text.splitlines()]
            missing, after = [], 0
            for form in present:
                if form in body[after:]:
                    after += body[after:].index(form) + 1
                else:
                    missing.append(form)
            wrong = [form for form in absent if form in body]
            if status != 0 or missing or wrong:
                failures.append("%s: %s%s\n%s" % (lines, said.strip(), "".join(
                    [" without %s" % form for form in missing] + [" with %s" % form for form in wrong]), text))
            elif assembler:
                taken, told = assembles(assembler, folder, text)
                if not taken:
                    failures.append("%s: does not assemble: %s\n%s" % (lines, told, text))
        for lines, base, loads in BX_LOADS:
            status, said, text = translate(translator, folder, lines)
            found = [line.strip() for line in text.splitlines()].count("movw %s, %%bx" % base)
            if status != 0 or found != loads:
                failures.append("%s: BX loaded with %s %d times, not %d: %s\n%s" % (lines, base, found, loads, said, text))
        status, said, text = translate(translator, folder, LABEL_CHAIN)
        if status != 0:
            failures.append("a chain of %d labels: %s" % (40, said.strip()))
        for directive, expected in DATA:
            status, said, text = translate(translator, folder, [directive])
            if status != 0 or expected not in [line.strip() for line in text.splitlines()]:
                failures.append("%s: translated as %r, not %r" % (directive, text, expected))
    for failure in failures:
        print(failure)
    print("%d refusals, %d carries, %d kept flags, %d forms, %d bases and %d data lines checked"
          % (len(REFUSED), len(CARRIES), 1 + len(KEPT_PAST_CARRY), len(FORMS), len(BX_LOADS), len(DATA)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
