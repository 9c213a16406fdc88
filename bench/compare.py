#!/usr/bin/env python3
"""Whole-process timings, all side by side in one hyperfine run, with
standard input and output on /dev/null:
- each request shape against `head -c` of the same number of bytes, the
  floor for writing them, as a ratio of the fastest of 12 runs;
- a single 1d20 against /bin/true, the cost of starting at all;
- faces per second against Debian's rolldice on the same dice;
and the peak memory of the largest request beside a single 1d20's."""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

SHAPES = [("1000d1000", 32766), ("11d6", 32766), ("1d6", 32766), ("3d6", 32766)]


def find_rolldice():
    return shutil.which("rolldice") or ("/usr/games/rolldice" if os.path.exists("/usr/games/rolldice") else None)


def output_size(command):
    with open(os.devnull, "rb") as stdin:
        return len(subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE, check=False).stdout)


def peak_memory_kib(command, runs):
    """Median peak resident set. GNU time starts the program from its own
    small process; a child of this script would be charged with the
    script's memory. Single runs vary by a page or two of layout."""
    peaks = []
    for _ in range(runs):
        with open(os.devnull, "rb") as stdin:
            result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdin=stdin,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=False)
        peaks.append(int(result.stderr.strip().splitlines()[-1]))
    return sorted(peaks)[len(peaks) // 2]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("dieroll", help="path of the dieroll executable")
    parser.add_argument("--quick", action="store_true", help="a smoke run: two runs each, smaller batches")
    args = parser.parse_args()

    rolldice = find_rolldice()
    if not rolldice:
        sys.exit("compare: rolldice not found (Debian package rolldice)")
    scale = 100 if args.quick else 1
    commands = []  # (argv, role)
    for expression, rolls in SHAPES:
        ours = [args.dieroll, expression, str(rolls // scale)]
        commands.append((ours, "shape"))
        commands.append((["head", "-c", str(output_size(ours)), "/dev/zero"], "floor"))
    commands.append(([args.dieroll, "1d20"], "start"))
    commands.append((["/bin/true"], "true"))
    faces = 3 * (32766 // scale)
    commands.append(([args.dieroll, "3d6", str(32766 // scale)], "ours"))
    commands.append(([rolldice, "-s", f"{32766 // scale}x3d6"], "theirs"))

    runs = 2 if args.quick else 12
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "times.json")
        hyperfine = ["hyperfine", "-N", "--ignore-failure", "--style", "basic", "--output", "null",
                     "--export-json", report, "--warmup", "1", "--runs", str(runs)]
        hyperfine += [" ".join(argv) for argv, _ in commands]
        # hyperfine -N gives each command /dev/null as standard input; dieroll
        # exits with its last result, so a non-zero status is no failure.
        subprocess.run(hyperfine, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(report) as f:
            results = json.load(f)["results"]
    fastest = [min(result["times"]) for result in results]
    medians = [result["median"] for result in results]

    print(f"fastest of {runs} (median), standard input and output /dev/null")
    print(f"{'request':22} {'bytes':>11} {'dieroll':>17} {'head -c':>17} {'ratio':>6}")
    for index, (expression, rolls) in enumerate(SHAPES):
        ours, floor = 2 * index, 2 * index + 1
        size = commands[floor][0][2]
        print(f"{expression + ' ' + str(rolls // scale):22} {size:>11} "
              f"{fastest[ours] * 1000:7.2f} ({medians[ours] * 1000:6.2f}) ms "
              f"{fastest[floor] * 1000:7.2f} ({medians[floor] * 1000:6.2f}) ms {fastest[ours] / fastest[floor]:6.2f}")
    start, true = 2 * len(SHAPES), 2 * len(SHAPES) + 1
    print(f"start-up: dieroll 1d20 {fastest[start] * 1000:.2f} ms, /bin/true {fastest[true] * 1000:.2f} ms, "
          f"ratio {fastest[start] / fastest[true]:.2f}")
    ours, theirs = true + 1, true + 2
    print(f"3d6 x{32766 // scale}: {faces / fastest[ours] / 1e6:.1f} M faces/s, rolldice {faces / fastest[theirs] / 1e6:.1f}"
          f" M faces/s, {fastest[theirs] / fastest[ours]:.1f}x")

    memory_runs = 1 if args.quick else 9
    small = peak_memory_kib([args.dieroll, "1d20"], memory_runs)
    large = peak_memory_kib([args.dieroll, "1000d1000", str(32767 // scale)], memory_runs)
    print(f"peak memory: 1d20 {small} KiB, 1000d1000 x{32767 // scale} {large} KiB, {large - small:+d} KiB")


if __name__ == "__main__":
    main()
