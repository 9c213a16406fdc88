#!/usr/bin/env python3
"""DIEROLL.COM on DOS itself, in DOSBox.

One headless DOSBox run takes a whole batch of cases: each output goes to a
file of its own and each exit status through an IF ERRORLEVEL ladder. The
bytes are compared with what the Linux build prints with the same
arguments, its clock fixed at a second within the DOSBox run (DOSBox's
clock follows the host's), with each "\\n" as CR LF.

A second run, in a virtual X display, takes keys from xdotool: the console
keyboard at the pauses, and the screen as DOS shows it afterwards.

usage: dosbox_test.py <DIEROLL.COM> <SCREEN.COM> <LOADER.COM> <Linux dieroll> <fixed clock preload> <DOS manual source>
"""
import calendar
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

MANUAL = None  # the DOS manual's source, from the command line
README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")
sys.dont_write_bytecode = True  # no cache of the modules beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import readme_examples  # noqa: E402  (found beside this folder)
import manual_examples as manual_examples_module  # noqa: E402
import dosbox_runner  # noqa: E402
from dosbox_runner import GUARD_SECONDS, dos_text, dosbox_environment, end_group, start_dosbox, start_group  # noqa: E402
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)
    return condition


def status_ladder():
    """STATUS.BAT <file>: writes the exit status of the program run last.
    IF ERRORLEVEL n means "n or more", so the ladder goes down from 255."""
    lines = ["@ECHO OFF"]
    lines += ["IF ERRORLEVEL %d GOTO S%d" % (n, n) for n in range(255, 0, -1)]
    lines += ["ECHO 0>%1", "GOTO END"]
    for n in range(255, 0, -1):
        lines += [":S%d" % n, "ECHO %d>%%1" % n, "GOTO END"]
    lines.append(":END")
    return dos_text(lines)


class Linux:
    """The Linux build, as the reference of what DOS must print."""

    def __init__(self, program, fixed_clock):
        self.program, self.fixed_clock = program, fixed_clock

    def run(self, start_path, arguments, second=1):
        environment = dict(os.environ, LD_PRELOAD=self.fixed_clock, TZ="UTC",
                           FIXED_CLOCK=time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(second)))
        done = subprocess.run([start_path] + arguments, executable=self.program, env=environment,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=60)
        return done.stdout.replace(b"\n", b"\r\n"), done.returncode


def saved_screen(folder, screen_file, status_file):
    """The 25 lines of the text screen that SCREEN.COM saved, and the status
    that STATUS.BAT saved; an empty screen and -1 when either is missing."""
    try:
        with open(os.path.join(folder, screen_file), "rb") as read:
            screen = read.read().decode("ascii", "replace").split("\r\n")[:25]
        with open(os.path.join(folder, status_file), "rb") as read:
            return screen, int(read.read().strip())
    except (OSError, ValueError):
        return [], -1


def run_headless(folder, home, batch, lines, what, **environment_changes):
    """Runs the batch file in DOSBox with no window; False when it did not
    end (DOSBox is ended all the same)."""
    return check(dosbox_runner.run_headless(folder, home, batch, lines, **environment_changes),
                 "%s: DOSBox did not end, a case hangs" % what)


# ---- the headless batch ----

def table_cases():
    """The command lines every system runs, and the status each ends with at
    a clock of 1 second: [(arguments, status)]. A field in double quotes is
    one argument, spaces and all; "" is an empty one."""
    rows = []
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "command_line_cases.txt")) as table:
        for line in table:
            if not line.strip() or line.startswith("#"):
                continue
            fields = re.findall(r'"([^"]*)"|(\S+)', line)
            fields = [plain or quoted for quoted, plain in fields]
            rows.append((fields[2:], int(fields[0])))
    return rows


def dos_command_tail(arguments):
    """The arguments as DOS's command tail gives them, quoted where a space
    or an empty argument needs it, as the program splits them again."""
    return " ".join('"%s"' % a if a == "" or " " in a else a for a in arguments)


# The environment DOSBox starts its shell with.
DOSBOX_VARIABLES = [("PATH", "Z:\\"), ("COMSPEC", "Z:\\COMMAND.COM"), ("BLASTER", "A220 I7 D1 H5 T6")]

# More than a 160 KiB floppy holds.
FULL_DISK_ROLLS = ["1000d1000", "60"]


def empty_floppy():
    """A freshly formatted 160 KiB floppy: FAT12, a sector a cluster."""
    image = bytearray(160 * 1024)
    struct.pack_into("<3s8sHBHBHHBHHHI", image, 0, b"\xEB\x3C\x90", b"DIEROLL ", 512, 1, 1, 2, 64, 320, 0xFE, 1, 8,
                     1, 0)
    image[510:512] = b"\x55\xAA"
    for fat in (1, 2):
        image[fat * 512:fat * 512 + 3] = b"\xFE\xFF\xFF"
    return bytes(image)


# Beside the table: more shapes of output, byte for byte.
ROLL_CASES = [
    ["11d6", "3"],
    ["1000D1000"],
    ["3d6+2", "2"],
    ["1d6-1000", "2"],
    ["0001000d0001000+01"],  # 18 characters
    ["25d6", "5"],  # ends with a pause
]

# DIEROLL.COM started by LOADER.COM in exactly the memory given: 64 KiB runs, 16 bytes less refuses. With the keys
# E0h, "a" and "b" typed ahead, two pauses take one key each: E0h is a
# character on DOS, not the first of a key's two codes.
# The keys' case shows its prompts on the screen, where a key can answer
# them.
LOADER_CASES = [("EXACT", "1000 - 3d6"), ("SHORT", "0FFF - 3d6")]
LOADER_KEYS = "1000 K 1d6 20"

# (case, input file contents or None for NUL): 30 rolls, three pauses.
PAUSE_CASES = [("KEYS.TXT", b"ab"), ("EMPTY.TXT", b""), ("NUL", None)]
# Input from a file and the output on the screen: each of the four pauses
# of 40 rolls takes a byte of the file, whatever it is, Ctrl-C's code 03h,
# 00h and E0h (the first of two codes at a keyboard) among them.
SCREEN_FILE_KEYS = b"\x03\x00\xe0k"


def headless(folder, home, linux):
    cases = []  # (output file, start path, arguments, what DOSBox is given)
    table = table_cases()
    # Input from NUL: a case that ends with a pause must not wait for DOSBox's keyboard.
    for arguments in [arguments for arguments, _ in table] + ROLL_CASES:
        cases.append((r"C:\DIEROLL.COM", arguments, "DIEROLL " + dos_command_tail(arguments) + " < NUL"))
    for source, contents in PAUSE_CASES:
        if contents is not None:
            with open(os.path.join(folder, source), "wb") as written:
                written.write(contents)
        cases.append((r"C:\DIEROLL.COM", ["1d6", "30"], "DIEROLL 1d6 30 < " + source))
    # The names: from the root, and from a directory with a dot in it.
    os.mkdir(os.path.join(folder, "OLD.BIN"))
    shutil.copy(os.path.join(folder, "DIEROLL.COM"), os.path.join(folder, "OLD.BIN", "DIEROLL.COM"))
    cases.append((r"C:\OLD.BIN\DIEROLL.COM", [], None))
    cases.append((r"C:\OLD.BIN\DIEROLL.COM", ["3d6", "2"], None))
    # The table once more under DOS 3.30, which puts the start path after
    # the environment as later versions do, and under another name, which
    # can only have come from that path.
    shutil.copy(os.path.join(folder, "DIEROLL.COM"), os.path.join(folder, "ROLL.COM"))
    cases.append((None, [], "VER SET 3 30"))
    for arguments, _ in table:
        cases.append((r"C:\ROLL.COM", arguments, "ROLL " + dos_command_tail(arguments) + " < NUL"))
    cases.append((None, [], "VER SET 5 0"))
    # With every variable cleared, DOS still passes the start path: the
    # copy named ROLL.COM goes by it.
    cases += [(None, [], "SET %s=" % name) for name, _ in DOSBOX_VARIABLES]
    cases.append((r"C:\ROLL.COM", [], "ROLL < NUL"))
    cases.append((r"C:\ROLL.COM", ["3d6", "2"], "ROLL 3d6 2 < NUL"))
    cases += [(None, [], "SET %s=%s" % variable) for variable in DOSBOX_VARIABLES]

    lines = ["@ECHO OFF"]
    for output, command in LOADER_CASES:
        lines += ["LOADER %s > %s.TXT" % (command, output), "CALL STATUS.BAT %s.ST" % output]
    for number, (start_path, arguments, given) in enumerate(cases):
        if start_path is None:  # a command of DOS's own
            lines.append(given)
            continue
        command = given if given is not None else start_path + " " + " ".join(arguments)
        command = command.replace("%", "%%")  # a batch file reads % as the start of a variable
        lines += ["%s > OUT%02d.TXT" % (command.strip(), number), "CALL STATUS.BAT ST%02d.TXT" % number]
    lines += ["CLS", "LOADER " + LOADER_KEYS, "CALL STATUS.BAT KEYS.ST", "SCREEN > KEYS.TXT"]
    with open(os.path.join(folder, "CODES.TXT"), "wb") as written:
        written.write(SCREEN_FILE_KEYS)
    lines += ["CLS", "DIEROLL 1d6 40 < CODES.TXT", "CALL STATUS.BAT CODES.ST", "SCREEN > CODESSCR.TXT"]
    # Output to a floppy that fills up: DOS says so by a short write.
    with open(os.path.join(folder, "FULL.IMG"), "wb") as written:
        written.write(empty_floppy())
    lines += ["IMGMOUNT A C:\\FULL.IMG -t floppy > NUL", "CLS", "DIEROLL %s > A:\\ROLLS.TXT" % " ".join(FULL_DISK_ROLLS),
              "CALL STATUS.BAT FULL.ST", "SCREEN > FULLSCR.TXT", "COPY A:\\ROLLS.TXT FULLOUT.TXT > NUL"]
    first_second = int(time.time())
    run_headless(folder, home, "HEADLESS.BAT", lines, "the headless batch")
    last_second = int(time.time()) + 1
    # DOS counts time in 55 ms ticks and may show the second before.
    seconds = range(first_second - 1, last_second + 1)
    print("headless DOSBox run: %d cases in %d s" % (len([c for c in cases if c[0]]), last_second - first_second))

    for number, (start_path, arguments, given) in enumerate(cases):
        if start_path is None:
            continue
        name = "%s %s" % (start_path, " ".join(arguments))
        try:
            with open(os.path.join(folder, "OUT%02d.TXT" % number), "rb") as read:
                output = read.read()
            with open(os.path.join(folder, "ST%02d.TXT" % number), "rb") as read:
                status = int(read.read().strip())
        except (OSError, ValueError) as error:
            check(False, "%s: no output or status (%s)" % (name, error))
            continue
        for second in seconds:
            expected, expected_status = linux.run(start_path, arguments, second)
            if output == expected:
                break
        check(output == expected, "%s: output differs from the Linux build's at every second of the run\n"
              "  got      %r\n  expected %r" % (name, output[-160:], expected[-160:]))
        check(status == expected_status, "%s: status %d, expected %d" % (name, status, expected_status))

    loader_outcomes = {}
    for output, command in LOADER_CASES:
        try:
            with open(os.path.join(folder, output + ".TXT"), "rb") as read:
                printed = read.read()
            with open(os.path.join(folder, output + ".ST"), "rb") as read:
                loader_outcomes[output] = printed, int(read.read().strip())
        except (OSError, ValueError):
            loader_outcomes[output] = b"", -1
    printed, status = loader_outcomes["SHORT"]
    check(printed == b"Not enough memory to run this program.\r\n" and status == 255,
          "started 16 bytes short of 64 KiB: %r, status %d" % (printed, status))
    printed, status = loader_outcomes["EXACT"]
    check((printed, status) in [linux.run(r"C:\DIEROLL.COM", ["3d6"], second) for second in seconds],
          "started in exactly 64 KiB: the output differs from the Linux build's at every "
          "second\n  got %r, status %d" % (printed[-200:], status))
    screen, status = saved_screen(folder, "KEYS.TXT", "KEYS.ST")
    expected = [linux.run(r"C:\DIEROLL.COM", ["1d6", "20"], second) for second in seconds]
    check(any(render(text + b"LEFT:b\r\n") == screen and status == code for text, code in expected),
          "keys E0h, a, b typed ahead of two pauses: not one key a pause with b left over\n" + "\n".join(screen[-4:]))

    screen, status = saved_screen(folder, "CODESSCR.TXT", "CODES.ST")
    expected = [linux.run(r"C:\DIEROLL.COM", ["1d6", "40"], second) for second in seconds]
    check(any(render(text) == screen and status == code for text, code in expected),
          "input from a file of 03h, 00h, E0h and k, output on the screen: not 40 rolls, a byte a pause "
          "(status %d)\n%s" % (status, "\n".join(screen[-4:])))

    screen, status = saved_screen(folder, "FULLSCR.TXT", "FULL.ST")
    try:
        with open(os.path.join(folder, "FULLOUT.TXT"), "rb") as read:
            kept = read.read()
    except OSError:
        kept = b""
    expected = [linux.run(r"C:\DIEROLL.COM", FULL_DISK_ROLLS, second) for second in seconds]
    # The message, as the DOS manual's DIAGNOSTICS quote it; and its reason
    # as the README gives it for DOS.
    quoted = manual_examples_module.diagnostic(MANUAL)
    shown = [line.rstrip() for line in screen if line.rstrip()]
    with open(README) as read:
        readme_says = read.read().replace("\n", " ")
    check(quoted is not None and "on DOS a full disk is `%s`" % quoted.split(": ")[-1] in readme_says,
          "the README does not give DOS's reason for a full disk as the DOS manual does: %r" % quoted)
    check(quoted is not None and shown == [quoted]
          and any(status == code and len(kept) > 150000 and text.startswith(kept) for text, code in expected),
          "output to a full floppy: not the rolls up to the disk's end, said once on the screen, and the roll's status "
          "(status %d, %d bytes kept)\n%s" % (status, len(kept), "\n".join(screen[:3])))

    # The table's statuses are those of a clock at 1 second, where DOS's
    # clock cannot be: the Linux build, which DOS has just matched, must
    # end with them there.
    for arguments, status in table:
        _, linux_status = linux.run(r"C:\DIEROLL.COM", arguments, 1)
        check(linux_status == status, "%s: the Linux build ends with %d at 1 second, the table says %d"
              % (" ".join(arguments), linux_status, status))
    by_given = {given: number for number, (_, _, given) in enumerate(cases)}
    for source, _ in PAUSE_CASES:
        with open(os.path.join(folder, "OUT%02d.TXT" % by_given["DIEROLL 1d6 30 < " + source]), "rb") as read:
            output = read.read()
        check(output.count(b"Press any key...") == 3 and b"1d6 result 30: " in output,
              "input from %s: not every roll and pause printed" % source)


# ---- a fixed date ----

# A leap day: a calendar that puts January and February in the wrong year
# would seed the dice from a day a year away. And a day past 2038, where a
# 32-bit clock would have ended, in a century year that has no leap day;
# and one past 2106-02-07, where an unsigned 32-bit count of seconds ends.
FIXED_DATE = "2024-02-29 12:00:00"
LATER_DATES = ("2100-03-01 12:00:00", "2106-03-01 12:00:00")


def fixed_date(folder, home, linux):
    for date in (FIXED_DATE,) + LATER_DATES:
        roll_at_date(folder, home, linux, date)


def roll_at_date(folder, home, linux, date):
    started = time.time()
    if os.path.exists(os.path.join(folder, "DATE.TXT")):
        os.remove(os.path.join(folder, "DATE.TXT"))
    run_headless(folder, home, "DATE.BAT", ["@ECHO OFF", "DIEROLL 10d1000 2 > DATE.TXT"], "a fixed date",
                 LD_PRELOAD=linux.fixed_clock, FIXED_CLOCK="@" + date)
    try:
        with open(os.path.join(folder, "DATE.TXT"), "rb") as read:
            output = read.read()
    except OSError:
        check(False, "DIEROLL on %s wrote nothing" % date)
        return
    first = calendar.timegm(time.strptime(date, "%Y-%m-%d %H:%M:%S"))
    seconds = range(first - 1, first + int(time.time() - started) + 2)
    matched = any(output == linux.run(r"C:\DIEROLL.COM", ["10d1000", "2"], second)[0] for second in seconds)
    check(matched, "on %s DOS rolled other faces than the Linux build:\n  %r" % (date, output[-200:]))


# ---- the README's DOS batch example ----

def attack_branch(result):
    return b"critical" if result >= 20 else b"hit" if result >= 15 else b"miss"


def model_attack(second):
    """1d20+5 at a clock, by the random source's own rule; only to find
    candidate clocks, each then confirmed by the Linux build."""
    state = (second & 0xFFFF) * 22695477 + 1 & 0xFFFFFFFF
    return (state >> 16 & 0x7FFF) % 20 + 1 + 5


def clocks_for(branch, count=5):
    """The first seconds from FIXED_DATE whose 1d20+5 takes the branch."""
    second = calendar.timegm(time.strptime(FIXED_DATE, "%Y-%m-%d %H:%M:%S"))
    found = []
    while len(found) < count:
        second += 1
        if attack_branch(model_attack(second)) == branch:
            found.append(second)
    return found


def readme_batch(folder, home, linux):
    script = readme_examples.example(README, "dos-batch")
    with open(os.path.join(folder, "EXAMPLE.BAT"), "wb") as written:
        written.write(dos_text(script.rstrip("\n").split("\n")))
    # Each branch in turn, with DOSBox's clock started at a second whose roll
    # takes it. DOS may read the second after it, or the one before (its
    # clock counts 55 ms ticks from when DOSBox started), and roll for
    # another branch: then the next such second, a few times at most.
    for intended in (b"miss", b"hit", b"critical"):
        taken = False
        for second in clocks_for(intended):
            outcome = run_readme_batch(folder, home, linux, second)
            if outcome is None:
                return
            result, said, digit = outcome
            branch = attack_branch(result)
            check(said == [branch], "the README's DOS batch example said %r for a roll of %d" % (said, result))
            if branch == intended:
                print("README's DOS batch example: %s for %d, a last digit of %s" % (branch.decode(), result, digit))
                taken = True
                break
        check(taken, "the README's DOS batch example never rolled for its %s branch" % intended.decode())


def run_readme_batch(folder, home, linux, second):
    """Runs the example from a given clock; gives the attack's result, what
    the batch said and the last digit, or None when it wrote nothing."""
    for name in ("ATTACK.TXT", "DIGIT.TXT", "SAID.TXT"):
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
    # DOSBox does not redirect what a batch file echoes: the example runs on
    # a clear screen, and the screen is read after it.
    run_headless(folder, home, "README.BAT", ["@ECHO OFF", "CLS", "CALL EXAMPLE.BAT", "SCREEN > SAID.TXT"],
                 "the README's DOS batch example", LD_PRELOAD=linux.fixed_clock,
                 FIXED_CLOCK="@" + time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(second)))
    try:
        contents = {}
        for name in ("ATTACK.TXT", "DIGIT.TXT", "SAID.TXT"):
            with open(os.path.join(folder, name), "rb") as read:
                contents[name] = read.read()
    except OSError as error:
        check(False, "the README's DOS batch example wrote no %s" % error.filename)
        return None
    attack = re.search(rb"\n1d20\+5 result  1: (\d+)\r\n\r$", contents["ATTACK.TXT"])
    digit = re.search(rb"\n1d100%10 result  2: (\d)\r\n\r$", contents["DIGIT.TXT"])
    if not check(attack is not None and digit is not None,
                 "the README's DOS batch example did not roll 1d20+5 and 1d100%%10: %r %r"
                 % (contents["ATTACK.TXT"][-40:], contents["DIGIT.TXT"][-40:])):
        return None
    said = [line.strip() for line in contents["SAID.TXT"].split(b"\r\n") if line.strip()]
    return int(attack.group(1)), said, digit.group(1).decode()


# ---- the DOS manual's examples ----

def manual_examples(folder, home, linux):
    """The EXAMPLES of DIEROLL.TXT, each command as written, its output to a
    file. Their faces are those of a second whose low 16 bits are 1: DOS's
    clock starts at such a second, and should DOS read the one after (it
    counts 55 ms ticks from when DOSBox started), at the next such second,
    a few times at most."""
    shown = manual_examples_module.examples(MANUAL)
    if not check(len(shown) >= 4, "the DOS manual has %d examples" % len(shown)):
        return
    lines = ["@ECHO OFF"]
    for number, (command, _) in enumerate(shown):
        lines.append("%s > EX%02d.TXT" % (command.replace("%", "%%"), number))
    for attempt in range(5):
        second = 65536 * (5000 + attempt) + 1  # from 1980-05-20 on
        run_headless(folder, home, "MANUAL.BAT", lines, "the DOS manual's examples", LD_PRELOAD=linux.fixed_clock,
                     FIXED_CLOCK="@" + time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(second)))
        got = []
        for number in range(len(shown)):
            try:
                with open(os.path.join(folder, "EX%02d.TXT" % number), "rb") as read:
                    got.append(manual_examples_module.shown_lines(read.read()))
            except OSError:
                got.append(None)
        if got == [expected for _, expected in shown]:
            print("the DOS manual's examples: %d commands as shown" % len(shown))
            return
        first_roll = linux.run(r"C:\DIEROLL.COM", shown[0][0].split()[1:], second + 1)[0]
        if got[0] != manual_examples_module.shown_lines(first_roll):
            break  # not the second after: a real difference
    for (command, expected), printed in zip(shown, got):
        check(printed == expected, "the DOS manual's example %s shows %r, DOS printed %r" % (command, expected, printed))


# ---- the keyboard, in a virtual X display ----

def render(output, rows=25, columns=80):
    """The text screen after `output`: lines on a console that scrolls."""
    screen = [[]]
    column = 0
    for byte in output:
        if byte == 13:
            column = 0
        elif byte == 10:
            screen.append([])
        else:
            line = screen[-1]
            line.extend([" "] * (column + 1 - len(line)))
            line[column] = chr(byte)
            column += 1
    lines = ["".join(line).ljust(columns) for line in screen]
    return lines[-rows:]


def start_xvfb(home):
    """An X server on a display it picks itself; gives it and the display.
    It does not reset when its last client goes: DOSBox's SDL opens the
    display, closes it and opens it again, and on a busy machine the second
    open came while the server was resetting, and failed ("Couldn't open
    X11 display")."""
    readable, writable = os.pipe()
    xvfb = start_group(["Xvfb", "-displayfd", str(writable), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                        "-noreset", "-fbdir", home], os.environ, pass_fds=(writable,))
    os.close(writable)
    number = b""
    with os.fdopen(readable, "rb") as answer:
        while not number.endswith(b"\n"):
            piece = answer.read(1)  # ends when the server has written its display, or has died
            if not piece:
                break
            number += piece
    return xvfb, ":" + number.decode().strip() if number.strip() else None
    display = ":" + number.decode().strip()
    # The server names its display before it takes clients: on a busy
    # machine DOSBox started at once finds none ("Couldn't open X11
    # display") and ends. A client that the display answers says it is up.
    deadline = time.time() + GUARD_SECONDS
    while time.time() < deadline and xvfb.poll() is None:
        if subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=display),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
            return xvfb, display
        time.sleep(0.05)
    return xvfb, None


# Long runs whose input is not the keyboard, broken off at it: (name, input),
# and the rolls of 1000 dice each would have.
BREAK_SOURCES = [("NULIN", "NUL"), ("FILEIN", "TWOKEYS.TXT")]
BREAK_ROLLS = 300


def keyboard(folder, home, linux):
    lines = ["@ECHO OFF",
             # The console as input, a file as output: nobody can see the
             # prompts, so nothing waits.
             "DIEROLL 1d6 30 > ELSEWH.TXT", "ECHO x> ELSEWH.END",
             "ECHO x> KEYS.GO",
             # 190 dice: a pause after every roll, so that only a pause, not
             # the look for Ctrl-C between pauses, can take the keys.
             "DIEROLL 190d1 3", "CALL STATUS.BAT KEYS.ST",
             "SCREEN > SCREEN.TXT", "ECHO x> KEYS.END",
             # A long run with no pause for 19 rolls at a time.
             "ECHO x> LONG.GO",
             "DIEROLL 1000d1000 60", "CALL STATUS.BAT LONG.ST",
             "SCREEN > LONG.TXT", "ECHO x> LONG.END"]
    # The same with input from NUL and from a file: the keyboard is still
    # there, and Ctrl-C at it ends the run. The runs are long (no pause
    # waits, the input being at its end or soon there), so that the key,
    # pressed once the run is under way, comes well before its end.
    with open(os.path.join(folder, "TWOKEYS.TXT"), "wb") as written:
        written.write(b"ab")
    for name, source in BREAK_SOURCES:
        lines += ["ECHO x> %s.GO" % name, "CLS", "DIEROLL 1000d1000 %d < %s" % (BREAK_ROLLS, source),
                  "CALL STATUS.BAT %s.ST" % name, "SCREEN > %s.TXT" % name, "ECHO x> %s.END" % name]
    # Then a run that must wait at each of its pauses for a key of its own:
    # a Ctrl-C that ended a run before must not be left for it.
    lines += ["ECHO x> AFTER.GO", "CLS", "DIEROLL 190d1 3", "CALL STATUS.BAT AFTER.ST", "SCREEN > AFTER.TXT",
              "ECHO x> AFTER.END"]
    with open(os.path.join(folder, "KEYBOARD.BAT"), "wb") as written:
        written.write(dos_text(lines))

    xvfb, display = start_xvfb(home)
    dosbox = None
    ended = False
    try:
        if not check(display is not None, "Xvfb did not start"):
            return
        environment = dosbox_environment(home)
        environment["DISPLAY"] = display
        first_second = int(time.time())
        dosbox = start_dosbox(folder, "KEYBOARD.BAT", environment)

        def exists(name):
            return os.path.exists(os.path.join(folder, name))

        def await_file(name):
            # Only a guard against a hang: the files say when DOS is there.
            deadline = time.time() + GUARD_SECONDS
            while time.time() < deadline and not exists(name) and dosbox.poll() is None:
                time.sleep(0.1)
            if not exists(name):
                # Say what DOSBox said: it may have ended by itself.
                with open(os.path.join(home, "KEYBOARD.BAT.log"), "rb") as said:
                    print("DOSBox %s, and said:\n%s" % ("ended" if dosbox.poll() is not None else "is still running",
                                                        said.read()[-2000:].decode("latin1")))
            return exists(name)

        def key(*names):
            # There is no window manager to activate a window: give DOSBox's
            # window the keyboard focus itself. Several keys go in one
            # xdotool run, one right after the other.
            try:
                subprocess.run(["xdotool", "search", "--sync", "--class", "dosbox", "windowfocus", "--sync",
                                "key", "--clearmodifiers"] + list(names), env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=GUARD_SECONDS)
            except subprocess.TimeoutExpired:
                check(False, "keys %s: no DOSBox window to type into" % " ".join(names))

        if not check(await_file("ELSEWH.END"), "console input, output in a file: waited for a key"):
            return
        if not check(await_file("KEYS.GO"), "the keyboard case did not start"):
            return
        # Keys typed before a pause wait in the keyboard's buffer for it, so
        # they need not wait for the screen: an extended key (two codes, one
        # key) ends the first pause, and Ctrl-C at the second ends the run.
        key("Down", "ctrl+c")
        ended = check(await_file("KEYS.END"), "the run did not end at Ctrl-C")
        last_second = int(time.time()) + 1
        # A key, then Ctrl-C, typed ahead of a long run: DOSBox's DOS does
        # not break on Ctrl-C itself, so the program looks for it between
        # pauses. The key waits in front of it for the first pause (after
        # roll 20), and Ctrl-C, found after the next roll or soon after,
        # ends the run long before the second pause (after roll 40).
        ended = ended and check(await_file("LONG.GO"), "the long run did not start")
        if ended:
            key("x", "ctrl+c")
            ended = check(await_file("LONG.END"), "the long run did not end at Ctrl-C")
        # Ctrl-C during a long run whose input is NUL or a file.
        for name, source in BREAK_SOURCES:
            ended = ended and check(await_file(name + ".GO"), "the long run from %s did not start" % source)
            if ended:
                key("ctrl+c")
                ended = check(await_file(name + ".END"), "the long run from %s did not end" % source)
        # Three keys for three pauses, typed ahead: a Ctrl-C left over from
        # before would take the first.
        ended = ended and check(await_file("AFTER.GO"), "the run after the breaks did not start")
        if ended:
            key("a", "b", "c")
            ended = check(await_file("AFTER.END"), "the run after the breaks did not end")
    finally:
        if dosbox is not None:
            end_group(dosbox)
        end_group(xvfb)
    if not ended:
        return

    with open(os.path.join(folder, "ELSEWH.TXT"), "rb") as read:
        elsewhere = read.read()
    with open(os.path.join(folder, "SCREEN.TXT"), "rb") as read:
        screen = read.read().decode("ascii", "replace").split("\r\n")[:25]
    with open(os.path.join(folder, "KEYS.ST"), "rb") as read:
        status = int(read.read().strip())
    matched_file = matched_screen = False
    for second in range(first_second - 1, last_second + 1):
        expected, _ = linux.run(r"C:\DIEROLL.COM", ["1d6", "30"], second)
        matched_file = matched_file or elsewhere == expected
        # Twenty rolls, two prompts, and DOS's own word for a break.
        broken_off, _ = linux.run(r"C:\DIEROLL.COM", ["190d1", "2"], second)
        matched_screen = matched_screen or render(broken_off + b"^C\r\n") == screen
    check(matched_file, "console input, output in a file: the file differs from the Linux build's output")
    check(matched_screen, "the screen after the keys is not two rolls, two prompts and ^C:\n" + "\n".join(screen))
    check(status == 0, "Ctrl-C at a pause: status %d, expected 0" % status)
    with open(os.path.join(folder, "LONG.TXT"), "rb") as read:
        long_screen = [line.rstrip() for line in read.read().decode("ascii", "replace").split("\r\n")[:25]]
    with open(os.path.join(folder, "LONG.ST"), "rb") as read:
        long_status = int(read.read().strip())
    shown = [line for line in long_screen if line]
    last_roll = [int(number) for number in re.findall(r"^1000d1000 result +(\d+): ", "\n".join(shown), re.M)]
    check(shown[-1:] == ["^C"] and last_roll and 21 <= last_roll[-1] < 40 and long_status == 0,
          "Ctrl-C typed ahead of a long run behind a key: not ended with ^C and status 0 between its pauses "
          "(status %d):\n%s" % (long_status, "\n".join(shown[-4:])))
    for name, source in BREAK_SOURCES:
        shown, status = shown_screen(folder, name)
        last_roll = [int(number) for number in re.findall(r"^1000d1000 result +(\d+): ", "\n".join(shown), re.M)]
        check(shown[-1:] == ["^C"] and last_roll and last_roll[-1] < BREAK_ROLLS and status == 0,
              "Ctrl-C during a long run with input from %s: not ended before its last roll with ^C and status 0 "
              "(status %d):\n%s" % (source, status, "\n".join(shown[-4:])))
    shown, status = shown_screen(folder, "AFTER")
    check(status == 190 and "190d1 result  3: 190" in shown and "^C" not in shown,
          "the run after the breaks: not three rolls, a key a pause, and status 190 (status %d):\n%s"
          % (status, "\n".join(shown[-4:])))
    print("keyboard: an arrow ends one pause, Ctrl-C at the next ends the run with status 0; screen as expected; "
          "Ctrl-C between pauses ends a long run, with input from the keyboard, NUL or a file, and is not left "
          "for the next run")


def shown_screen(folder, name):
    """The lines with text of the screen saved as <name>.TXT, and the status
    saved as <name>.ST (-1 when either is missing)."""
    screen, status = saved_screen(folder, name + ".TXT", name + ".ST")
    return [line.rstrip() for line in screen if line.rstrip()], status


def main():
    global MANUAL
    program, screen_dump, loader, linux_program, fixed_clock, MANUAL = sys.argv[1:7]
    # Stopped from outside: still end DOSBox and the X server.
    for ending in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(ending, lambda *_: sys.exit("stopped"))
    linux = Linux(linux_program, fixed_clock)
    scratch = tempfile.mkdtemp(prefix="dieroll-dosbox-")
    try:
        for run in (headless, fixed_date, readme_batch, manual_examples, keyboard):
            name = run.__name__
            folder = os.path.join(scratch, name, "C")
            os.makedirs(folder)
            shutil.copy(program, os.path.join(folder, "DIEROLL.COM"))
            shutil.copy(screen_dump, os.path.join(folder, "SCREEN.COM"))
            shutil.copy(loader, os.path.join(folder, "LOADER.COM"))
            with open(os.path.join(folder, "STATUS.BAT"), "wb") as written:
                written.write(status_ladder())
            run(folder, os.path.join(scratch, name), linux)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        print("%d DOS checks failed" % len(failures))
        sys.exit(1)
    print("all DOS checks passed")


if __name__ == "__main__":
    main()
