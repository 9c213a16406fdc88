#!/usr/bin/env python3
"""The validator's MSP430 model against mspdebug's simulator, a model of
the processor written by others: each form of instruction clang writes,
run on the simulator with word and byte operands on edge and random values
and each carry in, must leave the result and C, Z, N and V as the model
says.

usage: msp430_model_test.py <tools/validate-8086> <clang> <ld.lld>
"""
import os
import random
import subprocess
import sys
import tempfile

import z3

sys.dont_write_bytecode = True  # no cache of the modules beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import msp430_run  # noqa: E402
import tool_module  # noqa: E402

FORMS = [f"{op}{size} r13, r12" for op in ("mov", "add", "addc", "sub", "subc", "cmp", "and", "bic", "bis", "xor",
                                           "bit") for size in (".w", ".b")] + [
    "rra r12", "rra.b r12", "rrc r12", "rrc.b r12", "swpb r12", "sxt r12", "inv r12", "inv.b r12", "tst r12",
    "dec r12", "inc.b r12", "rla r12", "rlc r12", "adc r12", "sbc r12"]
STATUS = {"C": 0, "Z": 1, "N": 2, "V": 8}
EDGES = [0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0x8001, 0xFFFF, 0xFF7F]


def program(inputs):
    """Each form run over the inputs (r12, r13 and the status register
    each), r12 and the status register after it kept in order."""
    lines = ["\t.text", "\t.globl\tstart", "start:", "\tmov\t#0xff00, r1", "\tmov\t#outputs, r11"]
    for number, form in enumerate(FORMS):
        lines += ["\tmov\t#inputs, r10", f".Lform{number}:", "\tmov\t@r10+, r12", "\tmov\t@r10+, r13",
                  "\tmov\t@r10+, r2", f"\t{form}", "\tmov\tr2, r14", "\tmov\tr12, 0(r11)", "\tmov\tr14, 2(r11)",
                  "\tadd\t#4, r11", "\tcmp\t#inputs_end, r10", f"\tjne\t.Lform{number}"]
    lines += ["\t.globl\tsimulator_halt", "simulator_halt:", "\tjmp\tsimulator_halt", "\t.data", "inputs:"]
    lines += [f"\t.short\t{a}, {b}, {status}" for a, b, status in inputs]
    lines += ["inputs_end:", "\t.bss", "\t.globl\tsimulator_result", "outputs:", "simulator_result:",
              f"\t.zero\t{4 * len(inputs) * len(FORMS)}"]
    return "\n".join(lines) + "\n"


def simulate(folder, clang, lld, inputs):
    source, program_file = os.path.join(folder, "forms.s"), os.path.join(folder, "forms.elf")
    with open(source, "w", encoding="utf-8") as out:
        out.write(program(inputs))
    subprocess.run([clang, "--target=msp430", "-c", "-o", source + ".o", source], check=True)
    subprocess.run([lld, "-m", "msp430elf", "-Ttext=0x400", "-e", "start", "-o", program_file, source + ".o"],
                   check=True)
    places = msp430_run.symbols(program_file, "nm")
    size = 4 * len(inputs) * len(FORMS)
    ran = subprocess.run(["mspdebug", "-q", "-n", "sim", f"prog {program_file}", f"set pc 0x{places['start']:04x}",
                          f"setbreak 0x{places['simulator_halt']:04x}", "run",
                          f"md 0x{places['simulator_result']:04x} {size}"],
                         capture_output=True, text=True, timeout=msp430_run.GUARD_SECONDS)
    block = msp430_run.memory_dump(ran.stdout, places["simulator_result"], size)
    return [(int.from_bytes(block[at:at + 2], "little"), int.from_bytes(block[at + 2:at + 4], "little"))
            for at in range(0, size, 4)]


def main():
    validator = tool_module.load(sys.argv[1], "validator")
    clang, lld = sys.argv[2:4]
    rng = random.Random(430)
    inputs = [(a, b, rng.choice([0, 1, 0x103, 0x106])) for a in EDGES for b in EDGES[::2]]
    inputs += [(rng.randrange(65536), rng.randrange(65536), rng.choice([0, 1, 2, 4, 0x100, 0x107]))
               for _ in range(100)]
    with tempfile.TemporaryDirectory(dir=os.getcwd()) as folder:
        results = simulate(folder, clang, lld, inputs)
    failures = []
    at = 0
    for form in FORMS:
        mnemonic, _, arguments = form.partition(" ")
        for a, b, status in inputs:
            simulated_r12, simulated_status = results[at]
            at += 1
            registers = {name: z3.BitVecVal(0, 16) for name in validator.MSP_REGISTERS}
            registers["r12"], registers["r13"] = z3.BitVecVal(a, 16), z3.BitVecVal(b, 16)
            flags = {name: z3.BoolVal(bool(status >> bit & 1)) for name, bit in STATUS.items()}
            state = validator.MspState(registers, z3.K(z3.BitVecSort(16), z3.BitVecVal(0, 8)), flags)
            go_on, _ = validator.msp_step(state, validator.Line("insn", mnemonic, 0, arguments), {})
            after = go_on[0][1]
            wrong = []
            model_r12 = z3.simplify(after.registers["r12"]).as_long()
            if model_r12 != simulated_r12:
                wrong.append(f"r12 {model_r12:04x}, the simulator {simulated_r12:04x}")
            for name, bit in STATUS.items():
                value = z3.simplify(after.flags[name])
                if z3.is_true(value) != bool(simulated_status >> bit & 1):
                    wrong.append(f"{name} {value}, the simulator {simulated_status >> bit & 1}")
            if wrong:
                failures.append(f"{form} with r12={a:04x} r13={b:04x} SR={status:03x}: " + ", ".join(wrong))
    tool_module.report(failures, at, f"the MSP430 model gives the simulator's result and flags in all {at} cases"
                                     f" of {len(FORMS)} forms")


if __name__ == "__main__":
    main()
