#!/usr/bin/env python3
"""The DOS program's entry, up to its decision that the processor is a 386
with 64 KiB to run in, and the path that refuses when it is not, holds only
8086 instructions: on an 8086, 80186 or 286 it must refuse, not hang.

usage: entry_8086_test.py <objdump> <nm> <program.ELF>
"""
import subprocess
import sys

# Every mnemonic these paths need, all of them the 8086's own.
ALLOWED = {"cld", "pushf", "popf", "push", "pop", "and", "or", "xor", "cmp", "test", "je", "jb", "jmp", "mov",
           "sub", "int"}
# First bytes that are not the 8086's: the two-byte opcodes and the 386's
# size prefixes, FS and GS, and the 186's and 286's new opcodes (pusha,
# popa, bound, arpl, push and imul with immediates, ins and outs, shifts by
# an immediate count, enter, leave).
LATER_BYTES = {0x0F, 0x66, 0x67, 0x64, 0x65, 0x60, 0x61, 0x62, 0x63, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E,
               0x6F, 0xC0, 0xC1, 0xC8, 0xC9}
PREFIXES = {0x26, 0x2E, 0x36, 0x3E, 0xF2, 0xF3}


def symbols(nm, program):
    listing = subprocess.run([nm, program], stdout=subprocess.PIPE, check=True, universal_newlines=True).stdout
    found = {}
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 3:
            found[fields[2]] = int(fields[0], 16)
    return found


def instructions(objdump, program, start, stop):
    listing = subprocess.run([objdump, "-d", "-M", "i8086", "--start-address=%#x" % start,
                              "--stop-address=%#x" % stop, program], stdout=subprocess.PIPE, check=True,
                             universal_newlines=True).stdout
    for line in listing.splitlines():
        fields = line.split("\t")
        if len(fields) < 3 or not fields[2].strip():
            continue
        yield [int(byte, 16) for byte in fields[1].split()], fields[2].strip(), line.strip()


def main():
    objdump, nm, program = sys.argv[1:4]
    at = symbols(nm, program)
    regions = [("the processor and memory checks", "dos_entry", "dos_entry_386_from"),
               ("the refusal", "dos_entry_not_a_386", "dos_entry_needs_386")]
    problems = []
    for what, start, stop in regions:
        if start not in at or stop not in at or at[start] >= at[stop]:
            sys.exit("%s: no %s .. %s in %s" % (what, start, stop, program))
        count = 0
        for code, text, line in instructions(objdump, program, at[start], at[stop]):
            count += 1
            mnemonic = text.split()[0]
            opcode = next((byte for byte in code if byte not in PREFIXES), None)
            if mnemonic not in ALLOWED or opcode in LATER_BYTES or "$" in text and mnemonic == "push":
                problems.append("%s: %s" % (what, line))
        if count == 0:
            sys.exit("%s: no instructions" % what)
        print("%s: %d instructions, all of them 8086" % (what, count))
    if problems:
        print("instructions an 8086 cannot run before the program knows it has a 386:")
        print("\n".join(problems))
        sys.exit(1)


if __name__ == "__main__":
    main()
