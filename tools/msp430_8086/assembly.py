"""Reading clang's MSP430 assembly: its lines, operands' syntax and the
forms of its emulated instructions."""
import re


STATUS = "r2"
SYMBOL = r"[A-Za-z_.$][A-Za-z0-9_.$]*"
EXPRESSION = rf"(?:{SYMBOL}|-?\d+)(?:[+-]\d+)?"

# Directives passed through unchanged (data is little-endian on both
# processors, 8 bytes a .quad; a line-table entry names the place its
# instruction's translation begins); the address-significance tables are
# for the linker's identical-code folding, which this program does not use.
PASSED = {".text", ".data", ".bss", ".file", ".loc", ".globl", ".p2align", ".type", ".size", ".section", ".local",
          ".comm", ".byte", ".short", ".long", ".quad", ".uleb128", ".sleb128", ".ascii", ".asciz", ".zero", ".ident",
          ".weak", ".hidden", ".set"}
DROPPED = {".addrsig", ".addrsig_sym"}

# The forms clang writes for MSP430's emulated instructions.
EMULATED = {"clr": ("mov", "#0"), "tst": ("cmp", "#0"), "inc": ("add", "#1"), "incd": ("add", "#2"),
            "dec": ("sub", "#1"), "decd": ("sub", "#2"), "inv": ("xor", "#-1"), "adc": ("addc", "#0"),
            "sbc": ("subc", "#0")}
TWO_OPERANDS = {"mov", "add", "addc", "sub", "subc", "cmp", "and", "bic", "bis", "xor", "bit"}


def real_instruction(base):
    """The instruction an emulated form stands for (clr for mov, rla for add)."""
    if base in EMULATED:
        return EMULATED[base][0]
    return {"rla": "add", "rlc": "addc"}.get(base, base)


def two_operands(entry):
    """A two-operand instruction's real base and operands' texts (an
    emulated form's constant first), byte or word, or None for any other
    line, and for one that names the program counter (a jump)."""
    if entry.kind != "insn" or real_instruction(entry.base) not in TWO_OPERANDS:
        return None
    operands = split_operands(entry.arguments)
    if entry.base in EMULATED:
        operands = [EMULATED[entry.base][1]] + operands
    if len(operands) != 2 or any(re.search(r"\b(pc|r0)\b", operand) for operand in operands):
        return None
    return real_instruction(entry.base), operands


def split_operands(text):
    parts, depth, current = [], 0, ""
    for c in text:
        depth += {"(": 1, ")": -1}.get(c, 0)
        if c == "," and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += c
    parts.append(current)
    return [p.strip() for p in parts if p.strip()]


def strip_comment(line):
    """The line without its comment: a ';' outside a string, where a
    backslash takes the character after it, as the assembler reads it."""
    out, quoted, escaped = "", False, False
    for c in line:
        if quoted:
            if escaped:
                escaped = False
            elif c == "\\":
                escaped = True
            elif c == '"':
                quoted = False
        elif c == '"':
            quoted = True
        elif c == ";":
            break
        out += c
    return out.rstrip()


class Entry:
    def __init__(self, kind, text, number, arguments=""):
        self.kind, self.text, self.number, self.arguments = kind, text, number, arguments
        self.mnemonic = text
        self.base = text[:-2] if text.endswith((".b", ".w")) else text


def parse(lines):
    body = []
    for number, raw in enumerate(lines, 1):
        line = strip_comment(raw).strip()
        if not line:
            continue
        if m := re.fullmatch(rf"({SYMBOL}):(.*)", line):
            body.append(Entry("label", m.group(1), number))
            line = m.group(2).strip()
            if not line:
                continue
        if line.startswith("."):
            body.append(Entry("directive", line, number))
            continue
        parts = line.split(None, 1)
        body.append(Entry("insn", parts[0], number, parts[1].strip() if len(parts) > 1 else ""))
    return body
