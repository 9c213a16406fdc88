#!/usr/bin/env python3
"""Writes random integer programs for the translator's corpus: each a few
functions over signed and unsigned 8-, 16-, 32- and 64-bit values, with
branches, loops, calls of the functions before, byte indexes into a table,
comparisons of both signs, and sums, differences and products checked for
overflow, called on inputs read through volatile variables, each result
printed.

No operation is undefined, and none depends on the width of int (16 bits
on MSP430, 32 on the host): sums, differences, products and left shifts
are made in an unsigned type at least as wide and cut back; right shifts,
quotients and comparisons are of values that both widths hold alike; a
divisor is never 0, nor -1 under a signed quotient. The same seed writes
the same program.

usage: generate.py <seed> <output.cpp> <corpus.h>"""
import random
import sys

TYPES = {"int8_t": 8, "uint8_t": 8, "int16_t": 16, "uint16_t": 16, "int32_t": 32, "uint32_t": 32,
         "int64_t": 64, "uint64_t": 64}
CHECKED = ["add", "sub", "mul"]


def signed(kind):
    return not kind.startswith("u")


def wide(kind):
    """The unsigned type a sum of two of kind is made in, the same modulo
    2 to the width on both processors."""
    return {8: "unsigned", 16: "unsigned", 32: "uint32_t", 64: "uint64_t"}[TYPES[kind]]


class Writer:
    def __init__(self, rng):
        self.rng = rng

    def constant(self, kind):
        bits = TYPES[kind]
        value = self.rng.choice([1, 2, 3, 5, 7, 0x55, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x12345678,
                                 0x7FFFFFFF, 0x80000000] + [self.rng.randrange(1 << bits)] * 8) & ((1 << bits) - 1)
        if signed(kind) and value >= 1 << (bits - 1):
            value -= 1 << bits
        if signed(kind) and value == -(1 << (bits - 1)):
            return f"static_cast<{kind}>({value + 1} - 1)"  # the least value, which has no literal
        suffix = {64: "LL" if signed(kind) else "ULL", 32: "L" if signed(kind) else "UL"}.get(bits, "")
        return f"static_cast<{kind}>({value}{suffix})"

    def leaf(self, kind, names):
        if self.rng.random() < 0.2:
            return self.constant(kind)
        name, of = self.rng.choice(names)
        return name if of == kind else f"static_cast<{kind}>({name})"

    def expression(self, kind, depth, names):
        if depth == 0 or self.rng.random() < 0.2:
            return self.leaf(kind, names)
        x = self.expression(kind, depth - 1, names)
        y = self.expression(kind, depth - 1, names)
        bits, through = TYPES[kind], wide(kind)
        shape = self.rng.random()
        if shape < 0.12:
            other = self.rng.choice(list(TYPES))
            return f"static_cast<{kind}>({self.expression(other, depth - 1, names)})"
        if shape < 0.27:
            comparison = self.rng.choice(["<", "<=", ">", ">=", "==", "!="])
            if x == y:  # a value compared with itself is a compiler warning
                y = self.constant(kind)
            return f"(({x}) {comparison} ({y}) ? ({self.expression(kind, depth - 1, names)}) : ({y}))"
        if shape < 0.37:
            return f"checked_{self.rng.choice(CHECKED)}<{kind}>({x}, {y})"
        if shape < 0.42:
            return (f"static_cast<{kind}>(static_cast<{through}>(table[static_cast<uint8_t>({x})])"
                    f" + static_cast<{through}>({y}))")
        operator = self.rng.choice(["+", "-", "*", "^", "|", "+", "-", "&", "<<", ">>", "/", "%"])
        if operator in ("+", "-", "*", "^", "|", "&"):
            return f"static_cast<{kind}>(static_cast<{through}>({x}) {operator} static_cast<{through}>({y}))"
        count = f"(static_cast<unsigned>({y}) & {bits - 1}u)"
        if operator == "<<":
            return f"static_cast<{kind}>(static_cast<{through}>({x}) << {count})"
        if operator == ">>":
            # An unsigned value is below 2 to its width, a signed one keeps
            # its sign: the same shifted on both.
            shifted = f"({x})" if signed(kind) else f"static_cast<{through}>({x})"
            return f"static_cast<{kind}>({shifted} >> {count})"
        return f"static_cast<{kind}>(({x}) {operator} divisor<{kind}>({y}))"

    def function(self, number, earlier):
        rng = self.rng
        result = rng.choice(list(TYPES))
        # A parameter of the result's own width most of the time: a wide
        # result made only of narrow values would have its upper half zero.
        kinds = [result if rng.random() < 0.6 else rng.choice(list(TYPES))] + [rng.choice(list(TYPES))
                                                                                for _ in range(2)]
        names = list(zip("abc", kinds)) + [("acc", result)]
        lines = ["", f"[[gnu::noinline]] {result} f{number}([[maybe_unused]] {kinds[0]} a, [[maybe_unused]] {kinds[1]} b,",
                 f"                               [[maybe_unused]] {kinds[2]} c) {{",
                 f"    {result} acc = {self.expression(result, 2, names[:3])};"]
        loop_kind = rng.choice(kinds)
        step = "acc"
        while step == "acc":  # acc = acc would be a compiler warning
            step = self.expression(result, 2, names + [("i", "uint8_t")])
        lines += [f"    for (uint8_t i = 0; i < (static_cast<unsigned>({rng.choice('abc')}) & 7u); ++i) {{",
                  f"        if ({self.expression(loop_kind, 2, names)} {rng.choice(['<', '>', '!='])} "
                  f"{self.expression(loop_kind, 1, names)}) {{",
                  f"            acc = {step};",
                  "        } else {",
                  f"            acc = static_cast<{result}>(static_cast<{wide(result)}>(acc) + i + 1u);",
                  "        }", "    }"]
        if earlier:
            called, (called_kinds, called_result) = rng.choice(list(earlier.items()))
            arguments = ", ".join(self.expression(kind, 1, names) for kind in called_kinds)
            bound = self.expression(result, 1, names[:3])  # acc >= acc would be a compiler warning
            lines.append(f"    if ({bound} >= acc) {{")
            lines.append(f"        acc = static_cast<{result}>(acc ^ static_cast<{result}>({called}({arguments})));")
            lines.append("    }")
        lines.append(f"    return {self.expression(result, 3, names)};")
        lines.append("}")
        return lines, kinds, result


HELPERS = """
// Sums, differences and products checked for overflow; the result's bits
// inverted where it overflowed.
template <typename T>
T checked_add(T x, T y) {
    T result;
    return __builtin_add_overflow(x, y, &result) ? static_cast<T>(~result) : result;
}
template <typename T>
T checked_sub(T x, T y) {
    T result;
    return __builtin_sub_overflow(x, y, &result) ? static_cast<T>(~result) : result;
}
template <typename T>
T checked_mul(T x, T y) {
    T result;
    return __builtin_mul_overflow(x, y, &result) ? static_cast<T>(~result) : result;
}
// A divisor never 0, nor -1 (whose quotient of the least value overflows).
template <typename T>
T divisor(T y) {
    return y == 0 || y == static_cast<T>(-1) ? static_cast<T>(3) : y;
}
"""


def program(seed, header):
    rng = random.Random(seed)
    writer = Writer(rng)
    lines = ["// Written by generate.py from seed %d." % seed, '#include "%s"' % header, "", "namespace {"]
    lines += HELPERS.strip("\n").split("\n")
    lines.append("")
    lines.append("volatile uint64_t inputs[] = {%s};" % ", ".join(
        "UINT64_C(%d)" % value for value in [0, 1, (1 << 64) - 1, 1 << 63, 0x7FFF, 0x80]
        + [rng.randrange(1 << 64) for _ in range(6)]))
    lines.append("[[maybe_unused]] const uint8_t table[256] = {%s};" % ", ".join(str(rng.randrange(256)) for _ in range(256)))
    functions = {}
    for number in range(rng.randrange(4, 7)):
        text, kinds, result = writer.function(number, functions)
        lines += text
        functions[f"f{number}"] = (kinds, result)
    lines += ["", "}  // namespace", "", "void corpus_main() {", "    for (int i = 0; i < 12; ++i) {",
              "        uint64_t a = inputs[i], b = inputs[(i + 1) % 12], c = inputs[(i + 7) % 12];"]
    for name, (kinds, result) in functions.items():
        arguments = ", ".join(f"static_cast<{kind}>({value})" for kind, value in zip(kinds, "abc"))
        if TYPES[result] == 64:
            lines.append(f'        corpus_print64("{name}", static_cast<uint64_t>({name}({arguments})));')
        else:
            lines.append(f'        corpus_print("{name}", static_cast<uint32_t>({name}({arguments})));')
    lines += ["    }", "}", ""]
    return "\n".join(lines)


def main():
    seed, output, header = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    with open(output, "w") as written:
        written.write(program(seed, header))


if __name__ == "__main__":
    main()
