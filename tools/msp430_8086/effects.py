"""The 8086's instructions as the translation writes them: what each
changes, how many bytes it can take, and the conditional jumps."""
import re

from .assembly import split_operands
from .refusal import Refusal


INVERSE = {"jz": "jnz", "jnz": "jz", "js": "jns", "jns": "js", "jge": "jl", "jl": "jge", "jc": "jnc", "jnc": "jc"}


EVERYTHING = "everything"
DESTINATION, BOTH, NOTHING, AX, AX_AND_DX = "destination", "both operands", "nothing", "AX", "AX and DX"

# What each 8086 instruction the translation writes changes, beside the
# MSP430 table above: its registers and memory (the destination, both
# operands, the stack pointer, everything for a routine or a return, or
# nothing), and which of the flags the translation follows it writes. The
# base cache and the flag tracking read it; an instruction it has no row
# for is refused.
#   mnemonic: (what it writes, whether the stack pointer too, the flags)
ALL_FLAGS, CARRY_FLAG, NO_FLAGS = frozenset({"CF", "ZF", "SF", "OF"}), frozenset({"CF"}), frozenset()
X86_EFFECTS = {
    **{f"{op}{size}": (DESTINATION, False, ALL_FLAGS)
       for op in ("add", "adc", "sub", "sbb", "and", "or", "xor", "sar") for size in "bw"},
    # RCR sets CF and OF, and leaves ZF and SF.
    "rcrw": (DESTINATION, False, frozenset({"CF", "OF"})), "rcrb": (DESTINATION, False, frozenset({"CF", "OF"})),
    **{f"{op}{size}": (NOTHING, False, ALL_FLAGS) for op in ("cmp", "test") for size in "bw"},
    "movw": (DESTINATION, False, NO_FLAGS), "movb": (DESTINATION, False, NO_FLAGS),
    "leaw": (DESTINATION, False, NO_FLAGS), "notw": (DESTINATION, False, NO_FLAGS),
    "notb": (DESTINATION, False, NO_FLAGS), "xchgw": (BOTH, False, NO_FLAGS), "xchgb": (BOTH, False, NO_FLAGS),
    "cbw": (AX, False, NO_FLAGS),
    # MUL and DIV write DX:AX; the flags they leave are not followed.
    "mulw": (AX_AND_DX, False, ALL_FLAGS), "divw": (AX_AND_DX, False, ALL_FLAGS), "pushw": (NOTHING, True, NO_FLAGS), "popw": (DESTINATION, True, NO_FLAGS),
    # POPF gives back the flags of its PUSHF (the writer follows the pair).
    "pushfw": (NOTHING, True, NO_FLAGS), "popfw": (NOTHING, True, ALL_FLAGS),
    "cmc": (NOTHING, False, CARRY_FLAG), "clc": (NOTHING, False, CARRY_FLAG), "stc": (NOTHING, False, CARRY_FLAG),
    "nop": (NOTHING, False, NO_FLAGS), "jmp": (NOTHING, False, NO_FLAGS),
    # A conditional jump writes nothing: where it does not go, all is as it was.
    **{jump: (NOTHING, False, NO_FLAGS) for jump in INVERSE},
    "callw": (EVERYTHING, True, ALL_FLAGS), "retw": (EVERYTHING, True, ALL_FLAGS),
}
# The status routines keep the flags (their proof says so) and write AX and BX.
STATUS_ROUTINE_WRITES = {"%ax", "%bx"}


# The whole register each byte register is part of: a write of either byte
# is a write of the register.
WHOLE_REGISTER = {"%al": "%ax", "%ah": "%ax", "%bl": "%bx", "%bh": "%bx", "%cl": "%cx", "%ch": "%cx",
                  "%dl": "%dx", "%dh": "%dx"}


def effects(line):
    """What an 8086 instruction of the translation changes: the registers
    and memory it writes, each register whole (or EVERYTHING), and which of
    the flags it writes."""
    mnemonic, _, rest = line.partition(" ")
    if mnemonic not in X86_EFFECTS:
        raise Refusal(f"an 8086 instruction the translator has no row for: {mnemonic}")
    if mnemonic == "callw" and rest.startswith("dieroll_status_"):
        return STATUS_ROUTINE_WRITES, NO_FLAGS
    what, stack, flags = X86_EFFECTS[mnemonic]
    operands = [WHOLE_REGISTER.get(operand, operand) for operand in split_operands(rest)]
    written = {DESTINATION: set(operands[-1:]), BOTH: set(operands), NOTHING: set(),
               EVERYTHING: {EVERYTHING}, AX: {"%ax"}, AX_AND_DX: {"%ax", "%dx"}}[what]
    return written | ({"%sp"} if stack else set()), flags


def written_by(line):
    """What an 8086 instruction of the translation writes, each register
    whole: its destination operand, the stack pointer, or EVERYTHING for a
    call or a return (the routine may change any register or memory)."""
    return effects(line)[0]


# The reach of a short conditional jump.
SHORT_REACH = 127


def bytes_at_most(line):
    """The most bytes an 8086 instruction of the translation can take: an
    opcode and a ModRM byte, a memory operand's displacement (none through
    a bare register but BP, one byte for a small number, two for anything
    else, an absolute address too), and an immediate (a byte's, or a
    word's two). The assembler may take fewer, never more."""
    mnemonic, _, rest = line.strip().partition(" ")
    if mnemonic in ("callw", "jmp"):
        return 3
    size = 0
    for operand in split_operands(rest):
        if operand.startswith("$"):
            size += 1 if mnemonic.endswith("b") else 2
        elif operand.startswith("%") or operand.startswith("*%"):
            continue
        elif m := re.fullmatch(r"\*?(.*)\((%\w+)\)", operand):
            displacement = m.group(1)
            if displacement == "":
                size += 1 if m.group(2) == "%bp" else 0
            else:
                size += 1 if re.fullmatch(r"-?\d+", displacement) and -128 <= int(displacement) <= 127 else 2
        else:
            size += 2  # an absolute address
    return 2 + size
