#!/usr/bin/env python3
"""The DOS program holds no x87 instruction: it must run on a 386 without a
maths coprocessor, where any of them would stop it.

usage: no_x87_test.py <objdump> <program.ELF>
"""
import subprocess
import sys


def main():
    objdump, program = sys.argv[1:3]
    listing = subprocess.run([objdump, "-d", "-M", "i8086", program], stdout=subprocess.PIPE, check=True,
                             universal_newlines=True).stdout
    found = []
    instructions = 0
    for line in listing.splitlines():
        fields = line.split("\t")
        if len(fields) < 3 or not fields[2].strip():
            continue
        instructions += 1
        mnemonic = fields[2].split()[0]
        # Every x87 mnemonic starts with f (fld, fistp, fnstcw, ...), and
        # wait waits for the coprocessor; "fs" alone is a segment prefix.
        if (mnemonic.startswith("f") and mnemonic != "fs") or mnemonic == "wait":
            found.append(line.strip())
    if instructions == 0:
        sys.exit("no instructions in the disassembly of %s" % program)
    if found:
        print("x87 instructions in %s:" % program)
        print("\n".join(found))
        sys.exit(1)
    print("%d instructions, none of them x87" % instructions)


if __name__ == "__main__":
    main()
