"""A SWPB put off until something needs the register swapped. clang swaps
a register to store its high byte; where the 8086 has stored the word
whole already, the register is needed swapped only by an instruction that
names it, or by a way out of the block that carries it on. A jump to code
that writes the register whole before it reads it carries nothing (the
validator proves each way out by that rule): so a loop that stores a word
each turn swaps it once, after its last turn, and not at all where the
register is written again first."""
import re

from .assembly import two_operands
from .operands import Operand


def written_whole(entry):
    """The register a MOV writes whole without reading it, or None."""
    instruction = two_operands(entry)
    if instruction is None or instruction[0] != "mov" or not re.fullmatch(r"r\d+", instruction[1][1]):
        return None
    reg = instruction[1][1]
    return None if re.search(rf"\b{reg}\b", instruction[1][0]) else reg


def overwritten_first(body, start):
    """The registers the straight run of two-operand instructions from
    body[start] on writes whole by a MOV before anything reads them. The
    run ends at anything else: a jump, a call, data."""
    written, read = set(), set()
    for entry in body[start:]:
        if entry.kind == "label" or (entry.kind == "directive" and entry.text.split()[0] in (".loc", ".file")):
            continue
        instruction = two_operands(entry)
        if instruction is None:
            break
        whole = written_whole(entry)
        named = re.findall(r"\br\d+\b", instruction[1][0] if whole else " ".join(instruction[1]))
        read.update(reg for reg in named if reg not in written)
        if whole and whole not in read:
            written.add(whole)
    return written


def put_off_swap(w, body, index):
    """A SWPB of a register, left for swaps_due: whether it was."""
    entry = body[index]
    if entry.kind != "insn" or entry.mnemonic != "swpb":
        return False
    operand = Operand(entry.arguments)
    if operand.kind != "reg" or operand.reg in ("r1", "r2") or operand.reg in w.swaps_put_off:
        return False
    w.swaps_put_off.add(operand.reg)
    return True


def swaps_due(w, body, index, target):
    """Before body[index], whose jump goes to `target` (or None): the swaps
    put off that must be done now, where it names the register or leaves
    the block carrying it. Those it writes whole first, or that a jump
    carries to code that does, are dropped."""
    entry = body[index]
    due = []
    for reg in sorted(w.swaps_put_off):
        if written_whole(entry) == reg:
            w.swaps_put_off.discard(reg)  # its old value is never read
            continue
        if target is not None and not names(entry, reg) and reg in overwritten_first(body, label_at(body, target) + 1):
            if entry.base in ("jmp", "br"):
                w.swaps_put_off.discard(reg)
            continue  # where the jump is not taken, it is still put off
        if names(entry, reg) or target is not None or entry.base in ("call", "ret", "reti", "br"):
            w.swaps_put_off.discard(reg)
            due.append(reg)
    return due


def names(entry, reg):
    return re.search(rf"\b{reg}\b", entry.arguments) is not None


def label_at(body, name):
    for at, entry in enumerate(body):
        if entry.kind == "label" and entry.text == name:
            return at
    return len(body)
