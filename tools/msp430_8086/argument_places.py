"""A helper carried inline takes its arguments where they are. clang moves
each argument into r12 to r15 just before the call; where nothing after
that move reads or writes the argument's register, or writes the register
moved from, before the call, the body reads the register moved from
itself, and the move is left out. The helper's first argument into AX may
be a number, moved into AX at the call. The "# inline:" line says where
each argument is taken from, and the validator proves the body to the
helper's contract from there."""
import re

from .assembly import two_operands
from .flag_idioms import is_register, next_instruction, word_operands
from .inline_helpers import INLINE_HELPERS
from .operands import Operand
from .refusal import Refusal
from .registers import home

ARGUMENT = re.compile(r"\{(r1[2-5])\}")
# Places the bodies clobber before they have read every argument: no
# argument but the first into AX is taken from one.
CLOBBERED = ("%ax", "%bx", "%dx")


def arguments_of(helper):
    return set(ARGUMENT.findall(" ".join(INLINE_HELPERS[helper])))


def first_into_ax(helper):
    """The argument the body begins by moving into AX, or None."""
    m = re.fullmatch(r"movw \{(r1[2-5])\}, %ax", INLINE_HELPERS[helper][0])
    return m.group(1) if m else None


def operands_between(entry):
    """The operands of a two-operand instruction, or None for any other
    line or one whose operands the translator does not carry."""
    instruction = two_operands(entry)
    if instruction is None:
        return None
    try:
        return [Operand(text) for text in instruction[1]]
    except Refusal:
        return None


def helper_called_next(w, body, index, register, source):
    """The helper carried inline whose call follows body[index] in the same
    block, with only two-operand instructions between that name neither
    `register` nor, as the register they write, `source`; or None."""
    at = index
    while (at := next_instruction(w, body, at)) is not None:
        entry = body[at]
        if entry.base == "call":
            target = entry.arguments
            return target[1:] if target.startswith("#") and target[1:] in INLINE_HELPERS else None
        operands = operands_between(entry)
        if operands is None or any(operand.kind in ("reg", "index", "increment") and operand.reg == register
                                      for operand in operands):
            return None
        written = operands[1]
        if source is not None and written.kind == "reg" and written.reg == source:
            return None
        if source is not None and operands[0].kind == "increment" and operands[0].reg == source:
            return None
    return None


def take_argument_in_place(w, body, index):
    """A MOV of a register or a number into an argument register of the
    helper carried inline just after: left to the helper's body, which
    reads it where it is. Whether it was."""
    entry = body[index]
    operands = word_operands(entry)
    if operands is None or operands[0] != "mov" or len(operands[1]) != 2:
        return False
    source, destination = operands[1]
    if destination.kind != "reg" or destination.reg not in ("r12", "r13", "r14", "r15"):
        return False
    if not (is_register(source) or source.kind == "imm"):
        return False
    helper = helper_called_next(w, body, index, destination.reg, source.reg if source.kind == "reg" else None)
    if helper is None or destination.reg not in arguments_of(helper):
        return False
    first = destination.reg == first_into_ax(helper)
    if source.kind == "imm":
        if not first:
            return False
        w.argument_places[destination.reg] = "%ax"
        w.argument_number = source.value
        return True
    place = home(source.reg)
    if place in CLOBBERED and not first:
        return False
    w.argument_places[destination.reg] = place
    return True


def inline_body(w, helper):
    """The marker line, and the helper's body with each argument read where
    it is: a move of a place to itself left out."""
    places = dict(w.argument_places)
    said = "".join(f" {reg}={places[reg]}" for reg in sorted(places))
    lines = []
    for line in INLINE_HELPERS[helper]:
        line = ARGUMENT.sub(lambda m: places.get(m.group(1), home(m.group(1))), line)
        if m := re.fullmatch(r"movw (\S+), (\S+)", line):
            if m.group(1) == m.group(2):
                continue
        lines.append(line)
    return f"# inline: {helper}{said}", lines
