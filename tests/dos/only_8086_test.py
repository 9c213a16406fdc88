#!/usr/bin/env python3
"""Every instruction of the DOS program is one the 8088 runs: its whole code,
as objdump reads it for the 8086, holds no opcode that the 80186, the 286
or the 386 added, and no operand- or address-size prefix.

usage: only_8086_test.py <objdump> <program.ELF> [<least instructions, 1000>]
"""
import subprocess
import sys

# First bytes that are not the 8086's: the two-byte opcodes and the 386's
# size prefixes, FS and GS; the 186's and 286's new opcodes (pusha, popa,
# bound, arpl, push and imul with immediates, ins and outs, shifts and
# rotations by an immediate count, enter, leave); and the x87's escapes,
# which stop a PC without a coprocessor.
LATER_BYTES = {0x0F, 0x66, 0x67, 0x64, 0x65, 0x60, 0x61, 0x62, 0x63, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E,
               0x6F, 0xC0, 0xC1, 0xC8, 0xC9} | set(range(0xD8, 0xE0))
PREFIXES = {0x26, 0x2E, 0x36, 0x3E, 0xF0, 0xF2, 0xF3}


def instructions(objdump, program):
    listing = subprocess.run([objdump, "-d", "-j", ".text", "-M", "i8086", program], stdout=subprocess.PIPE,
                             check=True, universal_newlines=True).stdout
    for line in listing.splitlines():
        fields = line.split("\t")
        if len(fields) < 3 or not fields[2].strip():
            continue
        yield [int(byte, 16) for byte in fields[1].split()], fields[2].strip(), line.strip()


def main():
    objdump, program = sys.argv[1:3]
    least = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    count = 0
    problems = []
    for code, text, line in instructions(objdump, program):
        count += 1
        opcode = next((byte for byte in code if byte not in PREFIXES), None)
        if opcode in LATER_BYTES or "(bad)" in text:
            problems.append(line)
    # A listing shorter than the program's least means objdump read
    # something else.
    if count < least:
        sys.exit("only %d instructions in %s" % (count, program))
    if problems:
        print("instructions an 8088 cannot run:")
        print("\n".join(problems))
        sys.exit(1)
    print("%d instructions, all of them the 8086's" % count)


if __name__ == "__main__":
    main()
