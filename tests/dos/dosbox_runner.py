"""Runs DOSBox for the DOS tests: a batch file in a folder mounted as C:,
headless or in a display, in a process group of its own that is always
ended. The groups still running are written to the file named by
DIEROLL_DOSBOX_GROUPS, so that whoever runs a test can end exactly these
if the test itself is cut short (tools/end-dosbox-groups)."""
import os
import signal
import subprocess

GUARD_SECONDS = 300


def dos_text(lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def dosbox_environment(home):
    # DOSBox takes its clock from local time: UTC, as the program assumes.
    # What its libraries make for themselves (a sound server's folder) goes
    # in its home, not in /tmp.
    return dict(os.environ, HOME=home, TMPDIR=home, TZ="UTC", SDL_AUDIODRIVER="dummy")


def dosbox_config(folder, batch):
    return """[sdl]
fullscreen=false
[dosbox]
machine=svga_s3
memsize=16
[cpu]
core=normal
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "%s"
c:
CALL %s
exit
""" % (folder, batch)


# The process groups started and not yet ended.
GROUPS_FILE = os.environ.get("DIEROLL_DOSBOX_GROUPS")
live_groups = []


def note_groups():
    if GROUPS_FILE:
        with open(GROUPS_FILE, "w") as written:
            written.write("".join("%d\n" % group for group in live_groups))


def start_group(command, environment, log=None, **options):
    """Starts the command in a session of its own, what it says going to
    the file `log`, or nowhere."""
    said = open(log, "wb") if log else subprocess.DEVNULL
    try:
        process = subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL, stdout=said, stderr=said,
                                   start_new_session=True, **options)
    finally:
        if log:
            said.close()
    live_groups.append(process.pid)
    note_groups()
    return process


def start_dosbox(folder, batch, environment):
    config = os.path.join(folder, "..", batch + ".conf")
    with open(config, "w") as written:
        written.write(dosbox_config(folder, batch))
    return start_group(["dosbox", "-conf", config], environment, log=os.path.join(folder, "..", batch + ".log"))


def end_group(process):
    # Asked first, so that an X server takes its socket away with it; a
    # group that does not end by then is killed.
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(timeout=GUARD_SECONDS / 10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
    process.wait()
    live_groups.remove(process.pid)
    note_groups()


def run_headless(folder, home, batch, lines, **environment_changes):
    """Writes the batch file and runs it in DOSBox with no window; False
    when it did not end (DOSBox is ended all the same)."""
    with open(os.path.join(folder, batch), "wb") as written:
        written.write(dos_text(lines))
    environment = dosbox_environment(home)
    environment.update(SDL_VIDEODRIVER="dummy", **environment_changes)
    dosbox = start_dosbox(folder, batch, environment)
    try:
        dosbox.wait(timeout=GUARD_SECONDS)
        return True
    except subprocess.TimeoutExpired:
        return False
    finally:
        end_group(dosbox)
