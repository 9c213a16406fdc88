"""The EXAMPLES of a text manual, as a DOS or Windows user reads them:
rendered by mandoc, each command after its "C:\\>" prompt with the lines it
shows, and the message its DIAGNOSTICS quote. The DOS and Windows harnesses
run them as written."""
import re
import subprocess


def rendered(manual):
    """The manual as plain text, as the packages carry it."""
    text = subprocess.run(["mandoc", "-T", "ascii", "-O", "width=78", manual], stdout=subprocess.PIPE,
                          check=True).stdout.decode("ascii", "replace")
    return re.sub(r".\x08", "", text)


def examples(manual):
    """[(command, [lines it shows])] of the EXAMPLES section."""
    lines = rendered(manual).split("\n")
    start = lines.index("EXAMPLES") + 1
    end = next(at for at in range(start, len(lines)) if re.match(r"^[A-Z]", lines[at]))
    found = []
    indent = None
    for line in lines[start:end]:
        command = re.match(r"^(\s+)C:\\>(.*)$", line)
        if command:
            indent = command.group(1)
            found.append((command.group(2), []))
        elif indent is not None and (line.startswith(indent) or line == ""):
            found[-1][1].append(line[len(indent):].rstrip())
        else:
            indent = None
    # A display ends in the empty line before the next paragraph.
    return [(command, shown[:len(shown) - next((n for n, l in enumerate(reversed(shown)) if l), len(shown))])
            for command, shown in found]


def diagnostic(manual):
    """The message the DIAGNOSTICS section quotes, as the reader sees it."""
    lines = rendered(manual).split("\n")
    start = lines.index("DIAGNOSTICS") + 1
    return next((line.strip() for line in lines[start:] if ": cannot write the rolls: " in line), None)


def shown_lines(output):
    """How a manual shows output: no carriage returns, no spaces at line
    ends, no empty line after the last."""
    lines = [line.rstrip(" ") for line in output.replace(b"\r", b"").decode("ascii", "replace").split("\n")]
    while lines and lines[-1] == "":
        lines.pop()
    return lines
