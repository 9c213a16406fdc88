#!/usr/bin/env python3
"""The pause of dieroll.exe on a console: wine turns a pseudo-terminal into
one. An arrow key, which the console sends as two codes, ends one pause and
not two; the key is not echoed; the program then ends with its roll.
Ctrl-C at a pause ends the run there, with status 0. With
the console as input but the output in a file, nobody sees the prompts:
the program prints them and runs through without a key; with input from
NUL and the console as output, it runs through too.

usage: console_pause_test.py <wine> <dieroll.exe> <scratch folder> <fixed clock preload>"""
import os
import pty
import re
import select
import sys
import time

GUARD_SECONDS = 60


def await_exit(pid, terminal):
    """Reads the terminal until the program ends; gives its wait status and
    what was read, or None when it still runs after the guard time."""
    read = b""
    deadline = time.time() + GUARD_SECONDS
    while time.time() < deadline:
        ended, status = os.waitpid(pid, os.WNOHANG)
        if ended:
            return status, read
        try:
            if select.select([terminal], [], [], 0.2)[0]:
                read += os.read(terminal, 4096)
        except OSError:
            pass
    return None


def await_exit_or_end(pid, terminal):
    """As await_exit, then closes the terminal; a program still running
    after the guard time is killed, and None given."""
    ended = await_exit(pid, terminal)
    os.close(terminal)
    if ended is None:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    return ended


def drawn(read):
    """What wine's console drew: without its cursor moves, and the spaces
    it draws among them."""
    return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]| ", b"", read)


def output_to_file(wine, program, scratch, fixed_clock, console_input):
    """Runs `program 1d6 30` with its output in a file, its input the
    console or /dev/null, and the clock fixed; gives the file's bytes, or
    None when it hung."""
    path = os.path.join(scratch, "console-input-output-file.txt")
    pid, terminal = pty.fork()
    if pid == 0:
        os.dup2(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC), 1)
        if not console_input:
            os.dup2(os.open(os.devnull, os.O_RDONLY), 0)
        os.environ.update({"LD_PRELOAD": fixed_clock, "FIXED_CLOCK": "1970-01-01 00:00:01", "TZ": "UTC"})
        os.execvp(wine, [wine, program, "1d6", "30"])
    if await_exit_or_end(pid, terminal) is None:
        return None
    with open(path, "rb") as written:
        return written.read()


def check_output_elsewhere(wine, program, scratch, fixed_clock):
    elsewhere = output_to_file(wine, program, scratch, fixed_clock, console_input=True)
    if elsewhere is None:
        print("console input, output in a file: waited for a key nobody was asked for")
        sys.exit(1)
    # Input from /dev/null is the path the program tests check byte for
    # byte; the clock is fixed, so both runs must print the same.
    scripted = output_to_file(wine, program, scratch, fixed_clock, console_input=False)
    if elsewhere != scripted or elsewhere.count(b"Press any key...") != 3:
        print("console input, output in a file: output differs")
        print(repr(elsewhere[-200:]), repr((scripted or b"")[-200:]))
        sys.exit(1)
    print("console input, output in a file: ran through, prompts printed")


def check_nul_input(wine, program):
    """Input from NUL, output on the console: NUL is a device but not a
    console, so no pause waits; the run goes straight through."""
    pid, terminal = pty.fork()
    if pid == 0:
        windows_path = "Z:" + os.path.abspath(program).replace("/", "\\")
        os.execvp(wine, [wine, "cmd", "/c", windows_path + " 1d6 30 < NUL"])
    ended = await_exit_or_end(pid, terminal)
    if ended is None:
        print("input from NUL, output on the console: a pause waited")
        sys.exit(1)
    status, read = ended
    shown = drawn(read)
    code = os.waitstatus_to_exitcode(status)
    if shown.count(b"Pressanykey...") != 3 or b"1d6result30:" not in shown or not 1 <= code <= 6:
        print("input from NUL, output on the console: not every roll and prompt, or status %d" % code)
        print(repr(shown[-300:]))
        sys.exit(1)
    print("input from NUL, output on the console: ran through, prompts printed, status", code)


def check_ctrl_c(wine, program):
    """Ctrl-C at the first of two pauses: the run ends there. (wine's console
    takes the terminal's Ctrl-C itself and ends the program; on Windows the
    key read hands it over as the code 3, and the program ends itself.)"""
    pid, terminal = pty.fork()
    if pid == 0:
        os.execvp(wine, [wine, program, "1d6", "20"])
    seen = b""
    deadline = time.time() + GUARD_SECONDS
    while time.time() < deadline and b"Pressanykey..." not in drawn(seen):
        if select.select([terminal], [], [], 0.2)[0]:
            seen += os.read(terminal, 4096)
    os.write(terminal, b"\x03")
    ended = await_exit_or_end(pid, terminal)
    if ended is None:
        print("Ctrl-C at a pause did not end the run")
        sys.exit(1)
    status, read = ended
    shown = drawn(seen + read)
    code = os.waitstatus_to_exitcode(status)
    if b"1d6result11:" in shown or code != 0:
        print("Ctrl-C at a pause: rolled on, or status %d" % code)
        print(repr(shown[-300:]))
        sys.exit(1)
    print("console pause: Ctrl-C ends the run, status 0")


def main():
    wine, program, scratch, fixed_clock = sys.argv[1:5]
    check_output_elsewhere(wine, program, scratch, fixed_clock)
    check_nul_input(wine, program)
    check_ctrl_c(wine, program)
    pid, terminal = pty.fork()
    if pid == 0:
        os.execvp(wine, [wine, program, "1d6", "20"])
    seen = b""

    def shown():
        return drawn(seen)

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
    ended = await_exit(pid, terminal)
    if ended is None:
        fail("the program did not end after the key")
    status, read = ended
    seen += read
    after_prompt = shown().rsplit(b"Pressanykey...", 1)[1]
    if b"k" in after_prompt:
        fail("the key was echoed")
    code = os.waitstatus_to_exitcode(status)
    if not 1 <= code <= 6:
        fail(f"exit status {code} is not a 1d6 roll")
    print("console pause: one key a pause, no echo, status", code)


if __name__ == "__main__":
    main()
