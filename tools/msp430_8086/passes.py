"""The file's translation: its passes, until the flags at every label
settle."""
import re

from . import loop_maps, registers
from .assembly import DROPPED, PASSED, SYMBOL, parse
from .effects import NO_FLAGS
from .emitting import Writer, short_jumps
from .flags import keep_what_was_kept
from .instructions import do_swaps, jump_target, translate_instruction
from .refusal import Refusal


def labels_only_jumped_to(body):
    """The labels that only jumps name: no data, call or other operand can
    take the processor there, so the jumps and the line before are all the
    ways in. (A debugger's tables name places in the code too, but nothing
    jumps to where they point.)"""
    named_elsewhere, section = set(), ".text"
    for entry in body:
        if entry.kind == "label" or jump_target(entry) is not None:
            continue
        words = entry.text.replace(",", " ").split()
        if words[0] == ".section":
            section = words[1].strip('"')  # quoted, where a name in it has a $
        elif words[0] in (".text", ".data", ".bss"):
            section = words[0]
        elif not section.startswith(".debug_"):
            named_elsewhere.update(re.findall(SYMBOL, f"{entry.text} {entry.arguments}"))
    return {entry.text for entry in body if entry.kind == "label"} - named_elsewhere


def translate_pass(body, only_jumped_to, arriving):
    """One translation, with the flags each label's jumps bring as the last
    pass found them: gives the writer and the first refusal, if any."""
    w = Writer(arriving)
    w.only_fallen_into = only_jumped_to - {jump_target(entry) for entry in body}
    w.lines.append("\t.code16")
    first_refusal = None
    registers.LOCATIONS.clear()
    registers.LOCATIONS.update(registers.CANONICAL)
    loop_exit = None  # the last line of a loop with a map of its own, and the maps to go back by
    for index, entry in enumerate(body):
        try:
            if entry.kind == "label" and entry.text not in w.only_fallen_into:
                # Another way in may come here: no SWPB is put off past it.
                do_swaps(w, sorted(w.swaps_put_off))
                w.swaps_put_off.clear()
            if entry.kind == "label" and entry.text in registers.FUNCTIONS:
                registers.LOCATIONS.clear()
                registers.LOCATIONS.update(registers.register_map(body, index))
                w.label(entry.text, entry.text in only_jumped_to)
                registers.say_map(w, registers.LOCATIONS)
            elif entry.kind == "label":
                loop_exit = enter_loop(w, body, index, only_jumped_to) or loop_exit
            elif entry.kind == "directive":
                name = entry.text.split()[0]
                if name in DROPPED:
                    continue
                if name not in PASSED:
                    raise Refusal(f"a directive it does not know: {name}")
                w.lines.append("\t" + entry.text)
            else:
                w.flags_written = NO_FLAGS
                translate_instruction(w, body, index)
                keep_what_was_kept(w, entry)
                w.falls_through = entry.base not in ("jmp", "br", "ret", "reti")
                if loop_exit is not None and index == loop_exit[0]:
                    leave_loop(w, *loop_exit)
                    loop_exit = None
        except Refusal as refusal:
            if first_refusal is None:
                first_refusal = Refusal(f"line {entry.number}: {entry.text} {entry.arguments}: {refusal}")
            w.forget_flags()
    do_swaps(w, sorted(w.swaps_put_off))  # code that runs off its end
    return w, first_refusal


def enter_loop(w, body, index, only_jumped_to):
    """The label, with the loop's own map where it starts a loop that gains
    by one: its places taken before the label, and said after it. Gives
    what leave_loop needs at the loop's end, or None."""
    label = body[index].text
    end = loop_maps.loop_end(w, body, index, only_jumped_to)
    places = loop_maps.function_places()
    loop = loop_maps.loop_places(places, *loop_maps.uses_in(body, index + 1, end + 1)) if end is not None else None
    if loop is None:
        w.label(label, label in only_jumped_to)
        return None
    for line in loop_maps.exchanges(places, loop):
        w.emit(line)
    w.label(label, True)
    loop_maps.say_loop_map(w, places, loop)
    kept = dict(registers.LOCATIONS)
    registers.LOCATIONS.update(loop)
    return end, kept, places, loop


def leave_loop(w, end, kept, places, loop):
    """After the loop's jump back: the function's places again."""
    del end
    for line in loop_maps.exchanges(loop, places):
        w.emit(line)
    registers.LOCATIONS.clear()
    registers.LOCATIONS.update(kept)


# What a label's flags can be known as changes a few times at most (the
# carry's meaning, Z and N, V), and a change reaches one label further each
# pass: passes enough for every label's flags to settle, however long a
# chain of labels is.
CHANGES_AT_A_LABEL = 4


def translate(lines):
    """The translation, once the flags the jumps bring to each label are the
    same as the pass before assumed them: then every label's flags are what
    every way into it agrees on."""
    body = parse(lines)
    registers.FUNCTIONS.clear()
    registers.FUNCTIONS.update(m.group(1) for entry in body if entry.kind == "directive"
                     and (m := re.fullmatch(rf"\.type\s+({SYMBOL})\s*,\s*@function", entry.text)))
    only_jumped_to = labels_only_jumped_to(body)
    arriving = {}
    labels = sum(1 for entry in body if entry.kind == "label")
    for _ in range(CHANGES_AT_A_LABEL * (labels + 1) + 1):
        w, refusal = translate_pass(body, only_jumped_to, arriving)
        if w.jumped == arriving:
            if refusal:
                raise refusal
            return "\n".join(short_jumps(w.lines)) + "\n"
        arriving = w.jumped
    raise Refusal("the flags at its labels did not settle")
