"""The run-time helpers whose calls are carried inline: their bodies, as
the run-time has them but for the return. A face of a roll calls the
32-bit product and the 16-bit remainder once each, and the call and the
return are a tenth of them; inline, the validator proves each body in its
place, by the helper's meaning. Each argument is read from {r12} to {r15}:
where the argument is (see argument_places), its register by default."""

INLINE_HELPERS = {
    # r12:r13 = r12:r13 * r14:r15; r14's place kept, DX the product's high word.
    "__mspabi_mpyl": ("movw {r15}, %ax", "mulw {r12}", "movw %ax, %bx", "movw {r13}, %ax", "mulw {r14}",
                      "addw %ax, %bx", "movw {r12}, %ax", "mulw {r14}", "addw %bx, %dx", "movw %ax, %si",
                      "movw %dx, %di"),
    # r12 = r12 % r13, unsigned; r13's and r14's places kept, DX the remainder too.
    "__mspabi_remu": ("movw {r12}, %ax", "xorw %dx, %dx", "divw {r13}", "movw %dx, %si"),
}
