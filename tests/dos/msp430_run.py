#!/usr/bin/env python3
"""Runs a program built for the MSP430 simulator (NAME.MSP, linked with
tests/dos/msp430) on mspdebug's simulator (Debian package mspdebug): its
output on standard output, its error output on standard error, and its
exit status as this one's. The clock reads the given second; a program
with a command tail (DIEROLL.MSP) is given the one named.

usage: msp430_run.py <program.MSP> [--clock SECONDS] [--tail TEXT] [--nm NM]
"""
import re
import subprocess
import sys

RESULT_HEADER = 12  # output_total (32 bits), output_used, error_used, status, error_lost
OUTPUT_SIZE, ERROR_SIZE = 4096, 512
GUARD_SECONDS = 300  # only against a program that never ends


def symbols(program, nm):
    listed = subprocess.run([nm, program], capture_output=True, text=True, check=True).stdout
    return {words[2]: int(words[0], 16) for words in (line.split() for line in listed.splitlines()) if len(words) == 3}


def memory_dump(text, start, length):
    """The bytes of mspdebug's md output from start on."""
    found = {}
    for line in text.splitlines():
        if m := re.match(r"^\s+([0-9a-f]{5}):((?: [0-9a-f]{2})+)", line):
            address = int(m.group(1), 16)
            for offset, byte in enumerate(m.group(2).split()):
                found[address + offset] = int(byte, 16)
    missing = [at for at in range(start, start + length) if at not in found]
    if missing:
        raise RuntimeError(f"the simulator did not show the result block (from {missing[0]:04X})")
    return bytes(found[at] for at in range(start, start + length))


def write_bytes(address, data):
    """mspdebug's commands that write data from address on."""
    return [f"mw 0x{address + at:04x} " + " ".join(f"{byte:02x}" for byte in data[at:at + 16])
            for at in range(0, len(data), 16)]


def run(program, clock=1, nm="nm", tail=b""):
    """(output, error output, status) of the program on the simulator: a
    run for each window of the output, which the same start repeats."""
    output, skip = b"", 0
    while True:
        window, total, error, status = run_once(program, clock, nm, tail, skip)
        output += window
        skip += len(window)
        if skip >= total:
            return output, error, status


def run_once(program, clock, nm, tail, skip):
    """One run: the output's window from byte skip on, how many bytes it
    wrote in all, its error output and its status."""
    places = symbols(program, nm)
    result = places["simulator_result"]
    size = RESULT_HEADER + OUTPUT_SIZE + ERROR_SIZE
    clock_bytes = " ".join(f"{(clock >> shift) & 0xFF:02x}" for shift in (0, 8, 16, 24))
    commands = [f"prog {program}"]
    if "simulator_clock" in places:  # a program that reads no clock has none
        commands.append(f"mw 0x{places['simulator_clock']:04x} {clock_bytes}")
    if "simulator_command_tail" in places:
        commands += write_bytes(places["simulator_command_tail_length"], len(tail).to_bytes(2, "little"))
        commands += write_bytes(places["simulator_command_tail"], tail)
    elif tail:
        raise RuntimeError(f"{program} takes no command tail")
    if skip:
        commands += write_bytes(places["simulator_output_skip"], skip.to_bytes(4, "little"))
    commands += [f"set pc 0x{places['simulator_start']:04x}", f"setbreak 0x{places['simulator_halt']:04x}", "run",
                f"md 0x{result:04x} {size}"]
    ran = subprocess.run(["mspdebug", "-q", "-n", "sim"] + commands, capture_output=True, text=True,
                         timeout=GUARD_SECONDS)
    block = memory_dump(ran.stdout, result, size)
    total = int.from_bytes(block[0:4], "little")
    output_used, error_used, status, lost = (int.from_bytes(block[at:at + 2], "little") for at in range(4, 12, 2))
    if lost:
        raise RuntimeError(f"{program}: {lost} bytes of error output did not fit the simulator's block")
    output = block[RESULT_HEADER:RESULT_HEADER + output_used]
    error = block[RESULT_HEADER + OUTPUT_SIZE:RESULT_HEADER + OUTPUT_SIZE + error_used]
    return output, total, error, status


def main():
    arguments = sys.argv[1:]
    clock, nm, tail = 1, "nm", b""
    if "--tail" in arguments:
        at = arguments.index("--tail")
        tail = arguments[at + 1].encode("latin1")
        del arguments[at:at + 2]
    if "--clock" in arguments:
        at = arguments.index("--clock")
        clock = int(arguments[at + 1])
        del arguments[at:at + 2]
    if "--nm" in arguments:
        at = arguments.index("--nm")
        nm = arguments[at + 1]
        del arguments[at:at + 2]
    if len(arguments) != 1:
        sys.exit(__doc__.split("\n\n")[1])
    output, error, status = run(arguments[0], clock, nm, tail)
    sys.stdout.buffer.write(output)
    sys.stderr.buffer.write(error)
    sys.exit(status & 0xFF)


if __name__ == "__main__":
    main()
