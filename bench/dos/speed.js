#!/usr/bin/env node
// DIEROLL.COM's speed on the PCs it is for, in emulated time: DOSBox-X (the
// npm package "emulators", headless under node) at a fixed number of
// instructions a millisecond, 300 for a 4.77 MHz 8088 and 7000 for a
// 33 MHz 386, timed by the BIOS tick count that TICKS.COM shows before and
// after a batch of runs with their output to NUL. The figure is a run's
// share of the batch: the program loaded and run whole, as a user runs it.
// Emulated time at fixed cycles does not move with the host's load, so each
// figure has a budget, and a figure over it fails:
// a change that makes the program slower on a PC (a slower path for each
// face's remainder doubles 1000d1000 on the 8088) cannot pass unseen.
// The program's size has a budget too, checked on every run.
// --quick runs each batch once, for a smoke run, and checks no time budget;
// --notes FILE also fails where the table of the speed notes FILE shows a
// figure other than the one measured, to the digits it shows or a tick of
// its batch; --check-budgets runs no emulator, and checks that each figure
// over its own budget, on either machine, fails.
//
// usage: speed.js <emulators package folder> <DIEROLL.COM> <TICKS.COM> [--quick | --notes FILE]
//        speed.js --check-budgets
"use strict";
const fs = require("fs");
const path = require("path");
const { runDosboxX, finish, runTest } = require("../../tests/dos/dosbox_x.js");

const END_MARK = "END-OF-RUN";
const MACHINES = [["an 8088 at 4.77 MHz", "8086", 300], ["a 386 at 33 MHz", "386", 7000]];
// The request, how many runs a batch has on each machine, and the seconds
// a run may take on each: today's figures with a margin of about a tenth
// (at least a tick of the batch). A batch lasts at least twenty 55 ms
// ticks on the 8088, so that reading a tick high or low moves a figure by
// a few per cent at most.
const REQUESTS = [["3d6", [400, 80], [0.0135, 0.002]], ["1000d1000", [20, 80], [0.23, 0.013]],
                  ["1d6 1000", [5, 40], [1.2, 0.05]], ["3d6 100", [40, 160], [0.17, 0.007]],
                  ["the usage screen", [400, 80], [0.020, 0.002]]];
// The most bytes the program may take: what a PC reads from its disk
// before it runs, which no emulator charges for.
const SIZE_BUDGET = 8192;

function sizeOverBudget(bytes) {
  return bytes > SIZE_BUDGET ? `DIEROLL.COM is ${bytes} bytes, over its budget of ${SIZE_BUDGET}` : null;
}
const TICKS_A_SECOND = 1193180 / 65536;

// What a figure says against its budget: nothing, or the failure.
function overBudget(request, machine, seconds) {
  const budget = REQUESTS.find(([name]) => name === request)[2][machine];
  return seconds > budget ? `${request} on ${MACHINES[machine][0]}: ${seconds.toFixed(3)} s a run, over its budget of ${budget} s` : null;
}

// Each request on each machine at its budget, then a little over it: the
// first passes, the second fails, and names that request and machine.
function checkBudgets() {
  const failures = [];
  for (const [request, , budgets] of REQUESTS) {
    MACHINES.forEach(([name], machine) => {
      if (overBudget(request, machine, budgets[machine]) !== null) failures.push(`${request} on ${name}: at its budget, failed`);
      const said = overBudget(request, machine, budgets[machine] * 1.05);
      if (said === null || !said.startsWith(`${request} on ${name}:`)) {
        failures.push(`${request} on ${name}: 5 % over its budget, ${said === null ? "passed" : "said " + said}`);
      }
    });
  }
  if (sizeOverBudget(SIZE_BUDGET) !== null) failures.push("the size at its budget: failed");
  if (sizeOverBudget(SIZE_BUDGET + 1) === null) failures.push("the size a byte over its budget: passed");
  if (!failures.length) {
    process.stdout.write(`each of ${REQUESTS.length * MACHINES.length} figures, and the size, fails just over its own budget\n`);
  }
  finish(failures);
}

// The speed notes' table, request by request: the figures it shows on
// each machine, as written ("0.32").
function notedFigures(notes) {
  const figures = new Map();
  for (const [, request, ...shown] of notes.matchAll(/^\| `?([^|`]+?)`? \| ([0-9.]+) s \| ([0-9.]+) s \|$/gm)) {
    figures.set(request, shown);
  }
  return figures;
}

function batch(args, runs) {
  const lines = ["@ECHO OFF", "TICKS"];
  for (let run = 0; run < runs; ++run) lines.push(`DIEROLL ${args} > NUL`);
  lines.push("TICKS", `ECHO ${END_MARK}`);
  return new Uint8Array(Buffer.from(lines.map((line) => line + "\r\n").join(""), "latin1"));
}

function config(cputype, cycles) {
  return `[cpu]
cputype=${cputype}
core=normal
cycles=${cycles}
[dos]
ver=5.0
[autoexec]
mount c .
c:
SPEED.BAT
`;
}

async function main() {
  if (process.argv[2] === "--check-budgets") return checkBudgets();
  const [packageFolder, programPath, ticksPath, option, notesPath] = process.argv.slice(2);
  const quick = option === "--quick";
  const noted = option === "--notes" ? notedFigures(fs.readFileSync(notesPath, "latin1")) : null;
  const files = [{ path: "DIEROLL.COM", contents: fs.readFileSync(programPath) },
                 { path: "TICKS.COM", contents: fs.readFileSync(ticksPath) }];
  const failures = [];
  const size = files[0].contents.length;
  process.stdout.write(`DIEROLL.COM: ${size} bytes\n`);
  const sizeSaid = sizeOverBudget(size);
  if (sizeSaid !== null) failures.push(sizeSaid);
  process.stdout.write("| request | " + MACHINES.map(([name]) => name).join(" | ") + " |\n|---|---|---|\n");
  for (const [request, runsOn] of REQUESTS) {
    const args = request === "the usage screen" ? "" : request;
    const cells = [];
    MACHINES.forEach(([name, cputype, cycles], machine) => {
      const runs = quick ? 1 : runsOn[machine];
      const { finished, console } = runDosboxX(packageFolder, [...files, { path: "SPEED.BAT", contents: batch(args, runs) }],
                                               config(cputype, cycles), END_MARK, 280000);
      const ticks = [...console.matchAll(/TICKS ([0-9A-F]{8})\r\n/g)].map((m) => parseInt(m[1], 16));
      if (!finished || ticks.length !== 2) {
        failures.push(`${request} on ${name}: no timing (${finished ? "ticks missing" : "did not end"})`);
        cells.push("?");
        return;
      }
      const seconds = (ticks[1] - ticks[0]) / TICKS_A_SECOND / runs;
      cells.push(`${seconds.toFixed(3)} s`);
      if (noted) {
        const shown = noted.get(request);
        const text = shown ? shown[machine] : undefined;
        const digits = text ? (text.split(".")[1] || "").length : 0;
        if (text === undefined) {
          failures.push(`${request} on ${name}: not in the speed notes' table`);
        } else if (Math.abs(parseFloat(text) - seconds) > Math.max(0.5 * 10 ** -digits, 1 / TICKS_A_SECOND / runs)) {
          failures.push(`${request} on ${name}: the speed notes say ${text} s, measured ${seconds.toFixed(3)} s`);
        }
      }
      const said = quick ? null : overBudget(request, machine, seconds);
      if (said !== null) failures.push(said);
    });
    process.stdout.write(`| ${request === "the usage screen" ? request : "`" + request + "`"} | ${cells.join(" | ")} |\n`);
  }
  finish(failures);
}

runTest(main);
