#!/usr/bin/env python3
"""The validator's 8086 model against the host's own processor: each form
of instruction the translation writes, run by x86-64 with 16- and 8-bit
operands on edge and random values and each carry in, must leave the
result, CF, ZF, SF and OF the model says (AF and PF are not modelled,
and nothing of the translation reads them).

usage: x86_model_test.py <tools/validate-8086> <C++ compiler for the host>
"""
import os
import random
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache of the modules beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tool_module  # noqa: E402

import z3

# (mnemonic, operands): "d" the destination (AX or AL), "s" the source
# (BX or BL); a form with only d works in place.
FORMS = [(f"{op}{size}", "s, d") for op in ("add", "adc", "sub", "sbb", "cmp", "and", "or", "xor", "test")
         for size in "wb"] + [
    ("notw", "d"), ("notb", "d"), ("sarw", "$1, d"), ("sarb", "$1, d"), ("rcrw", "$1, d"), ("rcrb", "$1, d"),
    ("cbw", ""), ("xchgb", "%ah, %al"), ("cmc", ""), ("clc", ""), ("stc", ""), ("movw", "s, d"), ("movb", "s, d")]
FLAGS = {"CF": 0, "ZF": 6, "SF": 7, "OF": 11}
EDGES = [0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0x8001, 0xFFFF, 0xFF7F, 0x00FF]


def operands(form, byte):
    d, s = ("%al", "%bl") if byte else ("%ax", "%bx")
    return form.replace("s,", f"{s},").replace(", d", f", {d}").replace("d", d) if form else ""


def harness(cases):
    """A C program that runs each case on the host: AX, BX and the flags in,
    AX and the flags out."""
    lines = ["#include <stdint.h>", "#include <stdio.h>", "int main() {", "    uint64_t flags; uint16_t ax;"]
    for mnemonic, form, ax, bx, carry in cases:
        text = f"{mnemonic} {operands(form, mnemonic.endswith('b') and mnemonic != 'cbw' and mnemonic != 'xchgb')}"
        text = text.strip().replace("%", "%%")
        lines.append(f"    ax = {ax};")
        lines.append(
            f'    __asm__ volatile("pushfq\\n\\tandq $~0x8C1, (%%rsp)\\n\\torq ${carry}, (%%rsp)\\n\\tpopfq\\n\\t'
            f'{text}\\n\\tpushfq\\n\\tpopq %1" : "+a"(ax), "=r"(flags) : "b"(static_cast<uint16_t>({bx})) : "cc");')
        lines.append('    printf("%04x %04x\\n", ax, static_cast<unsigned>(flags & 0x8C1));')
    lines += ["    return 0;", "}"]
    return "\n".join(lines) + "\n"


def main():
    validator = tool_module.load(sys.argv[1], "validator")
    compiler = sys.argv[2]
    rng = random.Random(8086)
    cases = []
    for mnemonic, form in FORMS:
        values = [(a, b) for a in EDGES for b in EDGES[::3]] + [(rng.randrange(65536), rng.randrange(65536))
                                                                  for _ in range(60)]
        for ax, bx in values:
            cases.append((mnemonic, form, ax, bx, rng.choice([0, 1])))
    with tempfile.TemporaryDirectory(dir=os.getcwd()) as folder:
        source, program = os.path.join(folder, "forms.cpp"), os.path.join(folder, "forms")
        with open(source, "w", encoding="utf-8") as out:
            out.write(harness(cases))
        subprocess.run([compiler, "-O0", "-mno-red-zone", "-o", program, source], check=True)
        results = subprocess.run([program], capture_output=True, text=True, check=True).stdout.split("\n")
    failures = []
    for (mnemonic, form, ax, bx, carry), result in zip(cases, results):
        host_ax, host_flags = (int(word, 16) for word in result.split())
        byte = mnemonic.endswith("b") and mnemonic not in ("cbw", "xchgb")
        start = {name: z3.BoolVal(name == "CF" and carry == 1) for name in FLAGS}
        start["rest"] = z3.BitVecVal(0, 16)
        registers = {name: z3.BitVecVal(0, 16) for name in validator.X86_REGISTERS}
        registers["%ax"], registers["%bx"] = z3.BitVecVal(ax, 16), z3.BitVecVal(bx, 16)
        state = validator.X86State(registers, {}, z3.K(z3.BitVecSort(16), z3.BitVecVal(0, 8)), start, [])
        line = validator.Line("insn", mnemonic, 0, operands(form, byte))
        go_on, _ = validator.x86_step(state, line, {})
        after = go_on[0][1]
        model_ax = z3.simplify(after.registers["%ax"]).as_long()
        wrong = []
        if model_ax != host_ax:
            wrong.append(f"AX {model_ax:04x}, the host {host_ax:04x}")
        for name, bit in FLAGS.items():
            value = z3.simplify(after.flags[name])
            if not (z3.is_true(value) or z3.is_false(value)) or z3.is_true(value) != bool(host_flags >> bit & 1):
                wrong.append(f"{name} {value}, the host {host_flags >> bit & 1}")
        if wrong:
            failures.append(f"{mnemonic} {operands(form, byte)} with AX={ax:04x} BX={bx:04x} CF={carry}: "
                            + ", ".join(wrong))
    tool_module.report(failures, len(cases), f"the 8086 model gives the host's result and flags in all {len(cases)}"
                                             f" cases of {len(FORMS)} forms")


if __name__ == "__main__":
    main()
