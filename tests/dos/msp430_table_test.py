#!/usr/bin/env python3
"""DIEROLL.COM's own MSP430 code, the code the translator is given, run on
mspdebug's simulator for every row of the table of command lines: each
row's output and status must be the Linux build's at the same second
(each line end CR LF, as the DOS program writes it), so
that a fault of the compiler in the program's code cannot reach a player
unseen (the 8086 tests would show it, but as if it were the translator's).

usage: msp430_table_test.py <DIEROLL.MSP> <Linux dieroll> <fixed clock preload>
"""
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # no cache of the modules beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import msp430_run  # noqa: E402

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "command_line_cases.txt")
SECOND = 1


def rows():
    """(arguments, status) of each row; a field in double quotes is one
    argument, "" an empty one."""
    found = []
    with open(TABLE, encoding="latin1") as table:
        for line in table:
            if not line.strip() or line.startswith("#"):
                continue
            fields = [m.group(1) if m.group(2) is None else m.group(2)
                      for m in re.finditer(r'"([^"]*)"|(\S+)', line)]
            found.append((fields[2:], int(fields[0])))
    return found


def command_tail(arguments):
    return " ".join(f'"{a}"' if a == "" or " " in a else a for a in arguments)


def main():
    program, linux, fixed_clock = sys.argv[1:4]
    failures = []
    table = rows()
    for arguments, status in table:
        shown = command_tail(arguments) or "(no arguments)"
        expected = subprocess.run(["C:\\DIEROLL.COM"] + arguments, executable=linux, capture_output=True,
                                  timeout=60, env={**os.environ, "LD_PRELOAD": fixed_clock, "TZ": "UTC",
                                                   "FIXED_CLOCK": "1970-01-01 00:00:01"})
        output, _, simulated_status = msp430_run.run(program, SECOND, tail=command_tail(arguments).encode("latin1"))
        if expected.returncode != status:
            failures.append(f"{shown}: the Linux build ends with {expected.returncode}, the table says {status}")
        if simulated_status & 0xFF != expected.returncode:
            failures.append(f"{shown}: ends with {simulated_status & 0xFF} on the simulator, "
                            f"{expected.returncode} on Linux")
        # The DOS program writes each line end as CR LF itself, as DOS
        # shows the Linux build's.
        dos_bytes = expected.stdout.replace(b"\n", b"\r\n")
        if output != dos_bytes:
            at = next((i for i, (a, b) in enumerate(zip(output, dos_bytes)) if a != b), min(len(output), len(dos_bytes)))
            failures.append(f"{shown}: the output differs from byte {at}: {output[at:at + 40]!r} on the simulator, "
                            f"{dos_bytes[at:at + 40]!r} from Linux's with CR LF")
    for failure in failures:
        print(f"FAILED: {failure}")
    if failures:
        sys.exit(1)
    print(f"all {len(table)} command lines print and end on the MSP430 simulator as on Linux")


if __name__ == "__main__":
    main()
