#!/usr/bin/env python3
"""The MSP430-to-8086 translator: it refuses what it does not know, naming
the line, rather than guess; and it turns each test of MSP430's carry into
the 8086 jump that means the same after the instruction that set it.

usage: translator_test.py <tools/msp430-to-8086>
"""
import os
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


def main():
    translator = sys.argv[1]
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
    for failure in failures:
        print(failure)
    print("%d refusals and %d carries checked" % (len(REFUSED), len(CARRIES)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
