#!/usr/bin/env python3
"""tools/wine-warm with a wine that does not work: a stand-in wine that
says "could not load kernel32.dll" and fails, and a stand-in wineserver.
The script must fail, and show what wine said, rather than count the
failure as a wine that is ready.

usage: wine_warm_test.py <tools/wine-warm> <scratch folder>"""
import os
import subprocess
import sys
import tempfile

GUARD_SECONDS = 120
BROKEN_WINE = ("#!/bin/sh\n"
               "echo 'wine: could not load kernel32.dll, status c0000135'\n"
               "echo 'could not load kernel32.dll' >&2\n"
               "exit 1\n")
WINESERVER = "#!/bin/sh\nexit 0\n"


def main():
    script, scratch = sys.argv[1:3]
    with tempfile.TemporaryDirectory(prefix="wine-warm-", dir=scratch) as folder:
        tools = os.path.join(folder, "bin")
        os.mkdir(tools)
        for name, text in (("wine", BROKEN_WINE), ("wineserver", WINESERVER)):
            with open(os.path.join(tools, name), "w") as written:
                written.write(text)
            os.chmod(os.path.join(tools, name), 0o755)
        environment = dict(os.environ, PATH=tools + os.pathsep + os.environ.get("PATH", ""),
                           WINEPREFIX=os.path.join(folder, "prefix"))
        done = subprocess.run(["bash", script], env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=GUARD_SECONDS, universal_newlines=True)
    if done.returncode == 0 or "could not load kernel32.dll" not in done.stderr:
        print("FAIL: with a wine that cannot start, tools/wine-warm ended with %d and said:\n%s%s"
              % (done.returncode, done.stdout, done.stderr))
        sys.exit(1)
    print("a wine that cannot start: tools/wine-warm fails with %d and shows wine's words" % done.returncode)


if __name__ == "__main__":
    main()
