"""The run-time helpers whose calls are carried inline: their bodies, as
the run-time has them but for the return. A face of a roll calls the
32-bit product and the 16-bit remainder once each, and the call and the
return are a tenth of them; inline, the validator proves each body in its
place, by the helper's meaning."""

INLINE_HELPERS = {
    # r12:r13 = r12:r13 * r14:r15; r14 kept, r15 the product's high word.
    "__mspabi_mpyl": ("movw %dx, %ax", "mulw %si", "movw %ax, %bx", "movw %di, %ax", "mulw %cx",
                      "addw %ax, %bx", "movw %si, %ax", "mulw %cx", "addw %bx, %dx", "movw %ax, %si",
                      "movw %dx, %di"),
    # r12 = r12 % r13, unsigned; r13 and r14 kept, r15 the remainder too.
    "__mspabi_remu": ("movw %si, %ax", "xorw %dx, %dx", "divw %di", "movw %dx, %si"),
}
