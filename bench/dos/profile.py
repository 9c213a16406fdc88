#!/usr/bin/python3
"""Where DIEROLL.COM's instructions go: runs it on an emulated 8086 (the
Unicorn engine, Debian package python3-unicorn) with the few DOS services
it asks for answered here (output to NUL, the keyboard on the console, a
fixed clock), counts every instruction it runs, and shows the count in
all and by function, from the symbols of DIEROLL.ELF. DOSBox-X at fixed
cycles charges each instruction alike, so the count is what bench/dos/speed.js
times, without DOS's own code.

usage: profile.py <DIEROLL.ELF> <DIEROLL.COM> [<argument> ...]
       (the arguments as typed after DIEROLL; --per N divides by N too;
       --lines counts by source line, from the line table of an .ELF
       built with DIEROLL_8086_LINE_TABLE; --keyboard-checks N fails
       unless the run asks the BIOS keyboard (interrupt 16h) N times;
       --xt also gives a real XT's time for the run by the 8088 timing
       model of xt_model.py, and the program's loading from disk)
usage: profile.py --xt-notes <speed notes> <DIEROLL.ELF> <DIEROLL.COM>
       (a real XT's time for each request of the notes' table, modelled,
       with loading; fails where the notes' table shows other figures)
"""
import bisect
import collections
import subprocess
import sys

import unicorn
from unicorn import x86_const as x86

sys.dont_write_bytecode = True  # no cache of the model beside the sources
import xt_model  # noqa: E402

SEGMENT = 0x1000
# DOSBox-X's environment, as a program started from C:\ gets it.
ENVIRONMENT_SEGMENT = 0x0800
ENVIRONMENT = (b"COMSPEC=Z:\\COMMAND.COM\0PATH=Z:\\;Z:\\SYSTEM;Z:\\BIN;Z:\\DOS;Z:\\4DOS;Z:\\DEBUG;Z:\\TEXTUTIL\0"
               b"PROMPT=$P$G\0BLASTER=A220 I7 D1 H5 T6\0\0\1\0C:\\DIEROLL.COM\0")
CARRY, ZERO = 0x0001, 0x0040
# The BIOS data area at 40h:0, as on a PC some keys after it started: every
# word unlike the next, but for the keyboard buffer's two ends at 1Ah and
# 1Ch, which are equal, as when no key waits. A look at any other place
# finds two words that differ, and takes the slow way to the keyboard.
BIOS_DATA = bytearray(b"".join((0x1234 + 0x0101 * word).to_bytes(2, "little") for word in range(128)))
BIOS_DATA[0x1A:0x1E] = (0x0024).to_bytes(2, "little") * 2


def symbols(elf):
    listed = subprocess.run(["nm", "-n", "-C", elf], stdout=subprocess.PIPE, check=True, text=True).stdout
    table = []
    for line in listed.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[1] in "tTwW":
            table.append((int(parts[0], 16), parts[2]))
    return table


class Dos:
    """The services DIEROLL.COM calls, answered as DOS would with its output
    to NUL and its input the console."""

    def __init__(self, machine):
        self.machine = machine
        self.written = 0
        self.status = None
        self.keyboard_checks = 0

    def flags(self, carry=None, zero=None):
        value = self.machine.reg_read(x86.UC_X86_REG_EFLAGS)
        for bit, on in ((CARRY, carry), (ZERO, zero)):
            if on is not None:
                value = value | bit if on else value & ~bit
        self.machine.reg_write(x86.UC_X86_REG_EFLAGS, value)

    def interrupt(self, machine, number, _):
        ax = machine.reg_read(x86.UC_X86_REG_AX)
        function = ax >> 8
        set_reg = machine.reg_write
        if number == 0x16:
            self.keyboard_checks += 1
            self.flags(zero=True)  # no key waiting
            return
        if number != 0x21:
            raise RuntimeError("interrupt %02Xh" % number)
        if function == 0x30:
            set_reg(x86.UC_X86_REG_AX, 0x0005)
        elif function == 0x44:  # the device word: the console for input, NUL for output
            handle = machine.reg_read(x86.UC_X86_REG_BX)
            set_reg(x86.UC_X86_REG_DX, 0x81 if handle == 0 else 0x84)
            self.flags(carry=False)
        elif function == 0x40:
            count = machine.reg_read(x86.UC_X86_REG_CX)
            self.written += count
            set_reg(x86.UC_X86_REG_AX, count)
            self.flags(carry=False)
        elif function == 0x3F:
            set_reg(x86.UC_X86_REG_AX, 0)
            self.flags(carry=False)
        elif function == 0x08:
            set_reg(x86.UC_X86_REG_AX, ax & 0xFF00 | 0x0D)
        elif function == 0x2A:
            set_reg(x86.UC_X86_REG_CX, 2026)
            set_reg(x86.UC_X86_REG_DX, 0x0C19)
        elif function == 0x2C:
            set_reg(x86.UC_X86_REG_CX, 0x0C00)
            set_reg(x86.UC_X86_REG_DX, 0)
        elif function in (0x4C, 0x09):
            self.status = ax & 0xFF
            machine.emu_stop()
        else:
            raise RuntimeError("DOS function %02Xh" % function)


def run(program, words, keep_trace):
    """Runs the program with the words after its name: the machine, the
    DOS it ran on, each instruction's count by address, and with
    keep_trace the addresses in the order they ran."""
    machine = unicorn.Uc(unicorn.UC_ARCH_X86, unicorn.UC_MODE_16)
    machine.mem_map(0, 0x100000)
    base = SEGMENT * 16
    tail = (" " + " ".join(words)).encode("latin1") if words else b""
    machine.mem_write(0x400, bytes(BIOS_DATA))
    machine.mem_write(base + 2, (0xA000).to_bytes(2, "little"))  # the top of memory
    machine.mem_write(base + 0x2C, ENVIRONMENT_SEGMENT.to_bytes(2, "little"))
    machine.mem_write(ENVIRONMENT_SEGMENT * 16, ENVIRONMENT)
    machine.mem_write(base + 0x80, bytes([len(tail)]) + tail + b"\r")
    with open(program, "rb") as read:
        machine.mem_write(base + 0x100, read.read())
    for register in (x86.UC_X86_REG_CS, x86.UC_X86_REG_DS, x86.UC_X86_REG_ES, x86.UC_X86_REG_SS):
        machine.reg_write(register, SEGMENT)
    machine.reg_write(x86.UC_X86_REG_SP, 0xFFFE)
    dos = Dos(machine)
    counts = collections.Counter()
    trace = []
    if keep_trace:
        machine.hook_add(unicorn.UC_HOOK_CODE, lambda _machine, address, _size, _data: trace.append(address))
    else:
        machine.hook_add(unicorn.UC_HOOK_CODE, lambda _machine, address, _size, _data: counts.update((address,)))
    machine.hook_add(unicorn.UC_HOOK_INTR, dos.interrupt)
    machine.emu_start(base + 0x100, 0)
    counts.update(trace)
    return machine, dos, counts, trace


def xt_seconds(elf, trace):
    """A real XT's seconds for a run's trace, by the model."""
    code = {address + SEGMENT * 16: entry for address, entry in xt_model.instructions("objdump", elf).items()}
    return xt_model.modelled_clocks(trace, code) / xt_model.CLOCK_HZ


# The requests of the speed notes' table of a real XT.
XT_REQUESTS = ["3d6", "1000d1000", "1d6 1000", "3d6 100", "the usage screen"]


def xt_notes(elf, program, notes_path):
    """The table of a real XT's times, modelled, with loading: printed, and
    checked against the one in the speed notes, to the digits they show."""
    size = len(open(program, "rb").read())
    loading = xt_model.loading_seconds(size)
    header = "| request | runs in | with loading from %s | from %s |" % (loading[0][0], loading[1][0])
    rows = [header, "|---|---|---|---|"]
    for request in XT_REQUESTS:
        _, _, _, trace = run(program, [] if request == "the usage screen" else request.split(), True)
        seconds = xt_seconds(elf, trace)
        shown = request if request == "the usage screen" else "`%s`" % request
        rows.append("| %s | %.3f s | %.1f to %.1f s | %.2f to %.2f s |" % (
            shown, seconds, seconds + loading[0][1], seconds + loading[0][2], seconds + loading[1][1],
            seconds + loading[1][2]))
    print("\n".join(rows))
    with open(notes_path, encoding="utf-8") as notes:
        text = notes.read()
    missing = [row for row in rows[2:] if row not in text.splitlines()]
    if header not in text.splitlines() or missing:
        sys.exit("the speed notes' table of a real XT differs from the model's: %s" % (missing or [header]))


def main():
    arguments = sys.argv[1:]
    if arguments[:1] == ["--xt-notes"]:
        xt_notes(arguments[2], arguments[3], arguments[1])
        return
    by_line = "--lines" in arguments
    if by_line:
        arguments.remove("--lines")
    expected_keyboard_checks = None
    if "--keyboard-checks" in arguments:
        at = arguments.index("--keyboard-checks")
        expected_keyboard_checks = int(arguments[at + 1])
        del arguments[at:at + 2]
    xt = "--xt" in arguments
    if xt:
        arguments.remove("--xt")
    per = 1
    if "--per" in arguments:
        at = arguments.index("--per")
        per = int(arguments[at + 1])
        del arguments[at:at + 2]
    elf, program, words = arguments[0], arguments[1], arguments[2:]
    machine, dos, counts, trace = run(program, words, xt)
    base = SEGMENT * 16
    by_function = collections.Counter()
    if by_line:
        addresses = sorted(counts)
        # The assembler writes the line table's addresses in 4 bytes, where
        # the compiler's own tables say 2: the lines are right, and the
        # warnings about it are left out.
        found = subprocess.run(["llvm-addr2line-14", "-e", elf], input="".join("%x\n" % (a - base) for a in addresses),
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True,
                               text=True).stdout.splitlines()
        for address, line in zip(addresses, found):
            by_function[line.split("/")[-1]] += counts[address]
    else:
        table = symbols(elf)
        starts = [address for address, _ in table]
        for address, count in counts.items():
            at = bisect.bisect_right(starts, address - base) - 1
            by_function[table[at][1] if at >= 0 else "?"] += count
    total = sum(counts.values())
    # MUL, IMUL, DIV and IDIV (F6h or F7h, the ModRM's reg field 4 to 7):
    # 118 to 162 clocks each on a real 8088, where the emulator counts one
    # instruction.
    products = sum(count for address, count in counts.items()
                   if machine.mem_read(address, 1)[0] in (0xF6, 0xF7) and machine.mem_read(address + 1, 1)[0] >> 3 & 4)
    print("%d instructions%s, %d of them multiplies and divides, %d bytes written, status %s, "
          "%d keyboard checks" % (total / per, " each of %d" % per if per > 1 else "", products / per, dos.written,
                                  dos.status, dos.keyboard_checks))
    if xt:
        seconds = xt_seconds(elf, trace)
        size = len(open(program, "rb").read())
        print("a real XT, modelled: %.3f s%s to run" % (seconds / per, " each" if per > 1 else ""))
        for drive, fewest, most in xt_model.loading_seconds(size):
            print("  and %.2f to %.2f s to load its %d bytes from %s" % (fewest, most, size, drive))
    for name, count in by_function.most_common(40 if by_line else 25):
        print("%10.1f %5.1f%%  %s" % (count / per, 100.0 * count / total, name))
    if expected_keyboard_checks is not None and dos.keyboard_checks != expected_keyboard_checks:
        sys.exit("the BIOS keyboard asked %d times, not %d: no key waits, and the buffer's two ends say so"
                 % (dos.keyboard_checks, expected_keyboard_checks))


if __name__ == "__main__":
    main()
