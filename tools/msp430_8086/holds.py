"""The base cache, and AX's: what BX and AX hold between instructions."""
import re

from . import effects


MOVE = re.compile(r"movw (\S+), (\S+)")
# What AX can be known to hold: a register or a register's home, which
# nothing but a write by its name changes (no code names a home).
HOLDABLE = re.compile(r"%ax(?:%[a-ds][ixp]|dieroll_r\d+)|(?:%[a-ds][ixp]|dieroll_r\d+)%ax")


class Holds:
    """What AX and BX hold between the translation's instructions: BX the
    register home (or %sp) whose value it holds as a base, set by the
    operand lowering; AX the register or home whose value it holds after a
    move from or to it, so that a load of it again is left out. Each is
    kept until an instruction writes either side, or a label comes."""

    def __init__(self):
        self.bx = None
        self.ax = None

    def forget(self):
        self.bx = self.ax = None

    def already(self, line):
        """Whether the line loads AX with what it holds already."""
        moved = MOVE.fullmatch(line)
        return bool(moved) and moved.group(2) == "%ax" and moved.group(1) == self.ax

    def after(self, line, written):
        """What each holds after the line, which writes `written`."""
        if self.bx is not None and written & {"%bx", self.bx, effects.EVERYTHING}:
            self.bx = None
        if self.ax is not None and written & {"%ax", self.ax, effects.EVERYTHING}:
            self.ax = None
        moved = MOVE.fullmatch(line)
        if moved and "%ax" in moved.groups() and HOLDABLE.fullmatch(moved.group(1) + moved.group(2)):
            self.ax = moved.group(1) if moved.group(2) == "%ax" else moved.group(2)
