#!/usr/bin/env python3
"""The README's Windows batch example, run as written by wine's cmd, with
dieroll.exe beside it and the clock fixed at 1 second: it must take the
branch its roll calls for, and roll 1d100%10 (not 1d1000: a batch file
needs %%).

usage: readme_batch_test.py <wine> <dieroll.exe> <README.md> <scratch folder> <libfaketime>"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import readme_examples  # noqa: E402  (found beside this folder)

GUARD_SECONDS = 120


def main():
    wine, program, readme, scratch, faketime = sys.argv[1:6]
    script = readme_examples.example(readme, "windows-batch")
    with tempfile.TemporaryDirectory(prefix="readme-batch-", dir=scratch) as folder:
        shutil.copy(program, os.path.join(folder, "dieroll.exe"))
        with open(os.path.join(folder, "example.bat"), "w", newline="") as written:
            written.write(script.replace("\n", "\r\n"))
        environment = dict(os.environ, LD_PRELOAD=faketime, FAKETIME="1970-01-01 00:00:01", TZ="UTC",
                           NO_FAKE_STAT="1", FAKETIME_DONT_FAKE_MONOTONIC="1", WINEDEBUG="-all")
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
    said = done.stdout.decode("ascii", "replace").split()
    rolled = re.search(rb"\r\n1d20\+5 result  1: (\d+)\r\n\r$", attack)
    percentile = re.search(rb"\r\n1d100%10 result  2: (\d)\r\n\r$", digit)
    if rolled is None or percentile is None:
        sys.exit("FAIL: the example did not roll 1d20+5 and 1d100%%10: %r %r" % (attack[-40:], digit[-40:]))
    result = int(rolled.group(1))
    branch = "critical" if result >= 20 else "hit" if result >= 15 else "miss"
    # At 1 second the program's own dice give 12: a miss.
    if result != 12 or said != [branch]:
        sys.exit("FAIL: the example said %r for a roll of %d" % (said, result))
    print("README's Windows batch example: %s for %d, a last digit of %s"
          % (branch, result, percentile.group(1).decode()))


if __name__ == "__main__":
    main()
