"""clang's ways with the flags that the 8086 does in fewer instructions: a
carry taken as a number, a compare that only repeats an addition's carry,
and a test of what the instruction before has just set the flags by."""
from .assembly import EMULATED, STATUS, real_instruction, split_operands
from .flags import CONDITIONS, FLAGS, KEEPS, flags_live_after, reads_status
from .operands import Operand
from .refusal import Refusal
from .registers import home, in_register


def next_instruction(w, body, index):
    """The index of the instruction after body[index], past directives and
    labels that only the line before leads to (a line-table entry between
    two instructions leaves them together), or None where another label or
    the end comes first."""
    for later in range(index + 1, len(body)):
        if body[later].kind == "label" and body[later].text not in w.only_fallen_into:
            return None
        if body[later].kind == "insn":
            return later
    return None


def previous_instruction(w, body, index):
    """The index of the instruction before body[index] that always runs just
    before it, as next_instruction finds it the other way; or None."""
    for earlier in range(index - 1, -1, -1):
        if body[earlier].kind == "label" and body[earlier].text not in w.only_fallen_into:
            return None
        if body[earlier].kind == "insn":
            return earlier
    return None


def word_operands(entry):
    """A word instruction's operands as MSP430 has them, its emulated form's
    constant first: (real instruction, operands), or None for a byte one
    or one with other operands than registers, constants and memory."""
    if entry.kind != "insn" or entry.mnemonic.endswith(".b"):
        return None
    try:
        operands = [Operand(text) for text in split_operands(entry.arguments)]
    except Refusal:
        return None  # a jump's label, or what its own translation refuses
    if entry.base in EMULATED:
        real, immediate = EMULATED[entry.base]
        return real, [Operand(immediate)] + operands
    return entry.base, operands


def is_register(operand, reg=None):
    return operand.kind == "reg" and operand.reg not in (STATUS, "r1") and (reg is None or operand.reg == reg)


# clang's way to a carry as a number: MOV #1 to a word, then BIC of the
# status register from it leaves 1 where C is clear, with the flags as they
# were. The 8086 takes its CF into the word itself, rather than build
# MSP430's status word: the borrow of a compare as it is (CF is the inverse
# of C there), the carry of an addition the other way round.
CARRY_AS_NUMBER = {"borrow": ("$0", "adcw"), "carry": ("$1", "sbbw")}


def carry_as_number_at(w, body, index):
    """Where body[index] is MOV #1, X and BIC r2, X follows: the index of
    the BIC and X; or None."""
    entry = body[index]
    later = next_instruction(w, body, index)
    if entry.mnemonic != "mov" or later is None:
        return None
    following = body[later]
    source, _, target = entry.arguments.partition(",")
    if (source.strip() != "#1" or following.mnemonic != "bic"
            or [text.strip() for text in following.arguments.split(",")] != [STATUS, target.strip()]):
        return None
    operand = Operand(target)
    if operand.kind == "reg" and operand.reg in (STATUS, "r1") or operand.kind in ("imm", "increment"):
        return None
    return later, operand


def translate_carry_as_number(w, body, index):
    """MOV #1, X and BIC r2, X as one; and where ADD of a register Y to X
    follows and reads no flag but the carry, the three as MOV Y, X and
    ADC $0, X: whether it did."""
    found = carry_as_number_at(w, body, index)
    if found is None or w.carry not in CARRY_AS_NUMBER:
        return False
    later, operand = found
    if translate_carry_added(w, body, later, operand):
        return True
    start, take_carry = CARRY_AS_NUMBER[w.carry]
    place = home(operand.reg) if operand.kind == "reg" else w.address(operand)
    flags_live = flags_live_after(body, later)
    if flags_live:
        w.emit("pushfw")
    w.emit(f"movw {start}, {place}")
    w.emit(f"{take_carry} $0, {place}")
    if flags_live:
        w.emit("popfw")
    else:
        w.forget_flags()  # changed, and read by nothing
    w.fused.add(later)
    return True


def translate_carry_added(w, body, bic, number):
    """The carry as a number in a register, then ADD Y, that register: the
    register is Y plus the carry, which the 8086's ADC works out with CF
    as the borrow (where it is the carry, the number is its inverse). Its
    flags are ADD's, but they are left unknown: only where nothing reads
    them. Whether it did."""
    add = next_instruction(w, body, bic)
    if w.carry != "borrow" or add is None or not is_register(number):
        return False
    operands = word_operands(body[add])
    if operands is None or operands[0] != "add" or len(operands[1]) != 2 or body[add].base != "add":
        return False
    addend, target = operands[1]
    if not is_register(target, number.reg) or addend.kind == "increment" or (
            addend.kind != "imm" and getattr(addend, "reg", None) == number.reg) or flags_live_after(body, add):
        return False
    # MOV moves no flag: CF is the borrow still at the ADC.
    w.emit(f"movw {w.source(addend, False, memory_ok=in_register(number.reg))}, {home(number.reg)}")
    w.emit(f"adcw $0, {home(number.reg)}")
    w.forget_flags()
    w.fused.update((bic, add))
    return True


def only_carry_read_after(w, body, index):
    """Whether what reads the flags body[index] leaves, before all of them
    are written again, reads the carry alone: a carry taken as a number,
    or ADDC or SUBC; and no label or jump comes first."""
    at = index
    while True:
        at = next_instruction(w, body, at)
        if at is None:
            return False
        entry = body[at]
        found = carry_as_number_at(w, body, at)
        if found is not None:
            at = found[0]
            continue
        reads, after = FLAGS.get(real_instruction(entry.base), (True, KEEPS))
        if real_instruction(entry.base) in ("addc", "subc") and not reads_status(entry):
            return True  # it writes every flag
        if reads or reads_status(entry):
            return False
        if after != KEEPS:
            return isinstance(after, tuple)


def adds_to_the_compared(w, body, add, first, second):
    """Whether body[add] makes register `second` the register `first` plus
    something: ADD first, second; or MOV first, second and then ADD X,
    second, X not second."""
    added = word_operands(body[add])
    if added is None or added[0] != "add" or not is_register(added[1][1], second):
        return False
    addend = added[1][0]
    if is_register(addend, first):
        return True
    move = previous_instruction(w, body, add)
    moved = word_operands(body[move]) if move is not None else None
    return (moved is not None and moved[0] == "mov" and is_register(moved[1][0], first)
            and is_register(moved[1][1], second) and getattr(addend, "reg", None) != second)


def drop_compare_of_an_addition(w, body, index):
    """CMP A, B just after B = A + X: it borrows where the addition carried,
    so CF, which holds that carry, is the compare's borrow. Z, N and V are
    not its own: only where nothing but the carry is read after it.
    Whether it did."""
    operands = word_operands(body[index])
    if operands is None or operands[0] != "cmp" or body[index].base != "cmp" or w.carry != "carry":
        return False
    first, second = operands[1]
    add = previous_instruction(w, body, index)
    if (not (is_register(first) and is_register(second)) or first.reg == second.reg or add is None
            or not adds_to_the_compared(w, body, add, first.reg, second.reg)
            or not only_carry_read_after(w, body, index)):
        return False
    w.flags("borrow", False, False)
    return True


def sets_zero_and_sign_of(entry, reg):
    """Whether the word instruction writes register `reg` and sets Z and N
    by what it writes there."""
    written = word_operands(entry)
    if written is None or not written[1] or written[0] in ("cmp", "bit"):
        return False
    after = FLAGS.get(written[0], (False, KEEPS))[1]
    return is_register(written[1][-1], reg) and isinstance(after, tuple) and after[1]


def drop_test_of_a_result(w, body, index):
    """TST of a register that the instruction before wrote, with ZF and SF
    set by it (the flags the tracking knows): where Z or N alone is read,
    by the jump after it, and nothing reads the flags on either way from
    there. TST leaves C set and V clear, which the 8086's flags are not.
    Whether it did."""
    operands = word_operands(body[index])
    if operands is None or body[index].base != "tst" or not w.zero_sign or not is_register(operands[1][1]):
        return False
    before = previous_instruction(w, body, index)
    if before is None or not sets_zero_and_sign_of(body[before], operands[1][1].reg):
        return False
    jump = next_instruction(w, body, index)
    if jump is None or body[jump].base not in CONDITIONS or CONDITIONS[body[jump].base][1]:
        return False
    target = next((at for at, entry in enumerate(body) if entry.kind == "label"
                   and entry.text == body[jump].arguments), None)
    if target is None or flags_live_after(body, jump) or flags_live_after(body, target):
        return False
    w.flags(None, True, False)
    return True
