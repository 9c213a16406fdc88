"""The register map: where each MSP430 register lives on the 8086, for the
function being translated."""
import re

from .assembly import split_operands


REAL = {"r9": "%bp", "r12": "%si", "r13": "%di", "r14": "%cx", "r15": "%dx"}
# The 8086 registers memory can be addressed through.
ADDRESSING = ("%bp", "%si", "%di")
LOW_BYTE = {"%cx": "%cl", "%dx": "%dl"}
HIGH_BYTE = {"%cl": "%ch", "%dl": "%dh"}
MEMORY_HOMED = {f"r{n}" for n in range(4, 12)} - set(REAL)


# ---- the register map ----
# Where each register lives is the same in every function (REAL, and the
# homes), but for the registers a function keeps for its caller, r4 to
# r10: of those, the one it uses most lives in BP, and r9, whose place BP
# is elsewhere, in that one's home. Every function keeps all of BP and
# those homes for its caller, in whichever order its own map has them, so
# the maps of caller and callee need not agree. After a function's label
# the translation says its map in a "# map:" comment, which
# tools/validate-8086 proves the function's code by.
KEPT_FOR_CALLER = tuple(f"r{n}" for n in range(4, 11))
CANONICAL = {reg: REAL.get(reg, f"dieroll_{reg}") for reg in KEPT_FOR_CALLER}
# The current function's places for the registers it keeps for its caller.
LOCATIONS = dict(CANONICAL)


def home(reg):
    """Where a register lives: an 8086 register or a memory word."""
    if reg == "r1":
        return "%sp"
    return LOCATIONS.get(reg) or REAL.get(reg) or f"dieroll_{reg}"


def in_register(reg):
    return home(reg).startswith("%")


def addressing(reg):
    """Whether the 8086 can address memory through where the register lives."""
    return home(reg) in ADDRESSING


def register_map(body, start):
    """The map of the function whose label is body[start]: its most used
    register of r4 to r10 in BP, counting each use as a base twice (BX
    stands in for a base in memory), and r9 in that one's home, where that
    one is used more than r9."""
    uses = dict.fromkeys(KEPT_FOR_CALLER, 0)
    for entry in body[start + 1:]:
        if entry.kind == "label" and entry.text in FUNCTIONS:
            break
        if entry.kind == "insn" and entry.base == "call" and entry.arguments.lstrip("#") in HELPERS_OF_R8_TO_R11:
            return dict(CANONICAL)
        if entry.kind != "insn" or entry.base in ("push", "pop"):
            continue
        for operand in split_operands(entry.arguments):
            for reg in re.findall(r"\b(r\d+)\b", operand):
                if reg in uses:
                    uses[reg] += 2 if "(" in operand or "@" in operand else 1
    busiest = max(KEPT_FOR_CALLER, key=lambda reg: (uses[reg], reg == "r9"))
    if uses[busiest] <= uses["r9"]:
        return dict(CANONICAL)
    return {**CANONICAL, busiest: "%bp", "r9": CANONICAL[busiest]}


def say_map(w, locations):
    """The map after its function's label, where it is not the usual one."""
    if locations != CANONICAL:
        moved = " ".join(f"{reg}={locations[reg]}" for reg in KEPT_FOR_CALLER if locations[reg] != CANONICAL[reg])
        w.lines.append(f"\t# map: {moved}")


# The helpers that take a 64-bit operand in r8 to r11, from their usual
# places: a function that calls one keeps the usual map.
HELPERS_OF_R8_TO_R11 = {"__mspabi_mpyll", "__mspabi_divull", "__mspabi_remull", "__mspabi_divlli",
                        "__mspabi_remlli"}

# The functions of the file being translated, by their .type directives.
FUNCTIONS = set()
