"""Flag tracking: what each MSP430 instruction does to the flags, what the
8086's hold beside them, and where they meet."""
from .assembly import STATUS, real_instruction, split_operands
from .effects import ALL_FLAGS, CARRY_FLAG, NO_FLAGS
from .operands import Operand
from .refusal import Refusal


# What each MSP430 instruction (its emulated forms rewritten first) does to
# the flags, and what its 8086 translation leaves in them: the one table
# both the translation of every flag use and the look-ahead below read.
#   reads: whether it takes the flags in (a carry, or a condition);
#   after: KEEPS, the flags as they were; CARRY_ONLY, C written and Z, N
#     and V as they were; FORGETS, nothing known (a call, a return); or
#     (what CF means beside MSP430's C, whether ZF and SF are its Z and N,
#     whether OF is its V). CF means "carry" the same as C, "borrow" its
#     inverse (after a subtraction), "zero" the inverse of ZF (C is "not
#     zero" after AND, BIT, XOR and SXT, where the 8086 clears CF).
KEEPS, CARRY_ONLY, FORGETS = "keeps", "carry only", "forgets"
FLAGS = {
    "mov": (False, KEEPS), "bic": (False, KEEPS), "bis": (False, KEEPS),
    "push": (False, KEEPS), "pop": (False, KEEPS), "swpb": (False, KEEPS), "nop": (False, KEEPS),
    "add": (False, ("carry", True, True)), "addc": (True, ("carry", True, True)),
    "sub": (False, ("borrow", True, True)), "subc": (True, ("borrow", True, True)),
    "cmp": (False, ("borrow", True, True)),
    "and": (False, ("zero", True, True)), "bit": (False, ("zero", True, True)),
    # MSP430's XOR sets V when both operands are negative; the 8086 clears OF.
    "xor": (False, ("zero", True, False)),
    "sxt": (False, ("zero", True, True)),
    # A shift right by one leaves CF as MSP430 leaves C, and OF clear as RRA
    # leaves V; RCR sets neither ZF nor SF on the 8086.
    "rra": (False, ("carry", True, True)), "rrc": (True, ("carry", False, False)),
    "clrc": (False, CARRY_ONLY), "setc": (False, CARRY_ONLY),
    "call": (False, FORGETS), "ret": (False, FORGETS),
    # Where a jump goes the flags may be read.
    "jmp": (True, KEEPS), "br": (True, KEEPS),
}
# The conditional jumps: the 8086 jump of each that tests Z, N or V (and
# the flags it needs to mean MSP430's), or whether each that tests C jumps
# when it is set.
CONDITIONS = {"jeq": ("jz", False), "jz": ("jz", False), "jne": ("jnz", False), "jnz": ("jnz", False),
              "jn": ("js", False), "jge": ("jge", True), "jl": ("jl", True)}
CARRY_CONDITIONS = {"jc": True, "jhs": True, "jnc": False, "jlo": False}
for jump in list(CONDITIONS) + list(CARRY_CONDITIONS):
    FLAGS[jump] = (True, KEEPS)


# What the 8086's flags hold where nothing is known of them.
UNKNOWN = (None, False, False)


def meet(one, other):
    """What two flag states (carry, zero_sign, overflow) agree on, where two
    paths join; None stands for a path that does not reach there."""
    if one is None:
        return other
    if other is None:
        return one
    return (one[0] if one[0] == other[0] else None, one[1] and other[1], one[2] and other[2])


def carry_jump(meaning, when_set):
    """The 8086 jump taken when MSP430's C is set (when_set) or clear."""
    if meaning == "carry":
        return "jc" if when_set else "jnc"
    if meaning == "borrow":
        return "jnc" if when_set else "jc"
    if meaning == "zero":
        return "jnz" if when_set else "jz"
    raise Refusal("a test of a carry whose meaning is not known here")


def reads_status(entry):
    """Whether the instruction takes the status register as a value."""
    for text in split_operands(entry.arguments):
        try:
            operand = Operand(text)
        except Refusal:
            continue  # refused when it is translated
        if operand.kind == "reg" and operand.reg == STATUS:
            return True
    return False


def flags_live_after(body, index):
    """Whether an instruction after body[index] may read the flags that it
    leaves before anything sets them again. The line after a label follows
    on as well as any (other ways in bring flags of their own); a jump
    counts as a reader: the code where it goes is not followed."""
    for entry in body[index + 1:]:
        if entry.kind != "insn":
            continue
        reads, after = FLAGS.get(real_instruction(entry.base), (False, FORGETS))
        if reads or reads_status(entry):
            return True
        if after in (KEEPS, CARRY_ONLY):
            continue  # C alone written: Z, N and V may still be read
        return False
    return True


def keep_what_was_kept(w, entry):
    """Where MSP430 keeps flags its 8086 code wrote, nothing is known of
    them any longer: a rule's own statement of what it leaves cannot be
    wrong by an instruction it emits that writes them."""
    _, after = FLAGS.get(real_instruction(entry.base), (False, FORGETS))
    kept = {KEEPS: ALL_FLAGS, CARRY_ONLY: ALL_FLAGS - CARRY_FLAG}.get(after, NO_FLAGS)
    if w.flags_written & kept:
        w.forget_flags()
