#!/usr/bin/env python3
"""Whole-process comparison: dieroll against rolldice on the same number of
faces, and against `head -c` of the same number of bytes, side by side in
one hyperfine run. Prints each median and the ratios, and peak memory."""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile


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
    parser.add_argument("--quick", action="store_true", help="a smoke run: one run each, smaller batches")
    args = parser.parse_args()

    rolldice = find_rolldice()
    if not rolldice:
        sys.exit("compare: rolldice not found (Debian package rolldice)")
    largest_rolls = 300 if args.quick else 32767
    cases = [
        ("largest request", 1000, 1000, largest_rolls),
        ("1000 rolls of 1000d1000", 1000, 1000, 1000),
        ("a single 1d20", 1, 20, None),
        ("many small rolls", 3, 6, 32767),
    ]

    commands = []  # (label, argv)
    faces = []  # (dieroll's, rolldice's) per case
    for label, dice, sides, rolls in cases:
        expression = f"{dice}d{sides}"
        ours = [args.dieroll, expression] + ([str(rolls)] if rolls else [])
        # rolldice refuses 32767 rolls; the ratio is taken per face.
        their_rolls = min(rolls, 32766) if rolls else None
        theirs = [rolldice, "-s", f"{their_rolls}x{expression}" if rolls else expression]
        faces.append((dice * (rolls or 1), dice * (their_rolls or 1)))
        head = ["head", "-c", str(output_size(ours)), "/dev/zero"]
        commands += [(label, "dieroll", ours), (label, "rolldice", theirs), (label, "head -c", head)]

    runs = ["--runs", "1"] if args.quick else ["--warmup", "2", "--min-runs", "5"]
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "times.json")
        hyperfine = ["hyperfine", "-N", "--ignore-failure", "--style", "basic", "--output", "null", "--export-json", report] + runs
        for _, _, argv in commands:
            hyperfine.append(" ".join(argv))
        # hyperfine -N gives each command /dev/null as standard input; dieroll
        # exits with its last result, so a non-zero status is no failure.
        subprocess.run(hyperfine, check=True, stdout=subprocess.DEVNULL if args.quick else None,
                       stderr=subprocess.DEVNULL if args.quick else None)
        with open(report) as f:
            medians = [result["median"] for result in json.load(f)["results"]]

    print()
    print(f"{'case':26} {'dieroll':>10} {'rolldice':>10} {'head -c':>10}   faces/s vs rolldice   time vs head -c")
    for index, (label, _, _, _) in enumerate(cases):
        ours, theirs, head = medians[3 * index: 3 * index + 3]
        our_faces, their_faces = faces[index]
        faster = (our_faces / ours) / (their_faces / theirs)
        print(f"{label:26} {ours * 1000:8.2f}ms {theirs * 1000:8.2f}ms {head * 1000:8.2f}ms"
              f"   {faster:16.1f}x   {ours / head:14.2f}x")
    print(f"(1d20: dieroll's time is {medians[6] / medians[7]:.2f} of rolldice's)")

    memory_runs = 1 if args.quick else 15
    small = peak_memory_kib([args.dieroll, "1000d1000", "1"], memory_runs)
    large = peak_memory_kib([args.dieroll, "1000d1000", str(largest_rolls)], memory_runs)
    print(f"peak memory: 1000d1000 x1 {small} KiB, x{largest_rolls} {large} KiB, ratio {large / small:.3f}")


if __name__ == "__main__":
    main()
