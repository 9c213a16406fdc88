#!/usr/bin/env python3
"""The README's Windows batch example, run as written by wine's cmd, with
dieroll.exe beside it and the clock fixed at a second for each of its
branches in turn: it must take the branch its roll calls for, and roll
1d100%10 (not 1d1000: a batch file needs %%).

usage: readme_batch_test.py <wine> <dieroll.exe> <README.md> <scratch folder> <fixed clock preload>"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import readme_examples  # noqa: E402  (found beside this folder)

GUARD_SECONDS = 120


# Seconds at which the program's own dice give 1d20+5 a miss (12), a hit
# (18) and a critical (24): each branch of the example in turn.
BRANCH_SECONDS = {"miss": 1, "hit": 2, "critical": 3}


def run_at(wine, program, script, scratch, fixed_clock, second):
    """Runs the example with the clock fixed at `second`; gives what it
    said, and the attack and digit files."""
    with tempfile.TemporaryDirectory(prefix="readme-batch-", dir=scratch) as folder:
        shutil.copy(program, os.path.join(folder, "dieroll.exe"))
        with open(os.path.join(folder, "example.bat"), "w", newline="") as written:
            written.write(script.replace("\n", "\r\n"))
        environment = dict(os.environ, LD_PRELOAD=fixed_clock, FIXED_CLOCK="1970-01-01 00:00:%02d" % second, TZ="UTC",
                           WINEDEBUG="-all")
        done = subprocess.run([wine, "cmd", "/c", "example.bat"], cwd=folder, env=environment,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=GUARD_SECONDS)
        try:
            with open(os.path.join(folder, "attack.txt"), "rb") as read:
                attack = read.read()
            with open(os.path.join(folder, "digit.txt"), "rb") as read:
                digit = read.read()
        except OSError as error:
            sys.exit("FAIL: the example wrote no %s" % error.filename)
    return done.stdout.decode("ascii", "replace").split(), attack, digit


def main():
    wine, program, readme, scratch, fixed_clock = sys.argv[1:6]
    script = readme_examples.example(readme, "windows-batch")
    for intended, second in BRANCH_SECONDS.items():
        said, attack, digit = run_at(wine, program, script, scratch, fixed_clock, second)
        rolled = re.search(rb"\r\n1d20\+5 result  1: (\d+)\r\n\r$", attack)
        percentile = re.search(rb"\r\n1d100%10 result  2: (\d)\r\n\r$", digit)
        if rolled is None or percentile is None:
            sys.exit("FAIL: the example did not roll 1d20+5 and 1d100%%10: %r %r" % (attack[-40:], digit[-40:]))
        result = int(rolled.group(1))
        branch = "critical" if result >= 20 else "hit" if result >= 15 else "miss"
        if branch != intended or said != [branch]:
            sys.exit("FAIL: at %d s the example said %r for a roll of %d, meant for %s" % (second, said, result, intended))
        print("README's Windows batch example: %s for %d, a last digit of %s"
              % (branch, result, percentile.group(1).decode()))


if __name__ == "__main__":
    main()
