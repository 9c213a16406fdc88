#!/usr/bin/env python3
"""The EXAMPLES of the Windows text manual (dieroll.txt in the Windows zip),
run as written by wine's cmd in one batch file, with dieroll.exe beside it
and the clock fixed at 1 second, whose faces the examples show.

usage: manual_examples_test.py <wine> <dieroll.exe> <Windows manual source> <scratch folder> <fixed clock preload>"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import manual_examples  # noqa: E402  (found beside this folder)

GUARD_SECONDS = 120
MARK = "=== example"


def main():
    wine, program, manual, scratch, fixed_clock = sys.argv[1:6]
    shown = manual_examples.examples(manual)
    if len(shown) < 4:
        sys.exit("FAIL: the Windows manual has %d examples" % len(shown))
    lines = ["@ECHO OFF"]
    for number, (command, _) in enumerate(shown):
        lines += ["ECHO %s %d" % (MARK, number), command]
    with tempfile.TemporaryDirectory(prefix="manual-examples-", dir=scratch) as folder:
        shutil.copy(program, os.path.join(folder, "dieroll.exe"))
        with open(os.path.join(folder, "examples.bat"), "w", newline="") as written:
            written.write("".join(line + "\r\n" for line in lines))
        environment = dict(os.environ, LD_PRELOAD=fixed_clock, FIXED_CLOCK="1970-01-01 00:00:01", TZ="UTC",
                           WINEDEBUG="-all")
        done = subprocess.run([wine, "cmd", "/c", "examples.bat"], cwd=folder, env=environment,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=GUARD_SECONDS)
    parts = done.stdout.split(MARK.encode() + b" ")[1:]
    failures = 0
    for number, (command, expected) in enumerate(shown):
        printed = parts[number].split(b"\n", 1)[1] if number < len(parts) and b"\n" in parts[number] else b""
        got = manual_examples.shown_lines(printed)
        if got != expected:
            failures += 1
            print("FAIL: the Windows manual's example %s shows %r, wine's cmd printed %r" % (command, expected, got))
    # The message DIAGNOSTICS quote, from output to a full disk.
    quoted = manual_examples.diagnostic(manual)
    with tempfile.TemporaryDirectory(prefix="manual-diagnostics-", dir=scratch) as folder:
        shutil.copy(program, os.path.join(folder, "dieroll.exe"))
        with open("/dev/full", "wb") as full:
            done = subprocess.run([wine, "dieroll.exe", "3d6"], cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                                  stdout=full, stderr=subprocess.PIPE, timeout=GUARD_SECONDS)
    said = done.stderr.decode("ascii", "replace")
    if quoted is None or said != quoted + "\r\n" or done.returncode != 13:
        failures += 1
        print("FAIL: the Windows manual's DIAGNOSTICS quote %r; output to a full disk said %r, status %d"
              % (quoted, said, done.returncode))
    if failures:
        sys.exit(1)
    print("the Windows manual's examples: %d commands as shown, and its DIAGNOSTICS" % len(shown))


if __name__ == "__main__":
    main()
