#!/usr/bin/env python3
"""The README's "In scripts" examples, run as written: each is the fenced
block after its "<!-- tested: NAME -->" line. The DOS and Windows harnesses
import example() from here; run as a program it tests the POSIX shell
example under sh -e, bash -e and bash -euo pipefail and its Makefile rule
under make, with the clock fixed by the tests' preload; the sample run at the top;
and the README's claims that scripts rely on: the pause table, the pattern
for result lines, and what runs in one second, in nearby seconds and
65536 seconds apart share.

usage: readme_examples.py <dieroll> <README.md> <fixed clock preload>
"""
import os
import re
import subprocess
import sys
import tempfile
import time

GUARD_SECONDS = 120


def example(readme, name):
    """The text of the README's example NAME."""
    with open(readme) as read:
        text = read.read()
    marker = "<!-- tested: %s -->" % name
    if marker not in text:
        sys.exit("the README has no example %s" % name)
    start = text.index("\n", text.index("```", text.index(marker))) + 1
    return text[start:text.index("```", start)]


def results(seed, dice, sides, modifier, count):
    """The results of `count` rolls of <dice>d<sides>+<modifier>, from the
    program's random source seeded with `seed`."""
    state, rolled = seed, []
    for _ in range(count):
        total = 0
        for _ in range(dice):
            state = (state * 22695477 + 1) & 0xFFFFFFFF
            total += ((state >> 16) & 0x7FFF) % sides + 1
        rolled.append(total + modifier)
    return rolled


def check_pause_table(program, readme):
    """The README's pause table against the program: for the first and the
    last number of dice of each row, the lines a roll counts (faces lines
    and the result line) and the rolls after which it pauses. Gives the
    number of failures."""
    failures = 0
    with open(readme) as read:
        text = read.read()
    table = text[text.index("<!-- tested: pause-table -->"):]
    rows = re.findall(r"^\| (\d+) to (\d+) \| (\d+) \| (?:(\d+)\w\w )?roll", table, re.M)
    if len(rows) < 5:
        print("FAIL: the pause table has %d rows" % len(rows))
        return 1
    for low, high, lines, every in rows:
        every = int(every or 1)
        for dice in (int(low), int(high)):
            rolls = 3 * every
            done = subprocess.run([program, "%dd1" % dice, str(rolls)], stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, timeout=GUARD_SECONDS)
            printed = done.stdout.decode("ascii")
            # Each roll: "Rolling:" and its faces, ten a line, then the result line.
            rolls_text = printed.split("\nRolling: ")[1:]
            counted = {roll.split(" result ")[0].count("\n") + 1 for roll in rolls_text}
            paused_after = [number + 1 for number, roll in enumerate(rolls_text) if "Press any key..." in roll]
            if counted != {int(lines)} or paused_after != list(range(every, rolls + 1, every)):
                failures += 1
                print("FAIL: the pause table says %s dice count %s lines and pause every %d rolls; %d dice count %s "
                      "and paused after %s" % ("%s to %s" % (low, high), lines, every, dice, sorted(counted),
                                               paused_after))
    print("the pause table: %d rows, as the program counts and pauses" % len(rows))
    return failures


def check_result_line_pattern(program, script):
    """The example's pattern for result lines, with grep itself: every result
    line of a run and nothing else, and nothing of the usage screen that a
    mistyped expression brings up. Gives the number of failures."""
    pattern = re.search(r"grep -E '([^']*)'", script).group(1)
    failures = 0
    for arguments, expected in ((["1d20+5"], 1), (["2d6+3", "4"], 4), (["11d6", "12"], 12), (["1d4-5", "6"], 6),
                                (["1d2O+5"], 0), (["2d6", "x"], 0)):
        printed = subprocess.run([program] + arguments, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 timeout=GUARD_SECONDS).stdout
        matched = subprocess.run(["grep", "-E", pattern], input=printed, stdout=subprocess.PIPE,
                                 timeout=GUARD_SECONDS).stdout.decode("ascii").splitlines()
        if len(matched) != expected or any(" result " not in line or line.startswith(" ") for line in matched):
            failures += 1
            print("FAIL: the result line pattern on dieroll %s matched %r" % (" ".join(arguments), matched))
    print("the result line pattern: every result line, nothing of the usage screen")
    return failures


def run_at(program, fixed_clock, second, arguments):
    """What the program prints with the clock at `second`, and its status."""
    environment = dict(os.environ, LD_PRELOAD=fixed_clock, TZ="UTC",
                       FIXED_CLOCK=time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(second)))
    done = subprocess.run([program] + arguments, env=environment, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, timeout=GUARD_SECONDS)
    return done.stdout, done.returncode


def first_result(program, fixed_clock, second, dice):
    printed = run_at(program, fixed_clock, second, [dice])[0].decode("ascii")
    return int(re.search(r" result  1: (-?\d+)", printed).group(1))


def check_clock_claims(program, fixed_clock):
    """A 1d20 and a 1d100 rolled in one second end in the same digit; a 1d20
    rolled a second after another is 6 or 7 more, counting round from 20,
    almost every time; and a run 65536 seconds later prints the same bytes.
    Gives the number of failures."""
    failures = 0
    seconds = range(1, 41)
    for second in seconds:
        digits = [first_result(program, fixed_clock, second, dice) % 10 for dice in ("1d20", "1d100")]
        if digits[0] != digits[1]:
            failures += 1
            print("FAIL: at %d s 1d20 and 1d100 end in %d and %d" % (second, digits[0], digits[1]))
    print("runs of 1d20 and 1d100 in one second: the same last digit, at %d seconds" % len(seconds))
    first = [first_result(program, fixed_clock, second, "1d20") for second in range(1000, 1201)]
    steps = [(later - earlier) % 20 for earlier, later in zip(first, first[1:])]
    linked = sum(step in (6, 7) for step in steps)
    if linked < len(steps) * 9 // 10:
        failures += 1
        print("FAIL: a 1d20 a second after another was 6 or 7 more in %d of %d" % (linked, len(steps)))
    print("a 1d20 a second after another: 6 or 7 more in %d of %d" % (linked, len(steps)))
    for second in (1, 12345, 1700000000):
        if run_at(program, fixed_clock, second, ["11d1000", "3"]) != run_at(program, fixed_clock, second + 65536,
                                                                          ["11d1000", "3"]):
            failures += 1
            print("FAIL: at %d s and 65536 s later the dice differ" % second)
    print("runs 65536 seconds apart: the same bytes")
    return failures


def check_sample(program, readme, fixed_clock):
    """The sample run at the top of the README, at 1 second, shown as a
    terminal shows it: no carriage returns, no spaces at line ends. Gives
    the number of failures."""
    lines = example(readme, "sample").split("\n")
    command = lines[0]
    if not command.startswith("$ dieroll ") or "$ echo $?" not in lines:
        print("FAIL: the README's sample is not a dieroll command and its status")
        return 1
    shown = lines[1:lines.index("$ echo $?")]
    status = int(lines[lines.index("$ echo $?") + 1])
    printed, returned = run_at(program, fixed_clock, 1, command.split()[2:])
    got = [line.rstrip(" ") for line in printed.decode("ascii").replace("\r", "").split("\n")]
    while got and got[-1] == "":
        got.pop()
    if got != shown or returned != status:
        print("FAIL: the README's sample shows %r and %d; the program printed %r and ended with %d"
              % (shown, status, got, returned))
        return 1
    print("the README's sample: as shown")
    return 0


def check_session(program, readme, fixed_clock, name):
    """A README example that shows shell commands after "$ " and what the
    terminal shows of them, standard error too, run in one bash with the
    clock at 1 second. Gives the number of failures."""
    lines = example(readme, name).rstrip("\n").split("\n")
    commands = [line[2:] for line in lines if line.startswith("$ ")]
    shown = [line for line in lines if not line.startswith("$ ")]
    stamp = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(1))
    script = "dieroll() { LD_PRELOAD=\"$FIXED\" FIXED_CLOCK='%s' TZ=UTC \"$DIEROLL\" \"$@\"; }\n%s\n" % (
        stamp, "\n".join(commands))
    done = subprocess.run(["bash", "-c", script], env=dict(os.environ, DIEROLL=program, FIXED=fixed_clock),
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=GUARD_SECONDS, universal_newlines=True)
    if done.stdout.splitlines() != shown:
        print("FAIL: the README's %s example shows %r; the commands printed %r" % (name, shown, done.stdout))
        return 1
    print("the README's %s example: as shown" % name)
    return 0


# Commands the README shows inline, each with what its last line of output
# must be, run by bash -euo pipefail with `dieroll` the program under test.
INLINE_COMMANDS = [
    # A reader that quits ends the program by SIGPIPE: 141 in the shell...
    ("set +o pipefail; dieroll 1d6 30000 </dev/null | head -n 1 >/dev/null; echo \"${PIPESTATUS[0]}\"", "141"),
    # ...which is the pipeline's status under pipefail.
    ("status=0; dieroll 1d6 30000 </dev/null | head -n 1 >/dev/null || status=$?; echo $status", "141"),
    # Arguments after the number of rolls are ignored.
    ("dieroll 1d6 2 foo bar </dev/null | grep -c ' result ' || true", "2"),
    # Under pipefail, capture first, then filter.
    ("rolls=$(dieroll 2d6 4 </dev/null) || true; printf '%s\\n' \"$rolls\" | grep -cE '^[^ ]+ result +[0-9]+: -?[0-9]+$'",
     "4"),
    # A short run's output fits in the pipe: it ends with its roll, not SIGPIPE.
    ("set +o pipefail; dieroll 2d6 4 </dev/null | head -n 1 >/dev/null; [ \"${PIPESTATUS[0]}\" -le 12 ] && echo roll",
     "roll"),
    # A negative count prints the banner and rolls nothing; the status is 0.
    ("dieroll 3d6 -1 </dev/null | grep -c ' result ' || true; dieroll 3d6 -1 </dev/null >/dev/null; echo $?", "0"),
]


def check_inline_commands(program):
    """The README's inline commands, as bash -euo pipefail runs them. Gives
    the number of failures."""
    failures = 0
    for command, expected in INLINE_COMMANDS:
        script = "dieroll() { \"$DIEROLL\" \"$@\"; }\n" + command + "\n"
        done = subprocess.run(["bash", "-euo", "pipefail", "-c", script], env=dict(os.environ, DIEROLL=program),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=GUARD_SECONDS,
                              universal_newlines=True)
        said = done.stdout.splitlines()
        if done.returncode != 0 or not said or said[-1] != expected:
            failures += 1
            print("FAIL: %s: status %d, said %r, expected %r last" % (command, done.returncode, said, expected))
    print("the README's inline commands: %d as it says" % len(INLINE_COMMANDS))
    return failures


def write_wrapper(wrapper, program, fixed_clock, second):
    """`dieroll` for a script's PATH: the program with the clock fixed at
    `second`, for it alone."""
    with open(wrapper, "w") as written:
        written.write("#!/bin/sh\nLD_PRELOAD='%s' FIXED_CLOCK='%s' TZ=UTC exec '%s' \"$@\"\n"
                      % (fixed_clock, time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(second)), os.path.abspath(program)))
    os.chmod(wrapper, 0o755)


def check_makefile_rule(readme, folder, wrapper, program, fixed_clock, hit_second):
    """The README's Makefile rule, as written, by make: a miss at 1 second and
    a hit at `hit_second`, and the attack's roll in attack.txt. Gives the
    number of failures."""
    failures = 0
    with open(os.path.join(folder, "Makefile"), "w") as written:
        written.write(example(readme, "makefile"))
    environment = dict(os.environ, PATH=os.path.dirname(wrapper) + os.pathsep + os.environ.get("PATH", ""))
    for second in (1, hit_second):
        write_wrapper(wrapper, program, fixed_clock, second)
        attack = results(second, 1, 20, 5, 1)[0]
        done = subprocess.run(["make", "attack"], cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=GUARD_SECONDS,
                              universal_newlines=True)
        with open(os.path.join(folder, "attack.txt")) as read:
            rolled = read.read()
        expected = ["hit" if attack >= 15 else "miss"]
        if done.returncode != 0 or done.stdout.splitlines() != expected or "result  1: %d\n" % attack not in rolled:
            failures += 1
            print("FAIL: the Makefile rule at %d s: status %d, said %r, expected %r\n%s"
                  % (second, done.returncode, done.stdout, expected, done.stderr))
        else:
            print("the Makefile rule at %d s: %s" % (second, expected[0]))
        os.remove(os.path.join(folder, "attack.txt"))
    return failures


def main():
    program, readme, fixed_clock = sys.argv[1:4]
    script = example(readme, "posix-shell")
    # A miss at 1 second; and the first second after it that hits.
    hit_second = next(second for second in range(2, 1000) if results(second, 1, 20, 5, 1)[0] >= 15)
    failures = 0
    with tempfile.TemporaryDirectory(prefix="dieroll-readme-") as folder:
        path = os.path.join(folder, "example.sh")
        with open(path, "w") as written:
            written.write(script)
        # The script finds `dieroll` on its PATH: a wrapper that fixes the
        # clock for the program alone, as the script's own tools keep theirs.
        wrapper_folder = os.path.join(folder, "bin")
        os.mkdir(wrapper_folder)
        wrapper = os.path.join(wrapper_folder, "dieroll")
        for shell in (["sh", "-e"], ["bash", "-e"], ["bash", "-euo", "pipefail"]):
            for second in (1, hit_second):
                write_wrapper(wrapper, program, fixed_clock, second)
                attack = results(second, 1, 20, 5, 1)[0]
                expected = ["hit" if attack >= 15 else "miss", str(attack)]
                expected += [str(damage) for damage in results(second, 2, 6, 3, 5)[1:]]
                environment = dict(os.environ, PATH=wrapper_folder + os.pathsep + os.environ.get("PATH", ""))
                done = subprocess.run(shell + [path], cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=GUARD_SECONDS,
                                      universal_newlines=True)
                said = done.stdout.splitlines()
                if done.returncode != 0 or said != expected or done.stderr:
                    failures += 1
                    print("FAIL: %s at %d s: status %d, said %r, expected %r%s"
                          % (" ".join(shell), second, done.returncode, said, expected,
                             "\n" + done.stderr if done.stderr else ""))
                else:
                    print("%s at %d s: %s" % (" ".join(shell), second, " ".join(said)))
        failures += check_makefile_rule(readme, folder, wrapper, program, fixed_clock, hit_second)
    failures += check_sample(program, readme, fixed_clock)
    failures += check_session(program, readme, fixed_clock, "lost-output")
    failures += check_pause_table(program, readme)
    failures += check_result_line_pattern(program, script)
    failures += check_clock_claims(program, fixed_clock)
    failures += check_inline_commands(os.path.abspath(program))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
