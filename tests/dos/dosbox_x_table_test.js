#!/usr/bin/env node
// The table of command lines on a second DOS: DOSBox-X (the npm package
// "emulators", run headless under node), with its own kernel and memory
// manager, on an 8086 at DOS 3.3 and on a 286 at DOS 6.22. Every row's
// output and status, read from the emulator's console mirror (its file
// writes are not reliable), must be those of the Linux build at a second
// of the run.
// DOSBox-X keeps the host's time of day but a date of its own, so the
// batch shows DOS's date and time before and after the rows.
//
// usage: dosbox_x_table_test.js <emulators package folder> <DIEROLL.COM> <LOADER.COM> <Linux dieroll> <fixed clock preload>
"use strict";
const fs = require("fs");
const path = require("path");
const { spawnSync } = require("child_process");
const { runDosboxX, finish, runTest } = require("./dosbox_x.js");

const GUARD_MILLISECONDS = 300000;  // only against a hang
const END_MARK = "END-OF-TABLE";
const TABLE = path.join(__dirname, "..", "command_line_cases.txt");

// [arguments, status]; a field in double quotes is one argument, "" an
// empty one.
function tableRows() {
  const rows = [];
  for (const line of fs.readFileSync(TABLE, "latin1").split("\n")) {
    if (!line.trim() || line.startsWith("#")) continue;
    const fields = [...line.matchAll(/"([^"]*)"|(\S+)/g)].map((m) => (m[2] !== undefined ? m[2] : m[1]));
    rows.push([fields.slice(2), Number(fields[0])]);
  }
  return rows;
}

function commandTail(args) {
  return args.map((a) => (a === "" || a.includes(" ") ? `"${a}"` : a)).join(" ");
}

const dosText = (lines) => new Uint8Array(Buffer.from(lines.map((l) => l + "\r\n").join(""), "latin1"));

function tableBatch(rows) {
  // DOS's clock before and after the rows, from LOADER.COM: DOSBox-X's
  // own DATE and TIME commands now and then crash the emulator.
  const lines = ["@ECHO OFF", "LOADER 0000 T"];
  rows.forEach(([args], number) => {
    // LOADER.COM starts DIEROLL.COM (in 96 KiB, room to spare whatever
    // DOS does with the environment's copy) and prints its status, in
    // place of a ladder of 255 IF ERRORLEVEL lines a row.
    lines.push(`ECHO ROW ${number}`, `LOADER 1800 S ${commandTail(args).replace(/%/g, "%%")} < NUL`);
  });
  lines.push("ECHO LAST ROW", "LOADER 0000 T", `ECHO ${END_MARK}`);
  return dosText(lines);
}

function config(cputype, dosVersion) {
  return `[cpu]
cputype=${cputype}
core=normal
cycles=max
[dos]
ver=${dosVersion}
[autoexec]
mount c .
c:
TABLE.BAT
`;
}

function runTable(emulatorsFolder, program, loader, rows, cputype, dosVersion) {
  return runDosboxX(emulatorsFolder, [
    { path: "DIEROLL.COM", contents: program },
    { path: "LOADER.COM", contents: loader },
    { path: "TABLE.BAT", contents: tableBatch(rows) },
  ], config(cputype, dosVersion), END_MARK, GUARD_MILLISECONDS);
}

// DOS's date and time, as LOADER.COM shows the registers of functions 2Ah
// and 2Ch, as seconds since 1970.
function dosSeconds(yearWord, monthDayWord, hoursMinutesWord, secondsWord) {
  const [year, monthDay, hoursMinutes, seconds] = [yearWord, monthDayWord, hoursMinutesWord, secondsWord].map(
    (word) => parseInt(word, 16));
  return Date.UTC(year, (monthDay >> 8) - 1, monthDay & 0xFF, hoursMinutes >> 8, hoursMinutes & 0xFF,
                  seconds >> 8) / 1000;
}

function linuxRun(linux, fixedClock, args, second) {
  const stamp = new Date(second * 1000).toISOString().replace("T", " ").slice(0, 19);
  const done = spawnSync(linux, args, {
    argv0: "C:\\DIEROLL.COM",
    env: { ...process.env, LD_PRELOAD: fixedClock, FIXED_CLOCK: stamp, TZ: "UTC" },
    stdio: ["ignore", "pipe", "ignore"],
  });
  return { output: done.stdout.toString("latin1").replace(/\n/g, "\r\n"), status: done.status };
}

// The rows go in two runs: should the emulator crash, a run of half the
// rows is started again.
const ROWS_A_RUN = 25;

// Checks the rows of one run against the Linux build; gives how many
// matched, and adds a failure for each that did not.
function checkRun(linux, fixedClock, dosVersion, rows, console, failures) {
  const clocks = [...console.matchAll(/CLOCK ([0-9A-F]{4}) ([0-9A-F]{4}) ([0-9A-F]{4}) ([0-9A-F]{4})\r\n/g)];
  if (clocks.length < 2) {
    failures.push(`DOS ${dosVersion}: no date and time shown\n${console.slice(-400)}`);
    return 0;
  }
  const first = dosSeconds(...clocks[0].slice(1));
  const last = dosSeconds(...clocks[clocks.length - 1].slice(1));
  let matched = 0;
  rows.forEach(([args, tableStatus], number) => {
    const start = console.indexOf(`ROW ${number}\r\n`);
    const next = console.indexOf(number + 1 < rows.length ? `ROW ${number + 1}\r\n` : "LAST ROW\r\n", start);
    const block = start >= 0 && next > start ? console.slice(start + `ROW ${number}\r\n`.length, next) : "";
    const found = block.match(/^([\s\S]*)STATUS (\d+)\r\n$/);
    const shown = found ? { output: found[1], status: Number(found[2]) } : { output: block, status: -1 };
    let same = false;
    for (let second = first - 1; second <= last + 1 && !same; ++second) {
      const expected = linuxRun(linux, fixedClock, args, second);
      same = expected.output === shown.output && expected.status === shown.status;
    }
    if (same) {
      ++matched;
    } else {
      failures.push(`DOS ${dosVersion}: DIEROLL ${commandTail(args)}: not the Linux build's output at any ` +
                    `second of the run (table status ${tableStatus})\n  got ${JSON.stringify(block.slice(-160))}`);
    }
  });
  return matched;
}

async function main() {
  const [packageFolder, programPath, loaderPath, linux, fixedClock] = process.argv.slice(2, 7);
  const program = fs.readFileSync(programPath);
  const loader = fs.readFileSync(loaderPath);
  const rows = tableRows();
  const failures = [];
  for (const [cputype, dosVersion] of [["8086", "3.3"], ["286", "6.22"]]) {
    let matched = 0;
    for (let from = 0; from < rows.length; from += ROWS_A_RUN) {
      const part = rows.slice(from, from + ROWS_A_RUN);
      const { finished, console } = runTable(packageFolder, program, loader, part, cputype, dosVersion);
      if (!finished) {
        failures.push(`DOS ${dosVersion}: rows ${from} to ${from + part.length - 1} did not end`);
        continue;
      }
      matched += checkRun(linux, fixedClock, dosVersion, part, console, failures);
    }
    process.stdout.write(`DOSBox-X, ${cputype}, DOS ${dosVersion}: ${matched} of ${rows.length} rows as on Linux\n`);
  }
  finish(failures);
}

runTest(main);
