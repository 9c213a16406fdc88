"""A real 4.77 MHz IBM PC XT's time for a run, modelled, not measured: the
8086's published execution clocks for each instruction of the run's trace
(Intel's 8086 manual; 8088 figures, which add 4 clocks for each word the
8-bit bus moves), and its bus interface unit, which fetches the code a
byte at a time, 4 clocks a byte, into a 4-byte queue whenever the
instruction being executed leaves the bus free, and starts over after a
jump. Both the execution clocks and the fetch are a model: the real XT
also gives the bus to memory refresh (about 5 %), and some clocks vary
with their operands (a multiply's, a divide's), where the middle of the
published range is taken.

And a program's loading from disk, by the published figures of the
drives, as a range: no emulator charges for it.
"""
import re
import subprocess

CLOCK_HZ = 4772727
QUEUE_BYTES = 4
CLOCKS_A_FETCHED_BYTE = 4
CLOCKS_A_BUS_WORD = 4  # what the 8088 adds to the 8086's figure for each word moved

REGISTERS_16 = {"ax", "bx", "cx", "dx", "si", "di", "bp", "sp", "cs", "ds", "es", "ss"}
REGISTERS_8 = {"al", "ah", "bl", "bh", "cl", "ch", "dl", "dh"}
CONDITIONAL = {"jo", "jno", "jb", "jae", "je", "jne", "jbe", "ja", "js", "jns", "jp", "jnp", "jl", "jge", "jle", "jg",
               "jcxz", "loop", "loope", "loopne"}


def instructions(objdump, elf):
    """Each instruction of the program's code by its address: (mnemonic with
    any REP prefix, its operands as objdump gives them, its length)."""
    listing = subprocess.run([objdump, "-d", "-j", ".text", "-M", "i8086", elf], stdout=subprocess.PIPE, check=True,
                             text=True).stdout
    found = {}
    for line in listing.splitlines():
        fields = line.split("\t")
        if len(fields) < 3 or not re.fullmatch(r"\s*[0-9a-f]+:", fields[0]) or not fields[2].strip():
            continue
        words = fields[2].split("#")[0].split()
        prefix = words[0] if words[0] in ("rep", "repz", "repnz", "repe", "repne") else None
        mnemonic = words[1] if prefix and len(words) > 1 else words[0]
        rest = " ".join(words[2:] if prefix else words[1:])
        found[int(fields[0].strip()[:-1], 16)] = (mnemonic, prefix, rest, len(fields[1].split()))
    return found


def split_operands(text):
    parts, depth, current = [], 0, ""
    for c in text:
        depth += {"(": 1, ")": -1}.get(c, 0)
        if c == "," and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += c
    if current.strip():
        parts.append(current.strip())
    return parts


def kind(operand):
    """'reg', 'imm' or 'mem', and for memory its effective address's clocks."""
    if operand.startswith("$"):
        return "imm", 0
    if operand.startswith("%") and operand[1:] in REGISTERS_16 | REGISTERS_8:
        return "reg", 0
    operand = operand.lstrip("*")
    if operand.startswith("%") and ":" in operand:
        operand = operand.split(":", 1)[1]  # a segment override
    m = re.fullmatch(r"(-?(?:0x)?[0-9a-f]*)\(([^)]*)\)", operand)
    if not m:
        return "mem", 6  # a direct address
    displacement = m.group(1) not in ("", "0")
    bases = [r.strip().lstrip("%") for r in m.group(2).split(",") if r.strip()]
    if len(bases) == 1:
        return "mem", 9 if displacement else 5
    pair = 7 if set(bases) in ({"bx", "si"}, {"bp", "di"}) else 8
    return "mem", pair + (4 if displacement else 0)


def is_word(mnemonic, operands):
    if mnemonic.endswith("w") and mnemonic not in ("xchg",) and not mnemonic.startswith("j"):
        return True
    if mnemonic.endswith("b") and mnemonic not in ("sub", "sbb"):
        return False
    return not any(o.startswith("%") and o[1:] in REGISTERS_8 for o in operands)


def execution(mnemonic, prefix, rest):
    """The 8088's clocks for one instruction when its bytes are in the queue,
    and how many of them the bus is taken for by its own memory words."""
    operands = split_operands(rest)
    base = re.sub(r"[bw]$", "", mnemonic) if mnemonic not in ("sub", "sbb", "cwtd", "cbtw") else mnemonic
    word = is_word(mnemonic, operands)
    kinds = [kind(o) for o in operands]
    ea = sum(clocks for k, clocks in kinds if k == "mem")
    memory = any(k == "mem" for k, _ in kinds)
    words = lambda n: n * CLOCKS_A_BUS_WORD if word else 0  # noqa: E731
    bus = lambda n: n * (8 if word else 4)  # noqa: E731  the bus clocks of n operand transfers
    if base in ("movs", "stos", "lods", "scas", "cmps"):
        per = {"movs": 17, "stos": 10, "lods": 13, "scas": 15, "cmps": 22}[base] if prefix else \
              {"movs": 18, "stos": 11, "lods": 12, "scas": 15, "cmps": 22}[base]
        transfers = {"movs": 2, "stos": 1, "lods": 1, "scas": 1, "cmps": 2}[base]
        return per + words(transfers), bus(transfers)
    if base == "mov":
        (src, _), (dst, _) = kinds
        if src == "mem":
            return (10 if ea == 6 and operands[1] in ("%ax", "%al") else 8 + ea) + words(1), bus(1)
        if dst == "mem":
            return (10 if ea == 6 and operands[0] in ("%ax", "%al") else (10 if src == "imm" else 9) + ea) + words(1), bus(1)
        return (4 if src == "imm" else 2), 0
    if base in ("add", "adc", "sub", "sbb", "and", "or", "xor", "cmp", "test"):
        (src, _), (dst, _) = kinds
        reads_only = base in ("cmp", "test")
        if dst == "mem":
            if reads_only:
                return (10 if src == "imm" else 9) + ea + words(1), bus(1)
            return (17 if src == "imm" else 16) + ea + words(2), bus(2)
        if src == "mem":
            return 9 + ea + words(1), bus(1)
        return (4 if src == "imm" else 3), 0
    if base in ("inc", "dec", "neg", "not"):
        if memory:
            return (16 if base in ("neg", "not") else 15) + ea + words(2), bus(2)
        return (2 if word and base in ("inc", "dec") else 3), 0
    if base in ("shl", "sal", "shr", "sar", "rol", "ror", "rcl", "rcr"):
        by_cl = len(operands) == 2 and operands[0] == "%cl"
        if memory:
            return (20 + 4 * 8 if by_cl else 15) + ea + words(2), bus(2)  # by CL: 8 steps taken as typical
        return (8 + 4 * 8 if by_cl else 2), 0
    if base in ("mul", "imul", "div", "idiv"):
        middle = {("mul", True): 126, ("mul", False): 74, ("imul", True): 141, ("imul", False): 89,
                  ("div", True): 153, ("div", False): 85, ("idiv", True): 175, ("idiv", False): 107}[(base, word)]
        return middle + (ea + words(1) if memory else 0), bus(1) if memory else 0
    if base == "push":
        if memory:
            return 16 + ea + 2 * CLOCKS_A_BUS_WORD, 16
        return 11 + CLOCKS_A_BUS_WORD, 8
    if base == "pop":
        if memory:
            return 17 + ea + 2 * CLOCKS_A_BUS_WORD, 16
        return 8 + CLOCKS_A_BUS_WORD, 8
    if base in ("pushf", "popf"):
        return (10 if base == "pushf" else 8) + CLOCKS_A_BUS_WORD, 8
    if base == "call":
        if operands and operands[0].startswith("*"):
            return (21 + ea + 2 * CLOCKS_A_BUS_WORD if memory else 16 + CLOCKS_A_BUS_WORD), 16 if memory else 8
        return 19 + CLOCKS_A_BUS_WORD, 8
    if base == "ret":
        return 8 + CLOCKS_A_BUS_WORD, 8
    if base == "jmp":
        if operands and operands[0].startswith("*"):
            return (18 + ea + CLOCKS_A_BUS_WORD if memory else 11), 8 if memory else 0
        return 15, 0
    if base == "lea":
        return 2 + ea, 0
    if base == "xchg":
        if memory:
            return 17 + ea + words(2), bus(2)
        return (3 if "%ax" in operands else 4), 0
    if base == "xlat":
        return 11, 4
    fixed = {"cbtw": 2, "cwtd": 5, "lahf": 4, "sahf": 4, "clc": 2, "stc": 2, "cmc": 2, "cld": 2, "std": 2, "nop": 3,
             "cli": 2, "sti": 2, "int": 51 + 5 * CLOCKS_A_BUS_WORD, "iret": 24 + 3 * CLOCKS_A_BUS_WORD, "hlt": 2}
    if base in fixed:
        return fixed[base], 0
    raise ValueError(f"no clocks for {mnemonic} {rest}")


def modelled_clocks(trace, program):
    """The XT's clocks for a trace of instruction addresses, by the queue
    model: an instruction waits for those of its bytes not yet fetched;
    while it executes, the bus fetches in the clocks its own memory words
    leave free; a jump, call, return or interrupt taken empties the queue."""
    clocks, queued = 0, 0
    for at, address in enumerate(trace):
        mnemonic, prefix, rest, length = program[address]
        # A repeated string instruction is in the trace once a repetition,
        # and once more where it ends; its bytes are fetched once.
        repeated = at > 0 and trace[at - 1] == address
        if not repeated:
            if queued < length:
                clocks += (length - queued) * CLOCKS_A_FETCHED_BYTE
                queued = length
            queued -= length
        following = trace[at + 1] if at + 1 < len(trace) else None
        taken = following is not None and following != address + length and following != address
        if mnemonic in CONDITIONAL:
            executed = {"jcxz": 18, "loop": 17}.get(mnemonic, 16) if taken else {"jcxz": 6, "loop": 5}.get(mnemonic, 4)
            busy = 0
        else:
            executed, busy = execution(mnemonic, prefix, rest)
        clocks += executed
        queued = min(QUEUE_BYTES, queued + max(0, executed - busy) // CLOCKS_A_FETCHED_BYTE)
        if taken:
            queued = 0
    return clocks


# Loading a program: (what, the seconds before the first byte comes, the
# bytes a second after that), each as (low, high). A 360 KB floppy turns
# at 300 rpm with 9 sectors of 512 bytes a track: at best 23 KB a second,
# about 15 as DOS reads it sector by sector; the head's seek to the
# directory and back, and half a turn each time, before. An XT's 10 MB
# hard disk turns at 3600 rpm with 17 sectors a track, read at the XT's
# interleave of 6: about 87 KB a second; its average seek, 85 ms, and half
# a turn before.
DRIVES = [("a 360 KB floppy disk", (0.25, 0.45), (23000, 15000)),
          ("an XT's hard disk", (0.09, 0.2), (87000, 60000))]


def loading_seconds(size):
    """For each drive, (its name, the fewest and the most seconds to load
    `size` bytes)."""
    return [(name, start[0] + size / rate[0], start[1] + size / rate[1]) for name, start, rate in DRIVES]
