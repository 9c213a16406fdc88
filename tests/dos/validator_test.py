#!/usr/bin/env python3
"""The translation validator against the translator's own faults: each
fault below is put into the translator as it runs, a function where the
fault shows is translated, and the validator must refuse the result with
the message named, where the sound translator's result of the same
function is proven (or, for the last, refused by the translator itself).
And code that breaks what the validator assumes is refused.

usage: validator_test.py <tools/msp430-to-8086> <tools/validate-8086> <python with z3>
"""
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no cache of the modules beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tool_module  # noqa: E402


def byte_write_keeps_bx(t):
    """A write of CL or DL does not end BX's hold on CX or DX."""
    t.effects.WHOLE_REGISTER = {}


def clear_by_xor(t):
    """CLR of a register as XOR, which writes the flags, and the 8086 table
    wrong about XOR too (with the table right, the translator itself
    forgets the flags, and refuses the jump: see below)."""
    clear_by_xor_alone(t)
    t.effects.X86_EFFECTS["xorw"] = (t.effects.DESTINATION, False, t.effects.NO_FLAGS)


def clear_by_xor_alone(t):
    """CLR of a register as XOR, which writes the flags."""
    translate_two = t.instructions.translate_two

    def wrong(w, op, byte, src, dst, flags_live):
        if op == "mov" and not byte and src.kind == "imm" and src.value == "0" and dst.kind == "reg" \
                and dst.reg in t.registers.REAL:
            w.emit(f"xorw {t.registers.home(dst.reg)}, {t.registers.home(dst.reg)}")
            return
        translate_two(w, op, byte, src, dst, flags_live)
    t.instructions.translate_two = wrong


def bx_across_labels(t):
    """BX's hold kept at a label, as if the line before were its one way in."""
    label = t.emitting.Writer.label

    def wrong(self, name, only_jumped_to):
        self.only_fallen_into = self.only_fallen_into | {name}
        label(self, name, only_jumped_to)
    t.emitting.Writer.label = wrong


def map_not_said(t):
    """A function's own map followed, but not said where its label is."""
    t.registers.say_map = lambda w, locations: None


def map_not_a_reordering(t):
    """The busiest register put in BP, and r9 left there too."""
    register_map = t.registers.register_map

    def wrong(body, start):
        locations = register_map(body, start)
        return {**locations, "r9": "%bp"} if locations != t.registers.CANONICAL else locations
    t.registers.register_map = wrong


def map_with_a_wide_helper(t):
    """A map of its own kept in a function that passes r8 to r11 to a helper."""
    t.registers.HELPERS_OF_R8_TO_R11 = set()


def carry_turned_round(t):
    """The carry as a number taken the wrong way round."""
    t.flag_idioms.CARRY_AS_NUMBER = {"carry": ("$0", "adcw"), "borrow": ("$1", "sbbw")}


def carry_added_as_either(t):
    """The carry as a number added by ADC where CF is the carry, not the
    borrow: the number is its inverse there."""
    added = t.flag_idioms.translate_carry_added

    def wrong(w, body, bic, number):
        meaning, w.carry = w.carry, "borrow"
        if added(w, body, bic, number):
            return True
        w.carry = meaning
        return False
    t.flag_idioms.translate_carry_added = wrong


def loop_map_not_said(t):
    """A loop's own map followed, but not said where its label is."""
    t.loop_maps.say_loop_map = lambda w, places, loop: None


def loop_left_without_its_places_back(t):
    """The function's places taken up again after a loop, but not the
    registers moved back to them."""
    def wrong(w, end, kept, places, loop):
        t.registers.LOCATIONS.clear()
        t.registers.LOCATIONS.update(kept)
    t.passes.leave_loop = wrong


def compare_dropped_after_any_addition(t):
    """A compare left out after an addition to the compared register of
    something else than the other one."""
    t.flag_idioms.adds_to_the_compared = lambda w, body, add, first, second: True


def test_dropped_after_any_result(t):
    """A test left out after an instruction that wrote another register."""
    t.flag_idioms.sets_zero_and_sign_of = lambda entry, reg: True


def meet_keeps_what_one_way_knows(t):
    """At a label, Z and N kept where only one way in knows them."""
    def wrong(one, other):
        if one is None or other is None:
            return one or other
        return (one[0] if one[0] == other[0] else None, one[1] or other[1], one[2] or other[2])
    t.flags.meet = wrong


def inline_body_changed(helper, old, new):
    def fault(t):
        t.inline_helpers.INLINE_HELPERS[helper] = tuple(
            new if line == old else line for line in t.inline_helpers.INLINE_HELPERS[helper])
    return fault


def product_high_words_crossed(t):
    """The product's cross term of the high words (past 32 bits) in place
    of the second's high word by the first's low."""
    inline_body_changed("__mspabi_mpyl", "movw {r13}, %ax", "movw {r15}, %ax")(t)


def remainder_of_what_dx_held(t):
    """The remainder's dividend with its high word as DX left it: the
    quotient may not fit, and DIV's divide error comes where the divisor
    is not 0."""
    t.inline_helpers.INLINE_HELPERS["__mspabi_remu"] = tuple(
        line for line in t.inline_helpers.INLINE_HELPERS["__mspabi_remu"] if line != "xorw %dx, %dx")


def remainder_through_bp(t):
    """The remainder's divisor moved through BP, which holds a register the
    caller keeps."""
    t.inline_helpers.INLINE_HELPERS["__mspabi_remu"] = ("movw {r13}, %bp",) + tuple(
        line.replace("divw {r13}", "divw %bp") for line in t.inline_helpers.INLINE_HELPERS["__mspabi_remu"])


def argument_taken_past_any_line(t):
    """An inline helper's argument taken from where it was moved from, with
    no look at what the lines before the call read or write."""
    sound = t.argument_places.helper_called_next
    t.argument_places.helper_called_next = lambda w, body, index, register, source: sound(
        w, body, index, None, None)


def argument_taken_from_a_clobbered_place(t):
    """An argument taken from a place the body writes before it reads the
    argument: any number, or DX."""
    t.argument_places.first_into_ax = lambda helper: "r14"
    t.argument_places.CLOBBERED = ()


def bytes_as_word_unswapped(t):
    """A register's two byte moves to k and k+1 as one word move where no
    SWPB comes between them: the second stores the low byte again."""
    sound = t.instructions.translate_bytes_as_word

    def wrong(w, body, index):
        first = t.instructions.byte_store(body[index])
        later = t.instructions.next_instruction(w, body, index)
        if first is not None and later is not None and t.instructions.byte_store(body[later]) == (
                first[0], first[1], first[2] + 1):
            source, destination = t.assembly.split_operands(body[index].arguments)
            t.instructions.translate_two(w, "mov", False, t.operands.Operand(source),
                                         t.operands.Operand(destination), True)
            w.fused.add(later)
            return True
        return sound(w, body, index)
    t.instructions.translate_bytes_as_word = wrong


def bytes_as_word_over_a_store(t):
    """A register's two byte moves as one word move past a byte move of
    another register to the second's place, which the fused move's byte
    would then be under."""
    byte_store = t.instructions.byte_store

    def wrong(entry):
        store = byte_store(entry)
        return store if store is None or entry.arguments.split(",")[0].strip() != "r13" else (
            store[0], store[1], store[2] + 100)
    t.instructions.byte_store = wrong


def swap_put_off_past_a_read(t):
    """A SWPB put off past an instruction that reads the register."""
    t.swaps.names = lambda entry, reg: False


def swap_dropped_at_any_jump(t):
    """A SWPB dropped at a jump, as though the code jumped to wrote every
    register first."""
    t.swaps.overwritten_first = lambda body, start: {f"r{n}" for n in range(4, 16)}


def swap_dropped_where_a_register_is_added_to(t):
    """Any instruction's destination register taken as written whole, an
    addition's too, which reads it first."""
    def wrong(entry):
        instruction = t.assembly.two_operands(entry)
        return instruction[1][1] if instruction and re.fullmatch(r"r\d+", instruction[1][1]) else None
    t.swaps.written_whole = wrong


def function(*lines):
    return ["\t.text", "\t.globl\tf", "\t.type\tf,@function", "f:"] + [f"\t{line}" for line in lines] + [
        "\t.comm\ttab,256,1"]


MOVED_R10 = function("push r10", "mov r12, r10", "call #g", "mov 2(r10), r12", "pop r10", "ret")

# A word's bytes stored one at a time, as clang does to a place that may be
# odd: the low byte of each, then each swapped, then the high bytes.
BYTES_OF_TWO_WORDS = function("mov.b r15, 2(r12)", "mov.b r14, 0(r12)", "swpb r15", "mov.b r15, 3(r12)", "swpb r14",
                              "mov.b r14, 1(r12)", "ret")

STEP_AND_REMAINDER = function("mov #20021, r14", "mov #346, r15", "call #__mspabi_mpyl", "and #32767, r13",
                              "mov r13, r12", "mov &tab, r13", "call #__mspabi_remu", "inc r12", "ret")

# A 32-bit step's carry as clang works it out, by a compare; and a count
# down to 0, tested.
STEP_CARRY = function("mov r12, r14", "inc r14", "cmp r12, r14", "mov #1, r12", "bic r2, r12", "add r13, r12",
                      "mov r14, r13", "ret")
COUNT_DOWN = function(".LBB0_1:", "add #-1, r12", "tst r12", "jne .LBB0_1", "ret")

# A loop that adds a register kept for the caller, in a home, to another
# until a count runs out: in a register of its own within the loop.
SUM_LOOP = function("push r10", "push r8", "mov r12, r10", "mov r13, r8", ".LBB0_1:", "add r8, r10", "add #-1, r14",
                    "tst r14", "jne .LBB0_1", "mov r10, r12", "pop r8", "pop r10", "ret")

# The state's step and a remainder, their arguments moved in from where
# they are kept.
ARGUMENTS_IN_PLACE = function("mov r11, r12", "mov r11, r13", "mov #20021, r14", "mov #346, r15",
                              "call #__mspabi_mpyl", "mov r11, r13", "call #__mspabi_remu", "ret")

# A word's bytes stored a turn, the word's register loaded again first:
# its SWPB once, after the loop.
SWAP_LOOP = function(".LBB0_1:", "mov @r13, r14", "mov.b r14, 0(r12)", "swpb r14", "mov.b r14, 1(r12)", "incd r13",
                     "incd r12", "add #-1, r15", "jne .LBB0_1", "ret")
# A word's bytes stored, then the word's register read again.
STORED = ("mov.b r14, 0(r12)", "swpb r14", "mov.b r14, 1(r12)")

CLEAR_THEN_JUMP = function("cmp r12, r13", "clr r14", "jeq .LBB0_2", "mov #1, r14", ".LBB0_2:", "mov r14, r12",
                           "ret")

# (the fault, the function, a part of the validator's message).
FAULTS = [
    (byte_write_keeps_bx, function("mov.b tab(r14), r13", "add.b #3, r14", "mov.b tab(r14), r12", "add r13, r12",
                                   "ret"), "at the return: r12 in %si differ"),
    (clear_by_xor, CLEAR_THEN_JUMP, "at .LBB0_2: r14 in %cx differ"),
    (bx_across_labels, function("cmp r12, r13", "jeq .LBB0_2", "mov @r11, r12", ".LBB0_2:", "mov 2(r11), r13",
                                "ret"), "BX holds dieroll_r11 differ"),
    # r10, the busiest of those kept for the caller, in BP.
    (map_not_said, MOVED_R10, "r9 in %bp differ"),
    (map_not_a_reordering, MOVED_R10, "not the usual places in another order"),
    (map_with_a_wide_helper, function("push r10", "push r8", "mov r12, r10", "mov @r10, r8", "call #__mspabi_mpyll",
                                      "add r10, r12", "pop r8", "pop r10", "ret"),
     "calls __mspabi_mpyll with a map of its own"),
    (carry_turned_round, function("cmp r12, r13", "mov #1, r14", "bic r2, r14", "mov r14, r12", "ret"),
     "at the return: r12 in %si differ"),
    # The same in a section whose name clang quotes (a lambda's has a $).
    (carry_turned_round, ["\t.section\t\".text.f$1\",\"ax\",@progbits"] + function(
        "cmp r12, r13", "mov #1, r14", "bic r2, r14", "mov r14, r12", "ret")[1:], "at the return: r12 in %si differ"),
    (product_high_words_crossed, STEP_AND_REMAINDER, "__mspabi_mpyl carried inline: __mspabi_mpyl: %di is wrong"),
    (remainder_of_what_dx_held, STEP_AND_REMAINDER, "__mspabi_remu: the divide error is wrong"),
    (remainder_through_bp, STEP_AND_REMAINDER, "__mspabi_remu: %bp kept is wrong"),
    # The register moved from written again before the call; the argument's
    # register read before the call.
    (argument_taken_past_any_line, function("mov r14, r12", "mov #20021, r14", "mov #346, r15",
                                            "call #__mspabi_mpyl", "ret"), "at call 1 of the file: r12 in %cx differ"),
    (argument_taken_past_any_line, function("mov r11, r12", "mov r12, 2(r11)", "mov #20021, r14", "mov #346, r15",
                                            "call #__mspabi_mpyl", "ret"), "at call 1 of the file: memory differ"),
    (argument_taken_from_a_clobbered_place, STEP_AND_REMAINDER, "__mspabi_mpyl carried inline: __mspabi_mpyl:"),
    (argument_taken_from_a_clobbered_place, function("mov r15, r14", "call #__mspabi_mpyl", "ret"),
     "__mspabi_mpyl carried inline: __mspabi_mpyl:"),
    (bytes_as_word_unswapped, function("mov.b r14, 0(r12)", "mov.b r14, 1(r12)", "ret"),
     "at the return: memory differ"),
    (bytes_as_word_over_a_store, function("mov.b r14, 0(r12)", "swpb r14", "mov.b r13, 1(r12)", "mov.b r14, 1(r12)",
                                          "ret"), "at the return: memory differ"),
    (carry_added_as_either, function("add r12, r13", "mov #1, r14", "bic r2, r14", "add r15, r14", "mov r14, r12",
                                     "ret"), "at the return: r12 in %si differ"),
    (compare_dropped_after_any_addition, function("add r14, r13", "cmp r12, r13", "mov #1, r12", "bic r2, r12",
                                                  "add r15, r12", "ret"), "at the return: r12 in %si differ"),
    (test_dropped_after_any_result, function("add #-1, r13", "tst r12", "jne .LBB0_2", "ret", ".LBB0_2:",
                                             "mov #1, r12", "ret"), "at .LBB0_2: N in SF differ"),
    (loop_map_not_said, SUM_LOOP, "at .LBB0_1: r8 in dieroll_r8 differ"),
    (loop_left_without_its_places_back, SUM_LOOP, "at the return: r15 in %dx differ"),
    (swap_put_off_past_a_read, function(*STORED, "mov r14, r13", "ret"), "at the return: r13 in %di differ"),
    (swap_dropped_at_any_jump, function(*STORED, "jmp .LBB0_2", ".LBB0_2:", "mov r14, r13", "ret"),
     "at .LBB0_2: r14 in %cx differ"),
    (swap_dropped_where_a_register_is_added_to, function(*STORED, "jmp .LBB0_2", ".LBB0_2:", "add #1, r14",
                                                         "mov r14, r13", "ret"), "at .LBB0_2: r14 in %cx differ"),
    (meet_keeps_what_one_way_knows, function("cmp r12, r13", "jeq .LBB0_2", "call #g", ".LBB0_2:", "jeq .LBB0_3",
                                             "mov #1, r12", ".LBB0_3:", "ret"), "at .LBB0_2: Z in ZF differ"),
]


# Sound translations edited by hand: (what, the function, the text, what
# it becomes, a part of the validator's message).
EDITED_TRANSLATIONS = [
    # Its caller's r9, say, may be in a home the function's map places
    # nothing in.
    ("a home outside the map", MOVED_R10, "\tretw", "\tmovw %ax, dieroll_r9\n\tretw",
     "names dieroll_r9, where its map places nothing"),
    ("a loop's map of a place not the function's", SUM_LOOP, "r8=%dx", "r8=dieroll_r9",
     "not its function's places in another order"),
    # A table names the loop's label: any code may jump there.
    ("a loop's map where a table leads", SUM_LOOP + ["\t.section\t.rodata", "\t.short\t.LBB0_1"], ".LBB0_1:\n",
     ".LBB0_1:\n\t# map: r8=%dx r15=dieroll_r8\n", "a place reached from anywhere has a map of its own"),
    ("a helper inline for another", STEP_AND_REMAINDER, "# inline: __mspabi_remu", "# inline: __mspabi_mpyl",
     "__mspabi_mpyl inline for line"),
    # The body reads an argument from elsewhere than its marker says.
    ("an argument's place not said", STEP_AND_REMAINDER, "# inline: __mspabi_mpyl r15=%ax", "# inline: __mspabi_mpyl",
     "__mspabi_mpyl carried inline: __mspabi_mpyl: %di is wrong"),
    ("an argument's place in memory not a home", STEP_AND_REMAINDER, "# inline: __mspabi_mpyl r15=%ax",
     "# inline: __mspabi_mpyl r15=tab", "an inline helper's argument it does not take: r15=tab"),
]


# Code that breaks what the validator assumes, which it refuses however it
# is translated: (the function, a part of the message).
BROKEN_ASSUMPTIONS = [
    (function("mov r12, -2(r1)", "ret"), "below the stack pointer"),
    (function("mov 3(r1), r12", "ret"), "a word of the stack at an odd address"),
    (function("mov &dieroll_r4, r12", "ret"), "names a register's home"),
]


def validate(validator, python, folder, msp430, translation):
    source, target = os.path.join(folder, "f.msp430.s"), os.path.join(folder, "f.8086.s")
    with open(source, "w", encoding="utf-8") as out:
        out.write("\n".join(msp430) + "\n")
    with open(target, "w", encoding="utf-8") as out:
        out.write(translation)
    ran = subprocess.run([python, validator, source, target], capture_output=True, text=True, timeout=300)
    return ran.returncode, ran.stdout + ran.stderr


def main():
    translator_path, validator, python = sys.argv[1:4]
    failures = []
    with tempfile.TemporaryDirectory(dir=os.getcwd()) as folder:
        for fault, lines, message in FAULTS:
            name = fault.__name__
            sound = tool_module.load(translator_path, "translator")
            try:
                translation = sound.translate(lines)
                status, said = validate(validator, python, folder, lines, translation)
                if status != 0:
                    failures.append(f"{name}: the sound translation is not proven:\n{said}")
            except sound.Refusal as refusal:
                if fault is not meet_keeps_what_one_way_knows:
                    failures.append(f"{name}: the sound translator refuses it: {refusal}")
            faulty = tool_module.load(translator_path, "translator")
            fault(faulty)
            translation = faulty.translate(lines)
            if translation == (sound.translate(lines) if fault is not meet_keeps_what_one_way_knows else None):
                failures.append(f"{name}: the fault changes nothing here")
                continue
            status, said = validate(validator, python, folder, lines, translation)
            if status == 0 or "not proven" not in said or message not in said:
                failures.append(f"{name}: the validator should refuse with '{message}', and said:\n{said}")
            else:
                print(f"{name}: refused: {said.split(': not proven: ', 1)[1].strip()[:160]}")
        for lines, message in BROKEN_ASSUMPTIONS:
            translation = tool_module.load(translator_path, "translator").translate(lines)
            status, said = validate(validator, python, folder, lines, translation)
            if status == 0 or message not in said:
                failures.append(f"{lines[4:-2]}: the validator should refuse with '{message}', and said:\n{said}")
            else:
                print(f"{lines[4].strip()}: refused: {message}")
        translation = tool_module.load(translator_path, "translator").translate(MOVED_R10)
        if "# map: r9=dieroll_r10 r10=%bp" not in translation:
            failures.append(f"MOVED_R10: r10 is not moved to BP:\n{translation}")
        # Both words' bytes as two word moves, proven.
        translation = tool_module.load(translator_path, "translator").translate(BYTES_OF_TWO_WORDS)
        status, said = validate(validator, python, folder, BYTES_OF_TWO_WORDS, translation)
        if "movw %dx, 2(%si)" not in translation or "movw %cx, (%si)" not in translation or status != 0:
            failures.append(f"BYTES_OF_TWO_WORDS: not as two proven word moves:\n{translation}\n{said}")
        else:
            print("a word's bytes one at a time: two word moves, proven")
        # The step's carry by ADC, with no compare; the count's test left
        # to the decrement; the product's and the remainder's arguments
        # read where they are kept.
        for name, lines, left_out, kept in (("STEP_CARRY", STEP_CARRY, "cmpw", "adcw $0, %si"),
                                             ("COUNT_DOWN", COUNT_DOWN, "cmpw", "jnz .LBB0_1"),
                                             ("ARGUMENTS_IN_PLACE", ARGUMENTS_IN_PLACE, "movw dieroll_r11, %si",
                                              "mpyl r12=dieroll_r11 r13=dieroll_r11 r15=%ax")):
            translation = tool_module.load(translator_path, "translator").translate(lines)
            status, said = validate(validator, python, folder, lines, translation)
            if left_out in translation or kept not in translation or status != 0:
                failures.append(f"{name}: not without {left_out}, proven:\n{translation}\n{said}")
            else:
                print(f"{name}: without {left_out}, proven")
        # The loop's SWPB once, after its last turn.
        translation = tool_module.load(translator_path, "translator").translate(SWAP_LOOP)
        status, said = validate(validator, python, folder, SWAP_LOOP, translation)
        if translation.count("xchgb") != 1 or translation.index("xchgb") < translation.index("jnz .LBB0_1") \
                or status != 0:
            failures.append(f"SWAP_LOOP: not one SWPB after the loop, proven:\n{translation}\n{said}")
        else:
            print("SWAP_LOOP: its SWPB after the loop, proven")
        for what, lines, sound_text, wrong_text, message in EDITED_TRANSLATIONS:
            translation = tool_module.load(translator_path, "translator").translate(lines)
            status, said = validate(validator, python, folder, lines, translation.replace(sound_text, wrong_text))
            if sound_text not in translation or status == 0 or message not in said:
                failures.append(f"{what}: the validator should refuse it with '{message}', and said:\n{said}")
            else:
                print(f"{what}: refused")
        # The run-time's own product, with its high word short of a cross
        # product, against the same contract.
        runtime = os.path.join(os.path.dirname(os.path.abspath(validator)), "..", "src", "dos_start", "runtime_8086.s")
        with open(runtime, encoding="utf-8") as text:
            sound_runtime = text.read()
        faulty_runtime = os.path.join(folder, "runtime_8086.s")
        with open(faulty_runtime, "w", encoding="utf-8") as out:
            out.write(sound_runtime.replace("        addw %ax, %bx\n        movw %si, %ax", "        movw %si, %ax", 1))
        ran = subprocess.run([python, validator, "--runtime", faulty_runtime], capture_output=True, text=True,
                             timeout=300)
        if ran.returncode == 0 or "__mspabi_mpyl: %di is wrong" not in ran.stderr:
            failures.append(f"the run-time's product short of a cross product: should be refused, and said:\n"
                            f"{ran.stdout}{ran.stderr}")
        else:
            print("the run-time's product short of a cross product: refused")
    # With the 8086 table right, the translator refuses the fault itself.
    faulty = tool_module.load(translator_path, "translator")
    clear_by_xor_alone(faulty)
    try:
        faulty.translate(CLEAR_THEN_JUMP)
        failures.append("clear_by_xor_alone: the translator does not see that XOR wrote the flags")
    except faulty.Refusal as refusal:
        print(f"clear_by_xor_alone: refused by the translator: {refusal}")
    for failure in failures:
        print(f"FAILED: {failure}")
    if failures:
        sys.exit(1)
    print(f"all {len(FAULTS)} faults refused by the validator, and one by the translator; and"
          f" {len(BROKEN_ASSUMPTIONS)} breaches of what it assumes")


if __name__ == "__main__":
    main()
