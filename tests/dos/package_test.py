#!/usr/bin/env python3
"""The FreeDOS package DIEROLL.ZIP as a DOS user gets it: upper-case 8.3
names in APPINFO, BIN and DOC; metadata with every field and this version;
a manual DOS can show (CR LF, at most 79 columns, no overstrikes). Unpacked
into a folder DOSBox mounts, BIN\\DIEROLL rolls and TYPE shows the manual.

usage: package_test.py <DIEROLL.ZIP> <version> <scratch folder>
"""
import os
import re
import shutil
import sys
import tempfile
import zipfile

sys.dont_write_bytecode = True  # no cache of the modules beside the sources
from dosbox_runner import run_headless  # noqa: E402
LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author", "Maintained-by",
              "Platforms", "Copying-policy"]
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
failures = []
# What only a Unix shell user would type or read.
UNIX_ONLY = ["/dev/null", "$ dieroll", "echo $?", "grep", "tr -d", "set -e", "make(1)", "| less", "pipefail",
             "SIGPIPE", "Ctrl-Z"]


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def read_lsm(text):
    """The fields of an LSM as its readers take them: between "Begin3" and
    "End", a line "Field: value" starts a field and a line that begins with
    white space goes on with the one before; any other line is an error.
    Gives the fields, each value's lines joined by a space, and the errors."""
    lines = text.split("\r\n")
    errors = []
    if not lines or lines[0] != "Begin3" or "End" not in lines:
        return {}, ["the LSM is not a Begin3 ... End block"]
    fields, last = {}, None
    for line in lines[1:lines.index("End")]:
        field = re.match(r"^([A-Za-z][A-Za-z-]*):(.*)$", line)
        if line[:1] in (" ", "\t") and last is not None:
            fields[last] += " " + line.strip()
        elif field:
            last = field.group(1)
            if last in fields:
                errors.append("the LSM gives %s twice" % last)
            fields[last] = field.group(2).strip()
        else:
            errors.append("the LSM's line %r is no field and goes on with none" % line)
    return fields, errors


def release_date():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as read:
        return re.search(r"^set\(DIEROLL_RELEASE_DATE ([0-9-]+)\)$", read.read(), re.M).group(1)


def main():
    package, version, scratch = sys.argv[1:4]
    archive = zipfile.ZipFile(package)
    names = [info.filename for info in archive.infolist()]
    for info in archive.infolist():
        check(info.compress_type in (zipfile.ZIP_DEFLATED, zipfile.ZIP_STORED), "%s: not deflated" % info.filename)
    for name in names:
        for part in name.rstrip("/").split("/"):
            check(re.fullmatch(r"[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?", part) is not None,
                  "%s: not an upper-case 8.3 name" % name)
    for needed in ["APPINFO/DIEROLL.LSM", "BIN/DIEROLL.COM", "DOC/DIEROLL/DIEROLL.TXT", "DOC/DIEROLL/COPYING.TXT"]:
        check(needed in names, "%s is missing" % needed)
    if failures:
        sys.exit(1)

    fields, errors = read_lsm(archive.read("APPINFO/DIEROLL.LSM").decode("ascii"))
    for error in errors:
        check(False, error)
    for field in LSM_FIELDS:
        check(fields.get(field, "") != "", "the LSM has no %s" % field)
    must_say = {
        "Title": "dieroll",
        "Version": version,
        "Entered-date": release_date(),
        "Description": "Dice roller for tabletop role-playing games: 1d20+5, 3d6 and the like",
        "Platforms": "DOS (2.0 or later, any PC from the 8088 on)",
        "Copying-policy": "Freeware: free to use, copy and share; no payment may be made or accepted for it",
    }
    for field, value in must_say.items():
        check(fields.get(field) == value, "the LSM's %s is %r, not %r" % (field, fields.get(field), value))

    # Every text file, as DOS's TYPE shows it: CR LF line ends (a bare LF is
    # a staircase), no overstrikes, within 79 columns of an 80-column screen.
    longest = 0
    for name in names:
        if name.endswith("/") or name.endswith(".COM"):
            continue
        text = archive.read(name)
        check(text.count(b"\n") == text.count(b"\r\n") and text.count(b"\r") == text.count(b"\r\n"),
              "%s: the line ends are not CR LF" % name)
        check(b"\x08" not in text, "%s has overstrikes" % name)
        widest = max(len(line) for line in text.split(b"\r\n"))
        check(widest <= 79, "%s: a line of %d columns" % (name, widest))
        longest = max(longest, widest)
    manual = archive.read("DOC/DIEROLL/DIEROLL.TXT")
    # A manual in DOS's terms: none of a Unix shell's commands or files.
    for unix in UNIX_ONLY:
        check(unix.encode() not in manual, "the DOS manual says %r" % unix)
    for dos in ("IF ERRORLEVEL", "%%", "< NUL", "8088", "64 KiB", "C:\\>DIEROLL"):
        check(dos.encode() in manual, "the DOS manual does not say %r" % dos)
    check(b"roll dice for tabletop role-playing games" in manual, "the manual's text is not there")

    # Unpacked as a user would, and used in DOS.
    folder = tempfile.mkdtemp(prefix="dieroll-package-", dir=os.path.abspath(scratch))
    try:
        drive = os.path.join(folder, "C")
        archive.extractall(drive)
        batch = ["@ECHO OFF", "BIN\\DIEROLL 3d6 > ROLL.TXT", "TYPE DOC\\DIEROLL\\DIEROLL.TXT > TYPED.TXT"]
        check(run_headless(drive, folder, "USE.BAT", batch), "DOSBox did not end")
        try:
            with open(os.path.join(drive, "ROLL.TXT"), "rb") as read:
                rolled = read.read()
            with open(os.path.join(drive, "TYPED.TXT"), "rb") as read:
                typed = read.read()
        except OSError as error:
            check(False, "DOS wrote nothing: %s" % error)
        else:
            check(re.search(rb"^DIEROLL\.COM by .*\r\n\r\r\n\r\nRolling: \d \d \d \r\n3d6 result  1: \d+\r\n\r$",
                            rolled) is not None, "BIN\\DIEROLL 3d6 did not roll: %r" % rolled)
            check(typed == manual, "TYPE did not show the manual as packaged")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if failures:
        sys.exit(1)
    print("%s: %d files, 8.3 names, LSM of version %s, CR LF text of %d columns at most; rolls and shows in DOS"
          % (package, len(names), version, longest))


if __name__ == "__main__":
    main()
