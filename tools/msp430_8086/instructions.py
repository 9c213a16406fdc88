"""Each MSP430 instruction as the 8086 instructions that do the same."""
import re

from .assembly import EMULATED, STATUS, SYMBOL, TWO_OPERANDS, split_operands
from .argument_places import inline_body, take_argument_in_place
from .effects import INVERSE
from .flag_idioms import (drop_compare_of_an_addition, drop_test_of_a_result, next_instruction,
                          translate_carry_as_number)
from .flags import CARRY_CONDITIONS, CONDITIONS, FLAGS, KEEPS, carry_jump, flags_live_after
from .inline_helpers import INLINE_HELPERS
from .operands import Operand
from .refusal import Refusal
from .registers import HIGH_BYTE, LOW_BYTE, home, in_register
from .swaps import put_off_swap, swaps_due


EIGHT = {"mov": "mov", "add": "add", "addc": "adc", "sub": "sub", "subc": "sbb", "cmp": "cmp",
         "and": "and", "xor": "xor", "bit": "test", "bis": "or", "bic": "and"}


def jump_target(entry):
    """The label a jump goes to, or None: JMP and the conditional jumps, and
    BR of a label's address, clang's far way to it."""
    if entry.kind != "insn":
        return None
    if entry.base == "jmp" or entry.base in CONDITIONS or entry.base in CARRY_CONDITIONS:
        return entry.arguments
    if entry.base == "br" and re.fullmatch(rf"#{SYMBOL}", entry.arguments):
        return entry.arguments[1:]
    return None


def translate_two(w, op, byte, src, dst, flags_live):
    size = "b" if byte else "w"
    accumulator = "%al" if byte else "%ax"
    if dst.kind == "imm":
        raise Refusal("an immediate destination")
    if dst.kind == "increment":
        raise Refusal("a post-increment destination")
    if dst.kind == "reg" and dst.reg == STATUS:
        raise Refusal("a write of the status register")
    if src.kind == "increment" and dst.kind in ("index", "reg") and dst.reg == src.reg:
        raise Refusal("a destination in or through the register the source steps")
    if dst.kind == "reg" and dst.reg == "r1" and (byte or op not in ("add", "sub", "mov")):
        raise Refusal("this change of the stack pointer")

    # An instruction that takes the carry in: CF must hold what the 8086's
    # ADC (the carry) or SBB (the borrow) wants.
    complement = False
    if op in ("addc", "subc"):
        if w.carry not in ("carry", "borrow"):
            raise Refusal(f"{op} after a carry whose meaning is not known here")
        complement = (w.carry == "borrow") != (op == "subc")

    # The 8086 takes a memory source straight into a register destination
    # (BIC's source is inverted first, in AX).
    into_register = dst.kind == "reg" and op != "bic" and (
        home(dst.reg) in LOW_BYTE if byte else in_register(dst.reg))
    s = w.source(src, byte, memory_ok=into_register)
    if op == "bic":
        # dst &= ~src; NOT moves no flag.
        if s.startswith("$"):
            s = f"$~({s[1:]})"
        else:
            if s != accumulator:
                w.emit(f"mov{size} {s}, {accumulator}")
            w.emit(f"not{size} {accumulator}")
            s = accumulator
    # A memory destination's address first: PUSHF moves the stack pointer
    # that a stack slot's address is taken from.
    place = w.address(dst) if dst.kind != "reg" else None
    _, after = FLAGS[op]
    # BIC and BIS keep the flags on MSP430, but the 8086's AND and OR write
    # them: they are kept around those where a later instruction reads them.
    keeps_flags = after == KEEPS and op != "mov"
    if keeps_flags and flags_live:
        w.emit("pushfw")
    if complement:
        w.emit("cmc")
    eight = EIGHT[op]
    writes = op not in ("cmp", "bit")

    target = place if place is not None else home(dst.reg)
    if not byte and op == "mov" and s == "$0" and not flags_live:
        # A byte shorter than MOV $0, where nothing reads the flags they
        # write: XOR of a register with itself (faster on an 8088 too), and
        # AND of memory with 0, whose 0 is a byte the 8086 widens.
        w.emit(f"xorw {target}, {target}" if target.startswith("%") else f"andw $0, {target}")
    elif place is not None:
        w.emit(f"{eight}{size} {s}, {place}")
    elif not byte:
        w.emit(f"{eight}w {s}, {home(dst.reg)}")
    elif op == "mov" and re.fullmatch(r"\$-?\d+", s):
        # MOV.B of a number to a register clears its upper byte: a word
        # move of the number's low byte, which moves no flag either.
        w.emit(f"movw $(({s[1:]}) & 0xFF), {home(dst.reg)}")
    elif op == "mov" and s.startswith("$"):
        # Of a symbol's address, whose low byte the assembler cannot take
        # alone: the word, and its upper byte cleared, through AX.
        w.emit(f"movw {s}, %ax")
        w.emit("movb $0, %ah")
        w.emit(f"movw %ax, {home(dst.reg)}")
    else:
        # A byte operation on an MSP430 register clears its upper byte, and
        # MOV $0 to the upper byte moves no flag.
        where = home(dst.reg)
        if where in LOW_BYTE:
            low = LOW_BYTE[where]
            if not (op == "mov" and s == low):  # MOV.B of a register to itself clears its upper byte alone
                w.emit(f"{eight}b {s}, {low}")
            if writes:
                w.emit(f"movb $0, {HIGH_BYTE[low]}")
        else:
            if op == "mov":
                if s != "%al":
                    w.emit(f"movb {s}, %al")
            else:
                if s == "%al":
                    w.emit("movb %al, %bl")
                    s = "%bl"
                w.emit(f"movw {where}, %ax")
                w.emit(f"{eight}b {s}, %al")
            if writes:
                w.emit("movb $0, %ah")
                w.emit(f"movw %ax, {where}")
    w.finish_source()
    if keeps_flags and flags_live:
        w.emit("popfw")
    if after != KEEPS:
        w.flags(*after)
    elif keeps_flags and not flags_live:
        w.forget_flags()  # changed, and read by nothing


def translate_one(w, op, byte, operand):
    size = "b" if byte else "w"
    if op == "push":
        if byte:
            raise Refusal("push.b")
        if operand.kind == "imm":
            w.emit(f"movw ${operand.value}, %ax")
            w.emit("pushw %ax")
        elif operand.kind == "reg" and operand.reg not in (STATUS, "r1"):
            # (The 8086 pushes SP as it is after the push, later processors
            # as it was before: the stack pointer is never pushed.)
            w.emit(f"pushw {home(operand.reg)}")
        elif operand.kind in ("index", "abs"):
            w.emit(f"pushw {w.address(operand)}")
        else:
            raise Refusal("this push")
        return
    if op == "pop":
        if operand.kind == "reg" and operand.reg not in (STATUS, "r1"):
            w.emit(f"popw {home(operand.reg)}")
        elif operand.kind == "abs" or (operand.kind == "index" and operand.reg != "r1"):
            w.emit(f"popw {w.address(operand)}")
        else:
            raise Refusal("this pop")
        return
    if op == "call" and operand.kind == "imm" and operand.value in INLINE_HELPERS:
        # To the validator, the body between the two lines is a call of
        # the helper, proven apart to the helper's contract, from where
        # the marker says its arguments are.
        # (Whole, from nothing known: what AX held before is not used.)
        if w.argument_number is not None:
            w.emit(f"movw ${w.argument_number}, %ax")
        marker, lines = inline_body(w, operand.value)
        w.argument_places, w.argument_number = {}, None
        w.lines.append(f"\t{marker}")
        w.holds.forget()
        for line in lines:
            w.emit(line)
        w.lines.append("\t# inline: end")
        w.forget_flags()
        w.holds.forget()
        return
    if op in ("call", "br"):
        jump = "callw" if op == "call" else "jmp"
        if operand.kind == "imm":
            w.emit(f"{jump} {operand.value}")
        elif operand.kind == "reg" and operand.reg not in (STATUS, "r1"):
            w.emit(f"{jump} *{home(operand.reg)}")
        elif operand.kind in ("index", "abs"):
            w.emit(f"{jump} *{w.address(operand)}")
        else:
            raise Refusal(f"this {op}")
        w.forget_flags()
        return
    # RRA, RRC, SWPB and SXT work in place, on a register or in memory.
    if operand.kind not in ("reg", "index", "abs") or (operand.kind == "reg" and operand.reg in ("r1", STATUS)):
        raise Refusal(f"{op} of {operand.text}")
    if op in ("swpb", "sxt") and byte:
        raise Refusal(f"{op}.b")
    in_register = operand.kind == "reg"
    place = home(operand.reg) if in_register else w.address(operand)
    if op == "swpb":
        if place in LOW_BYTE:
            w.emit(f"xchgb {HIGH_BYTE[LOW_BYTE[place]]}, {LOW_BYTE[place]}")
            return
        w.emit(f"movw {place}, %ax")
        w.emit("xchgb %ah, %al")
        w.emit(f"movw %ax, {place}")
        return
    if op == "sxt":
        w.emit(f"movw {place}, %ax")
        w.emit("cbw")
        w.emit(f"movw %ax, {place}")
        w.emit("testw %ax, %ax")  # MSP430's SXT sets N and Z, and C to not Z
        w.flags(*FLAGS["sxt"][1])
        return
    if op == "rrc" and w.carry != "carry":
        raise Refusal("rrc after a carry whose meaning is not known here")
    instruction = "sar" if op == "rra" else "rcr"
    if byte and in_register:
        w.emit(f"movw {place}, %ax")
        w.emit(f"{instruction}b $1, %al")
        w.emit("movb $0, %ah")
        w.emit(f"movw %ax, {place}")
    else:
        w.emit(f"{instruction}{size} $1, {place}")
    w.flags(*FLAGS[op][1])


def byte_store(entry):
    """A MOV.B of a register to a constant offset from another: the source
    register, the base, the offset; or None."""
    if entry.mnemonic != "mov.b":
        return None
    operands = split_operands(entry.arguments)
    if len(operands) != 2:
        return None
    source, destination = Operand(operands[0]), Operand(operands[1])
    if (source.kind != "reg" or source.reg in (STATUS, "r1") or destination.kind != "index"
            or destination.reg in (STATUS, "r1", source.reg) or not re.fullmatch(r"-?\d+", destination.value)):
        return None
    return source.reg, destination.reg, int(destination.value)


def translate_bytes_as_word(w, body, index):
    """MOV.B of a register to k(base), and later, after a SWPB of it, MOV.B
    of it to k+1(base): both its bytes, as one word move at the first (the
    8086 moves a word to any address). Between them only other byte moves
    of registers to that base, none to k or k+1, and SWPBs of registers
    but the base: nothing reads memory, or changes the register or the
    base. The SWPB stays, so that the register is as MSP430 leaves it.
    Whether it did."""
    first = byte_store(body[index])
    if first is None:
        return False
    register, base, offset = first
    swapped = False
    at = index
    while True:
        at = next_instruction(w, body, at)
        if at is None:
            return False
        entry = body[at]
        if entry.mnemonic == "swpb":
            swapped_register = Operand(entry.arguments)
            if swapped_register.kind != "reg" or swapped_register.reg in (base, STATUS, "r1"):
                return False
            if swapped_register.reg == register:
                if swapped:
                    return False
                swapped = True
            continue
        store = byte_store(entry)
        if store is None or store[1] != base:
            return False
        if store[2] == offset + 1 and store[0] == register and swapped:
            break
        if store[2] in (offset, offset + 1):
            return False
    source, destination = split_operands(body[index].arguments)
    translate_two(w, "mov", False, Operand(source), Operand(destination), flags_live_after(body, index))
    w.fused.add(at)
    return True


def do_swaps(w, registers):
    """The SWPBs put off of these registers, done."""
    for reg in registers:
        translate_one(w, "swpb", False, Operand(reg))


def translate_instruction(w, body, index):
    entry = body[index]
    if index in w.fused:
        return
    do_swaps(w, swaps_due(w, body, index, jump_target(entry)))
    if (put_off_swap(w, body, index) or take_argument_in_place(w, body, index)
            or translate_carry_as_number(w, body, index) or translate_bytes_as_word(w, body, index)
            or drop_compare_of_an_addition(w, body, index) or drop_test_of_a_result(w, body, index)):
        return
    byte = entry.mnemonic.endswith(".b")
    base = entry.base
    target = jump_target(entry)
    if target is not None and base == "br":
        base = "jmp"
    ops = [] if target is not None else [Operand(a) for a in split_operands(entry.arguments)]
    if target is not None and not re.fullmatch(SYMBOL, target):
        raise Refusal("a jump to something other than a label")
    if base in EMULATED:
        real, immediate = EMULATED[base]
        ops = [Operand(immediate)] + ops
        base = real
    if base in ("rla", "rlc"):
        ops = ops + ops
        base = "add" if base == "rla" else "addc"

    if base in TWO_OPERANDS:
        if len(ops) != 2:
            raise Refusal(f"{entry.mnemonic} needs two operands")
        translate_two(w, base, byte, ops[0], ops[1], flags_live_after(body, index))
    elif base == "jmp":
        w.emit(f"jmp {target}")
        w.jump_to(target)
    elif base in CONDITIONS or base in CARRY_CONDITIONS:
        if base in CONDITIONS:
            jump, needs_overflow = CONDITIONS[base]
            if not w.zero_sign or (needs_overflow and not w.overflow):
                raise Refusal(f"{base} after an instruction whose flags differ on the 8086")
        else:
            jump = carry_jump(w.carry, CARRY_CONDITIONS[base])
        # The 8086's conditional jumps reach only 128 bytes: a short jump
        # over a near one reaches anywhere.
        skip = w.new_label()
        w.emit(f"{INVERSE[jump]} {skip}")
        w.emit(f"jmp {entry.arguments}")
        w.lines.append(f"{skip}:")
        w.jump_to(entry.arguments)
    elif base == "ret" and not ops:
        w.emit("retw")
    elif base == "nop" and not ops:
        w.emit("nop")
    elif base in ("clrc", "setc") and not ops:
        w.emit("clc" if base == "clrc" else "stc")
        w.carry = "carry"
    elif base in ("push", "pop", "call", "br", "rra", "rrc", "swpb", "sxt"):
        if len(ops) != 1:
            raise Refusal(f"{entry.mnemonic} needs one operand")
        translate_one(w, base, byte, ops[0])
    else:
        raise Refusal(f"an instruction it does not know: {entry.mnemonic}")
