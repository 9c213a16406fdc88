"""Emitting: the writer of the 8086 lines, and the conditional jumps made
short where their target is sure to be in reach."""
from . import effects, flags
from .holds import Holds
from .operands import Lowering


class Writer(Lowering):
    """The 8086 lines of one pass, with what the flags, AX and BX hold as
    they are written."""

    def __init__(self, arriving):
        self.lines = []
        self.skip_labels = 0
        self.forget_flags()
        # The flags each label is reached with by its jumps, as the last pass
        # found them, and as this pass finds them.
        self.arriving = arriving
        self.jumped = {}
        self.falls_through = True
        # Instructions already translated with the one before them.
        self.fused = set()
        self.holds = Holds()
        # The labels only the line before leads to (a debugger's places).
        self.only_fallen_into = set()
        self.pending_step = None
        # Where the arguments of the next helper carried inline are, and the
        # number to move into AX for it (see argument_places).
        self.argument_places, self.argument_number = {}, None
        # The registers whose SWPB is put off (see swaps).
        self.swaps_put_off = set()
        # The flags the 8086 code of the instruction being translated wrote.
        self.flags_written, self.saved_flags_written = effects.NO_FLAGS, []

    def forget_flags(self):
        self.flags(*flags.UNKNOWN)

    def flags(self, carry, zero_sign=True, overflow=True):
        self.carry = carry          # what CF means beside C, when known
        self.zero_sign = zero_sign  # whether ZF and SF are MSP430's Z and N
        self.overflow = overflow    # whether OF is MSP430's V

    def state(self):
        return (self.carry, self.zero_sign, self.overflow)

    def jump_to(self, label):
        self.jumped[label] = flags.meet(self.jumped.get(label), self.state())

    def label(self, name, only_jumped_to):
        """The flags at a label are those every path into it agrees on: the
        one that falls into it and the jumps to it, if nothing else (a
        table, a call) can reach it."""
        self.lines.append(f"{name}:")
        if name not in self.only_fallen_into:
            self.holds.forget()
        if not only_jumped_to:
            self.forget_flags()
            return
        arriving = flags.meet(self.state() if self.falls_through else None, self.arriving.get(name))
        self.flags(*(arriving or flags.UNKNOWN))
        self.say_known()

    def say_known(self):
        """What the code after a label relies on there, as a comment the
        translation validator reads: it assumes this at the label and
        proves it on every way in."""
        if self.state() == flags.UNKNOWN and self.holds.bx is None:
            return
        self.lines.append(f"\t# known: carry={self.carry or '-'} zero_sign={int(self.zero_sign)}"
                          f" overflow={int(self.overflow)} bx={self.holds.bx or '-'}")

    def emit(self, line):
        if self.holds.already(line):
            return  # AX holds it already
        self.lines.append("\t" + line)
        written, flags_written = effects.effects(line)
        self.holds.after(line, written)
        # The flags the 8086 code of this instruction has written, as POPF
        # gives back those of its PUSHF.
        if line == "pushfw":
            self.saved_flags_written.append(self.flags_written)
        elif line == "popfw":
            self.flags_written = self.saved_flags_written.pop()
        else:
            self.flags_written = self.flags_written | flags_written

    def new_label(self):
        self.skip_labels += 1
        return f".Ldieroll_skip{self.skip_labels}"


def short_jumps(lines):
    """Each conditional jump translated as a short jump over a near one,
    J<inverse> skip / JMP target / skip:, as the one short jump J<condition>
    target where the target is sure to be in its reach: counted at the
    longest every instruction between could be, with nothing but
    instructions, labels and line-table entries (.loc, and the .file of an
    inlined function's source) between."""
    labels = {line[:-1]: at for at, line in enumerate(lines) if line.endswith(":") and not line.startswith("\t")}

    def bytes_between(first, last):
        total = 0
        for line in lines[first:last]:
            if line.startswith("\t."):
                if not line.startswith(("\t.loc", "\t.file")):
                    return None  # another section, or alignment
            elif line.startswith("\t") and not line.startswith("\t#"):
                total += effects.bytes_at_most(line)
        return total

    kept, at = [], 0
    while at < len(lines):
        line = lines[at]
        words = line.split()
        if (at + 2 < len(lines) and line.startswith("\tj") and len(words) == 2 and words[0] in effects.INVERSE
                and words[1].startswith(".Ldieroll_skip") and lines[at + 2] == words[1] + ":"
                and lines[at + 1].startswith("\tjmp ")):
            target = lines[at + 1].split()[1]
            where = labels.get(target)
            if where is not None:
                # Forward: the bytes after the jump up to the target; back:
                # those from the target to the jump's end (its 2 bytes too).
                reach = bytes_between(at + 3, where) if where > at else bytes_between(where, at)
                if reach is not None and (reach <= effects.SHORT_REACH if where > at else reach + 2 <= effects.SHORT_REACH + 1):
                    kept.append(f"\t{effects.INVERSE[words[0]]} {target}")
                    at += 3
                    continue
        kept.append(line)
        at += 1
    return kept
