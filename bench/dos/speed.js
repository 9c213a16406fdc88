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
// --quick runs each batch once, for a smoke run, and checks no budget.
//
// usage: speed.js <emulators package folder> <DIEROLL.COM> <TICKS.COM> [--quick]
"use strict";
const fs = require("fs");
const path = require("path");
const { runDosboxX, finish, runTest } = require("../../tests/dos/dosbox_x.js");

const END_MARK = "END-OF-RUN";
const MACHINES = [["an 8088 at 4.77 MHz", "8086", 300], ["a 386 at 33 MHz", "386", 7000]];
// The request, how many runs a batch has on each machine, and the seconds
// a run may take on each. On the 8088 that is the goal each request was
// brought within, or less; on the 386, today's with a margin. A batch lasts
// at least a few 55 ms ticks, so that reading a tick high or low moves a
// figure by a few per cent at most.
const REQUESTS = [["3d6", [40, 80], [0.020, 0.003]], ["1000d1000", [5, 40], [0.35, 0.02]],
                  ["1d6 1000", [1, 20], [2.0, 0.09]], ["3d6 100", [8, 80], [0.25, 0.012]],
                  ["the usage screen", [40, 80], [0.03, 0.003]]];
const TICKS_A_SECOND = 1193180 / 65536;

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
  const [packageFolder, programPath, ticksPath, option] = process.argv.slice(2);
  const quick = option === "--quick";
  const files = [{ path: "DIEROLL.COM", contents: fs.readFileSync(programPath) },
                 { path: "TICKS.COM", contents: fs.readFileSync(ticksPath) }];
  const failures = [];
  process.stdout.write("| request | " + MACHINES.map(([name]) => name).join(" | ") + " |\n|---|---|---|\n");
  for (const [request, runsOn, budgets] of REQUESTS) {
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
      if (!quick && seconds > budgets[machine]) {
        failures.push(`${request} on ${name}: ${seconds.toFixed(3)} s a run, over its budget of ${budgets[machine]} s`);
      }
    });
    process.stdout.write(`| ${request === "the usage screen" ? request : "`" + request + "`"} | ${cells.join(" | ")} |\n`);
  }
  finish(failures);
}

runTest(main);
