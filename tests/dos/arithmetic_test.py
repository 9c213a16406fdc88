#!/usr/bin/env python3
"""The 8086 run-time helpers, as ARITH.COM runs them in DOSBox, or in
DOSBox-X as an 8086 when the emulators package is named: every product,
quotient, remainder, shift and block copy it shows must be what the
operation gives, worked out here, and a global with a dynamic initializer
must have its value.

usage: arithmetic_test.py <ARITH.COM> [<emulators package folder>]
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache of the modules beside the sources
import dosbox_runner  # noqa: E402

SOURCE = b"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\0"


OPERATIONS = {"INIT", "QUAD", "MPYI", "MPYL", "MPYLL", "DIVU", "DIVUL", "DIVLI", "DIVI", "DIVULL", "DIVLLI", "MULO",
              "MULOLL", "SHIFTL", "SHIFTLL", "MEMMOVE", "MEMCPY", "MEMSET", "MEMCHR", "STRLEN",
              "STATUS", "ENVEND", "ENVCOPY", "MEMCMP"}


def signed(value, bits):
    return value - (1 << bits) if value >> (bits - 1) else value


def msp430_statuses(a, b):
    """The status register after CMP a, b; ADD a, b; SUB a, b; AND a, b and
    BIT a, b on MSP430, C bit 0, Z 1, N 2, V 8."""
    def status(result, carry, overflow):
        result &= 0xFFFF
        return carry | (result == 0) << 1 | (result >> 15) << 2 | overflow << 8

    difference = b - a
    # b - a as b + ~a + 1: C is 1 where nothing is borrowed.
    subtracted = status(difference, int(b >= a), int(signed(b, 16) - signed(a, 16) != signed(difference & 0xFFFF, 16)))
    total = a + b
    added = status(total, total >> 16, int(signed(a, 16) + signed(b, 16) != signed(total & 0xFFFF, 16)))
    both = a & b
    anded = status(both, int(both != 0), 0)
    return [subtracted, added, subtracted, anded, anded]


def truncated(a, b):
    """C's quotient and remainder, toward zero."""
    quotient = abs(a) // abs(b) * (1 if (a < 0) == (b < 0) else -1)
    return quotient, a - quotient * b


def shown_block(block):
    return "".join("." if byte == 0 else chr(byte) for byte in block)


def expected(fields):
    """The line the operation in fields should show, or None if unknown."""
    name, numbers = fields[0], [int(f, 16) for f in fields[1:3]] if len(fields) > 2 else []
    if name in ("MPYI", "MPYL", "MPYLL"):
        bits = {"MPYI": 16, "MPYL": 32, "MPYLL": 64}[name]
        a, b = numbers
        return [name, fields[1], fields[2], "%0*X" % (bits // 4, a * b % (1 << bits))]
    if name in ("DIVU", "DIVUL"):
        digits = 4 if name == "DIVU" else 8
        a, b = numbers
        return [name, fields[1], fields[2], "%0*X" % (digits, a // b), "%0*X" % (digits, a % b)]
    if name == "DIVLI":
        a, b = (signed(n, 32) for n in numbers)
        quotient, remainder = truncated(a, b)
        return [name, fields[1], fields[2], "%08X" % (quotient % (1 << 32)), "%08X" % (remainder % (1 << 32))]
    if name in ("MEMMOVE", "MEMCPY", "MEMSET"):
        source, target, count = (int(f, 16) for f in fields[1:4])
        block = bytearray(SOURCE)
        if name == "MEMMOVE":
            block[target:target + count] = SOURCE[source:source + count]
        elif name == "MEMCPY":
            block[target + 16:target + 16 + count] = SOURCE[source:source + count]
        else:
            block[target:target + count] = bytes([ord("a") + source]) * count
        return fields[:4] + [shown_block(block)]
    if name == "DIVI":
        a, b = (signed(n, 16) for n in numbers)
        quotient, remainder = truncated(a, b)
        return [name, fields[1], fields[2], "%04X" % (quotient % (1 << 16)), "%04X" % (remainder % (1 << 16))]
    if name == "SHIFTL":  # a 32-bit value shifted left, right, and right with its sign
        value, count = numbers
        return [name, fields[1], fields[2], "%08X" % (value << count & 0xFFFFFFFF), "%08X" % (value >> count),
                "%08X" % (signed(value, 32) >> count & 0xFFFFFFFF)]
    if name == "DIVULL":
        a, b = numbers
        return [name, fields[1], fields[2], "%016X" % (a // b), "%016X" % (a % b)]
    if name == "DIVLLI":
        a, b = (signed(n, 64) for n in numbers)
        quotient, remainder = truncated(a, b)
        return [name, fields[1], fields[2], "%016X" % (quotient % (1 << 64)), "%016X" % (remainder % (1 << 64))]
    if name in ("MULO", "MULOLL"):  # a signed product, and whether it overflowed
        bits = 32 if name == "MULO" else 64
        a, b = (signed(n, bits) for n in numbers)
        product = a * b
        fits = -(1 << (bits - 1)) <= product < 1 << (bits - 1)
        return [name, fields[1], fields[2], "00" if fits else "01", "%0*X" % (bits // 4, product % (1 << bits))]
    if name == "SHIFTLL":  # a 64-bit value shifted left, right, and right with its sign
        value, count = numbers
        return [name, fields[1], fields[2], "%016X" % (value << count & (1 << 64) - 1), "%016X" % (value >> count),
                "%016X" % (signed(value, 64) >> count & (1 << 64) - 1)]
    if name == "STATUS":  # MSP430's C, Z, N and V after CMP, ADD, SUB, AND and BIT of a to b
        a, b = numbers
        return [name, fields[1], fields[2]] + ["%04X" % status for status in msp430_statuses(a, b)]
    if name == "MEMCHR":  # a byte sought in the first count bytes of the source
        sought, count = numbers
        at = SOURCE[:count].find(bytes([sought]))
        return [name, fields[1], fields[2], "FF" if at < 0 else "%02X" % at]
    if name == "STRLEN":
        return [name, fields[1], fields[1]]
    if name == "MEMCMP":  # the source against a copy with one byte changed: the sign
        count, at, change = [int(field, 16) for field in fields[1:4]]
        changed = bytearray(SOURCE)
        changed[at] = changed[at] | 0x80 if change == 0x80 else (changed[at] + change) & 0xFF
        first, second = SOURCE[:count], bytes(changed[:count])
        return [name, fields[1], fields[2], fields[3], "01" if first > second else "FF" if first < second else "00"]
    if name == "ENVEND":  # the 8086 search's end of the strings, as its C++ twin finds it
        return [name, fields[1], fields[3], fields[3]]
    if name == "ENVCOPY":  # the 8086 string moves' copy, as its C++ twin makes it
        return [name, fields[1], fields[2], fields[4], fields[4], fields[6], fields[6]]
    if name == "QUAD":  # a 64-bit global's initial value
        return [name, "0123456789ABCDEF"]
    if name == "INIT":  # a global's dynamic initializer, its input plus 1
        return [name, fields[1], "%04X" % ((int(fields[1], 16) + 1) % (1 << 16))]
    return None


def printed_in_dosbox(program):
    with tempfile.TemporaryDirectory() as work:
        folder = os.path.join(work, "c")
        os.mkdir(folder)
        shutil.copy(program, os.path.join(folder, "ARITH.COM"))
        if not dosbox_runner.run_headless(folder, work, "ARITH.BAT", ["ARITH > ARITH.TXT"]):
            sys.exit("ARITH.COM did not end")
        with open(os.path.join(folder, "ARITH.TXT"), "rb") as read:
            return read.read()


def printed_on_8086(program, emulators):
    runner = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_on_8086.js")
    run = subprocess.run(["node", runner, emulators, program], stdout=subprocess.PIPE, check=False)
    if run.returncode != 0:
        sys.exit("ARITH.COM did not end on the 8086")
    return run.stdout


def main():
    program = sys.argv[1]
    printed = printed_on_8086(program, sys.argv[2]) if len(sys.argv) > 2 else printed_in_dosbox(program)
    # A helper gone wrong may print any byte: each line is still shown.
    lines = printed.decode("ascii", "replace").split("\r\n")
    failures, counts = [], {}
    if "END" not in lines:
        failures.append("ARITH.COM did not reach its end: %d lines" % len(lines))
    for line in lines:
        fields = line.split()
        if not fields or fields == ["END"]:
            continue
        counts[fields[0]] = counts.get(fields[0], 0) + 1
        want = expected(fields)
        if want is None:
            failures.append("a line of no known operation: %r" % line)
        elif fields != want:
            failures.append("%s: should be %s" % (line, " ".join(want)))
    for failure in failures[:40]:
        print(failure)
    print("checked: " + ", ".join("%s %d" % item for item in sorted(counts.items())))
    missing = sorted(OPERATIONS - set(counts))
    if missing:
        print("no line of: " + ", ".join(missing))
    # Both static constructors ran, each in its own source.
    if counts.get("INIT", 0) != 2:
        failures.append("%d INIT lines, not one for each of the two constructors" % counts.get("INIT", 0))
        print(failures[-1])
    sys.exit(1 if failures or missing else 0)


if __name__ == "__main__":
    main()
