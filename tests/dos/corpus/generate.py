#!/usr/bin/env python3
"""Writes random integer programs for the translator's corpus: each a few
functions of 32-bit unsigned arithmetic (every operator, shifts by a count
below 32, divisions by a divisor that is never 0, truncations to 16 and 8
bits, comparisons), called on inputs read through volatile variables, each
result printed. Every operation is on uint32_t, so the answer does not
depend on the width of int, and none is undefined. The same seed writes the
same program.

usage: generate.py <seed> <output.cpp> <corpus.h>"""
import random
import sys

OPERATORS = ["+", "-", "*", "&", "|", "^", "<<", ">>", "/", "%"]


def expression(rng, depth, names):
    if depth == 0 or rng.random() < 0.15:
        if rng.random() < 0.15:
            # UINT32_C: a bare 65535u would be 16 bits wide on MSP430.
            return "UINT32_C(%d)" % rng.choice([0, 1, 2, 3, 7, 255, 256, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF,
                                       0x80000000, 0xFFFFFFFF, rng.randrange(1 << 32)])
        return rng.choice(names)
    left = expression(rng, depth - 1, names)
    right = expression(rng, depth - 1, names)
    shape = rng.random()
    if shape < 0.1:
        return "static_cast<uint32_t>(static_cast<uint16_t>(%s))" % left
    if shape < 0.15:
        return "static_cast<uint32_t>(static_cast<uint8_t>(%s))" % left
    if shape < 0.25 and left != right:  # an operand compared with itself is a compiler warning
        return "((%s) %s (%s) ? (%s) : (%s))" % (left, rng.choice(["<", "<=", "==", "!=", ">"]), right,
                                               expression(rng, depth - 1, names), right)
    operator = rng.choice(OPERATORS)
    if operator in ("<<", ">>"):
        return "((%s) %s ((%s) & 31u))" % (left, operator, right)
    if operator in ("/", "%"):
        return "((%s) %s ((%s) | 1u))" % (left, operator, right)
    return "((%s) %s (%s))" % (left, operator, right)


def program(seed, header):
    rng = random.Random(seed)
    lines = ["// Written by generate.py from seed %d." % seed, '#include "%s"' % header, "", "namespace {", ""]
    lines.append("volatile uint32_t inputs[] = {%s};" % ", ".join(
        "UINT32_C(%d)" % value for value in [0, 1, 0xFFFFFFFF, 0x80000000] + [rng.randrange(1 << 32) for _ in range(4)]))
    functions = rng.randrange(3, 6)
    for number in range(functions):
        lines.append("")
        lines.append("[[gnu::noinline]] uint32_t f%d([[maybe_unused]] uint32_t a, [[maybe_unused]] uint32_t b,"
                     % number)
        lines.append("                               [[maybe_unused]] uint32_t c) {")
        lines.append("    [[maybe_unused]] uint32_t t = %s;" % expression(rng, 3, ["a", "b", "c"]))
        lines.append("    return %s;" % expression(rng, 4, ["a", "b", "c", "t"]))
        lines.append("}")
    lines += ["", "}  // namespace", "", "void corpus_main() {", "    for (int i = 0; i < 8; ++i) {",
              "        uint32_t a = inputs[i], b = inputs[(i + 1) % 8], c = inputs[(i + 5) % 8];"]
    for number in range(functions):
        lines.append('        corpus_print("f%d", f%d(a, b, c));' % (number, number))
    lines += ["    }", "}", ""]
    return "\n".join(lines)


def main():
    seed, output, header = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    with open(output, "w") as written:
        written.write(program(seed, header))


if __name__ == "__main__":
    main()
