#!/usr/bin/env python3
"""The README's "In scripts" examples, run as written: each is the fenced
block after its "<!-- tested: NAME -->" line. The DOS and Windows harnesses
import example() from here; run as a program it tests the POSIX shell
example under sh -e and bash -e, with the clock fixed by libfaketime.

usage: readme_examples.py <dieroll> <README.md> <libfaketime>
"""
import os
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


def main():
    program, readme, faketime = sys.argv[1:4]
    script = example(readme, "posix-shell")
    # A miss at 1 second; and the first second after it that hits.
    hit_second = next(second for second in range(2, 1000) if results(second, 1, 20, 5, 1)[0] >= 15)
    failures = 0
    with tempfile.TemporaryDirectory(prefix="dieroll-readme-") as folder:
        path = os.path.join(folder, "example.sh")
        with open(path, "w") as written:
            written.write(script)
        # The script finds `dieroll` on its PATH: a wrapper that fixes the
        # clock for the program alone. libfaketime in the shell and in every
        # tool of its pipelines now and then fails to find the shared
        # memory its parent left, and says so.
        wrapper_folder = os.path.join(folder, "bin")
        os.mkdir(wrapper_folder)
        wrapper = os.path.join(wrapper_folder, "dieroll")
        for shell in ("sh", "bash"):
            for second in (1, hit_second):
                with open(wrapper, "w") as written:
                    written.write("#!/bin/sh\nLD_PRELOAD='%s' FAKETIME='%s' TZ=UTC exec '%s' \"$@\"\n"
                                  % (faketime, time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(second)),
                                     os.path.abspath(program)))
                os.chmod(wrapper, 0o755)
                attack = results(second, 1, 20, 5, 1)[0]
                expected = ["hit" if attack >= 15 else "miss", str(attack)]
                expected += [str(damage) for damage in results(second, 2, 6, 3, 4)]
                environment = dict(os.environ, PATH=wrapper_folder + os.pathsep + os.environ.get("PATH", ""))
                done = subprocess.run([shell, "-e", path], cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=GUARD_SECONDS,
                                      universal_newlines=True)
                said = done.stdout.splitlines()
                if done.returncode != 0 or said != expected or done.stderr:
                    failures += 1
                    print("FAIL: %s -e at %d s: status %d, said %r, expected %r%s"
                          % (shell, second, done.returncode, said, expected,
                             "\n" + done.stderr if done.stderr else ""))
                else:
                    print("%s -e at %d s: %s" % (shell, second, " ".join(said)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
