#!/usr/bin/env python3
"""The pause of dieroll.exe on a console: wine turns a pseudo-terminal into
one. An arrow key, which the console sends as two codes, ends one pause and
not two; the key is not echoed; the program then ends with its roll.

usage: console_pause_test.py <wine> <dieroll.exe>"""
import os
import pty
import re
import select
import sys
import time

GUARD_SECONDS = 60


def main():
    wine, program = sys.argv[1], sys.argv[2]
    pid, terminal = pty.fork()
    if pid == 0:
        os.execvp(wine, [wine, program, "1d6", "20"])
    seen = b""

    def shown():
        # wine's console draws with cursor moves, spaces among them.
        return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]| ", b"", seen)

    def await_prompts(count):
        nonlocal seen
        deadline = time.time() + GUARD_SECONDS
        while time.time() < deadline and shown().count(b"Pressanykey...") < count:
            ready, _, _ = select.select([terminal], [], [], 0.2)
            if ready:
                try:
                    seen += os.read(terminal, 4096)
                except OSError:
                    break
        return shown().count(b"Pressanykey...") >= count

    def fail(why):
        print(why)
        print(repr(shown()[-300:]))
        os.kill(pid, 9)
        sys.exit(1)

    if not await_prompts(1):
        fail("no first pause")
    os.write(terminal, b"\x1b[A")  # cursor up
    if not await_prompts(2):
        fail("the arrow key did not end the first pause")
    # Were the arrow's second code left over, it would end this pause at
    # once; give it every chance to.
    time.sleep(1)
    if os.waitpid(pid, os.WNOHANG) != (0, 0):
        fail("the arrow key ended the second pause too")
    os.write(terminal, b"k")
    deadline = time.time() + GUARD_SECONDS
    while time.time() < deadline:
        ended, status = os.waitpid(pid, os.WNOHANG)
        if ended:
            break
        try:
            ready, _, _ = select.select([terminal], [], [], 0.2)
            if ready:
                seen += os.read(terminal, 4096)
        except OSError:
            pass
    else:
        fail("the program did not end after the key")
    after_prompt = shown().rsplit(b"Pressanykey...", 1)[1]
    if b"k" in after_prompt:
        fail("the key was echoed")
    code = os.waitstatus_to_exitcode(status)
    if not 1 <= code <= 6:
        fail(f"exit status {code} is not a 1d6 roll")
    print("console pause: one key a pause, no echo, status", code)


if __name__ == "__main__":
    main()
