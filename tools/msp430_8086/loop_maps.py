"""A loop's own register map: a loop of one block, with no call, can hold
the registers it uses most in the 8086 registers that the function's map
gives to registers the loop does not touch. The places are exchanged on
the way in, before its label, and back on the way out, after its jump
back; within, the loop's map is said after its label, and
tools/validate-8086 proves the loop's code by it."""
import re

from .assembly import split_operands
from .flags import CARRY_CONDITIONS, CONDITIONS
from .registers import ADDRESSING, home

# The registers a map places (r1 is SP, r2 and r3 are the status and the
# constants).
PLACED = tuple(f"r{n}" for n in range(4, 16))
EIGHT_SIX_REGISTERS = ("%bp", "%si", "%di", "%cx", "%dx")


def loop_end(w, body, index, only_jumped_to):
    """Where body[index] is the label of a loop of one block, entered by the
    line before it and taken again by the one jump to it, a conditional
    jump, its last line, with no label, call, return or other jump
    between: the jump's index; or None."""
    label = body[index]
    if label.text not in only_jumped_to or not w.falls_through:
        return None
    jumps = [at for at, entry in enumerate(body) if entry.kind == "insn" and entry.arguments.lstrip("#") == label.text]
    if len(jumps) != 1 or jumps[0] < index or not (
            body[jumps[0]].base in CONDITIONS or body[jumps[0]].base in CARRY_CONDITIONS):
        return None
    for entry in body[index + 1:jumps[0]]:
        if entry.kind == "label" and entry.text not in w.only_fallen_into:
            return None
        if entry.kind == "insn" and (entry.base in ("call", "ret", "reti", "br", "jmp") or entry.base in CONDITIONS
                                     or entry.base in CARRY_CONDITIONS):
            return None
    return jumps[0]


def uses_in(body, start, end):
    """Each register's uses in body[start:end], and the registers used as
    a base of memory."""
    uses, bases = dict.fromkeys(PLACED, 0), set()
    for entry in body[start:end]:
        if entry.kind != "insn":
            continue
        for operand in split_operands(entry.arguments):
            for reg in re.findall(r"\b(r\d+)\b", operand):
                if reg in uses:
                    uses[reg] += 1
                    if "(" in operand or "@" in operand:
                        bases.add(reg)
    return uses, bases


def loop_places(places, uses, bases):
    """The loop's map from the function's: the registers the loop uses most
    in the five 8086 registers, those it uses as a base in BP, SI and DI
    first, and the registers they move out of there in the homes they
    leave. None where it would be the function's map."""
    in_register = {place: reg for reg, place in places.items() if place in EIGHT_SIX_REGISTERS}
    if sorted(in_register) != sorted(EIGHT_SIX_REGISTERS):
        return None
    # The busiest, those in a register already first among equals.
    ranked = sorted((reg for reg in PLACED if uses[reg]), key=lambda reg: (-uses[reg], places[reg] not in in_register))
    chosen = ranked[:len(EIGHT_SIX_REGISTERS)]
    loop = {}
    free = list(EIGHT_SIX_REGISTERS)
    # A base where it is, if it can be one there; then in a free place that
    # can be one; then the rest where they are, or anywhere free.
    order = [reg for reg in chosen if reg in bases] + [reg for reg in chosen if reg not in bases]
    for reg in order:
        if places[reg] in free and (reg not in bases or places[reg] in ADDRESSING):
            loop[reg] = places[reg]
            free.remove(places[reg])
    for reg in order:
        if reg in loop:
            continue
        wanted = [place for place in free if place in ADDRESSING] if reg in bases else []
        place = (wanted or [place for place in free if place not in ADDRESSING] or free)[0]
        loop[reg] = place
        free.remove(place)
    # Those moved out, to the places the chosen left.
    left = [places[reg] for reg in loop if places[reg] not in loop.values()]
    for reg in PLACED:
        if reg not in loop:
            loop[reg] = places[reg] if places[reg] not in loop.values() else left.pop(0)
    return None if loop == places else loop


def exchanges(places, loop):
    """XCHGs that take each register from its place in `places` to its place
    in `loop`. Each cycle of places, each taking the value of the next, by
    exchanges of one 8086 register of it with the others from the cycle's
    end: each leaves one place right. (No cycle is of homes alone: a home
    changes hands only with a register.)"""
    wanted_at = {place: reg for reg, place in loop.items()}
    lines, settled = [], set()
    for start in [places[reg] for reg in PLACED]:
        if start in settled or wanted_at[start] == next(r for r, p in places.items() if p == start):
            continue
        cycle = [start]
        while places[wanted_at[cycle[-1]]] != start:
            cycle.append(places[wanted_at[cycle[-1]]])
        at = next(k for k, place in enumerate(cycle) if place in EIGHT_SIX_REGISTERS)
        cycle = cycle[at:] + cycle[:at]
        lines += [f"xchgw {cycle[0]}, {place}" for place in reversed(cycle[1:])]
        settled.update(cycle)
    return lines


def say_loop_map(w, places, loop):
    moved = " ".join(f"{reg}={loop[reg]}" for reg in PLACED if loop[reg] != places[reg])
    w.lines.append(f"\t# map: {moved}")


def function_places():
    return {reg: home(reg) for reg in PLACED}
