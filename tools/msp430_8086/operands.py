"""Operand lowering: an MSP430 operand as the 8086 operand that means the
same, with what must be loaded first."""
import re

from .assembly import EXPRESSION, STATUS
from .refusal import Refusal
from .registers import LOW_BYTE, MEMORY_HOMED, REAL, addressing, home, in_register


class Operand:
    """One MSP430 operand: kind is reg, imm, abs, index or increment."""

    def __init__(self, text):
        text = text.strip()
        self.text = text
        self.value = "0"
        if re.fullmatch(r"r\d+|sp", text):
            self.kind, self.reg = "reg", "r1" if text == "sp" else text
        elif text.startswith("#"):
            self.kind, self.value = "imm", text[1:]
        elif text.startswith("&"):
            self.kind, self.value = "abs", text[1:]
        elif m := re.fullmatch(r"@(r\d+)\+", text):
            self.kind, self.reg = "increment", m.group(1)
        elif m := re.fullmatch(r"@(r\d+)", text):
            self.kind, self.reg = "index", m.group(1)
        elif m := re.fullmatch(rf"({EXPRESSION})\((r\d+)\)", text):
            self.kind, self.value, self.reg = "index", m.group(1), m.group(2)
        else:
            raise Refusal(f"an operand it does not know: {text}")
        if self.kind == "reg" and self.reg == STATUS:
            return
        if self.kind in ("reg", "index", "increment") and not (
                self.reg == "r1" or self.reg in REAL or self.reg in MEMORY_HOMED):
            raise Refusal(f"a register it does not carry: {text}")
        if self.kind == "increment" and self.reg == "r1":
            raise Refusal("a post-increment of the stack pointer outside pop and ret")


class Lowering:
    """The lowering of operands, as the writer's own: it emits what an
    operand needs loaded first."""

    def address(self, op):
        """An 8086 memory operand for an MSP430 memory operand, with BX or BP
        set first where the 8086 cannot use the base register as one."""
        if op.kind == "abs":
            return op.value
        displacement = "" if op.value == "0" else op.value
        if addressing(op.reg):
            return f"{displacement}({home(op.reg)})"
        # The stack pointer and the others through BX: in a .COM program the
        # stack segment is the data segment. BX may hold it still.
        if self.holds.bx != home(op.reg):
            self.emit(f"movw {home(op.reg)}, %bx")
            self.holds.bx = home(op.reg)
        return f"{displacement}(%bx)"

    def step(self, op, size):
        """The post-increment of @rN+, with LEA, which moves no flag."""
        if addressing(op.reg):
            self.emit(f"leaw {size}({home(op.reg)}), {home(op.reg)}")
        else:
            if self.holds.bx != home(op.reg):
                self.emit(f"movw {home(op.reg)}, %bx")
            self.emit(f"leaw {size}(%bx), %bx")
            self.emit(f"movw %bx, {home(op.reg)}")
            self.holds.bx = home(op.reg)

    def status_word(self):
        """MSP430's status register as a value in AX (C, Z, N and V), built
        from the 8086's flags by a routine that leaves them as they are."""
        if self.carry is None or not self.zero_sign or not self.overflow:
            raise Refusal("a read of the status register whose flags are not known here")
        self.emit(f"callw dieroll_status_{self.carry}")

    def source(self, op, byte, memory_ok=False):
        """The source as an 8086 operand: an immediate, a register, the
        value loaded into AX or AL, or (memory_ok: the destination is an
        8086 register) the memory it is in, whose post-increment
        finish_source() then does."""
        if op.kind == "imm":
            return f"${op.value}"
        if op.kind == "reg":
            if op.reg == STATUS:
                self.status_word()
                return "%al" if byte else "%ax"
            if op.reg == "r1" and byte:
                raise Refusal("a byte of the stack pointer")
            where = home(op.reg)
            if byte:
                if where in LOW_BYTE:
                    return LOW_BYTE[where]
                if memory_ok and not in_register(op.reg):
                    return where  # the low byte comes first in memory
                self.emit(f"movw {where}, %ax")
                return "%al"
            if in_register(op.reg) or memory_ok:
                return where
            self.emit(f"movw {where}, %ax")
            return "%ax"
        place = self.address(op)
        if memory_ok:
            if op.kind == "increment":
                self.pending_step = (op, 1 if byte else 2)
            return place
        accumulator = "%al" if byte else "%ax"
        self.emit(f"mov{'b' if byte else 'w'} {place}, {accumulator}")
        if op.kind == "increment":
            self.step(op, 1 if byte else 2)
        return accumulator

    def finish_source(self):
        """The post-increment of a source used where it is in memory, after
        the instruction that used it."""
        if self.pending_step:
            self.step(*self.pending_step)
            self.pending_step = None
