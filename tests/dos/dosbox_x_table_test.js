#!/usr/bin/env node
// The table of command lines on a second DOS: DOSBox-X (the npm package
// "emulators", run headless under node), with its own kernel and memory
// manager, at DOS 3.3 and at DOS 6.22. Every row's output and status,
// read from the emulator's console mirror (its file writes are not
// reliable), must be those of the Linux build at a second of the run.
// DOSBox-X keeps the host's time of day but a date of its own, so the
// batch shows DOS's date and time before and after the rows.
//
// usage: dosbox_x_table_test.js <emulators package folder> <DIEROLL.COM> <Linux dieroll> <libfaketime>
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

// STATUS.BAT: the exit status of the program run last, on the console.
// IF ERRORLEVEL n means "n or more", so the ladder goes down from 255.
function statusLadder() {
  const lines = ["@ECHO OFF"];
  for (let n = 255; n > 0; --n) lines.push(`IF ERRORLEVEL ${n} GOTO S${n}`);
  lines.push("ECHO STATUS 0", "GOTO END");
  for (let n = 255; n > 0; --n) lines.push(`:S${n}`, `ECHO STATUS ${n}`, "GOTO END");
  lines.push(":END");
  return dosText(lines);
}

function tableBatch(rows) {
  const lines = ["@ECHO OFF", "DATE /T", "TIME /T"];
  rows.forEach(([args], number) => {
    lines.push(`ECHO ROW ${number}`, `DIEROLL ${commandTail(args).replace(/%/g, "%%")} < NUL`, "CALL STATUS.BAT");
  });
  lines.push("ECHO LAST ROW", "DATE /T", "TIME /T", `ECHO ${END_MARK}`);
  return dosText(lines);
}

function config(dosVersion) {
  return `[cpu]
cputype=386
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

function runTable(emulatorsFolder, program, rows, dosVersion) {
  return runDosboxX(emulatorsFolder, [
    { path: "DIEROLL.COM", contents: program },
    { path: "STATUS.BAT", contents: statusLadder() },
    { path: "TABLE.BAT", contents: tableBatch(rows) },
  ], config(dosVersion), END_MARK, GUARD_MILLISECONDS);
}

// DOS's "MM/DD/YYYY" and "HH:MM:SS" as seconds since 1970.
function dosSeconds(date, time) {
  const [month, day, year] = date.split("/").map(Number);
  const [hours, minutes, seconds] = time.split(":").map(Number);
  return Date.UTC(year, month - 1, day, hours, minutes, seconds) / 1000;
}

function linuxRun(linux, faketime, args, second) {
  const stamp = new Date(second * 1000).toISOString().replace("T", " ").slice(0, 19);
  const done = spawnSync(linux, args, {
    argv0: "C:\\DIEROLL.COM",
    env: { ...process.env, LD_PRELOAD: faketime, FAKETIME: stamp, TZ: "UTC" },
    stdio: ["ignore", "pipe", "ignore"],
  });
  return { output: done.stdout.toString("latin1").replace(/\n/g, "\r\n"), status: done.status };
}

async function main() {
  const [packageFolder, programPath, linux, faketime] = process.argv.slice(2, 6);
  const program = fs.readFileSync(programPath);
  const rows = tableRows();
  const failures = [];
  for (const dosVersion of ["3.3", "6.22"]) {
    const { finished, console } = runTable(packageFolder, program, rows, dosVersion);
    if (!finished) {
      failures.push(`DOS ${dosVersion}: the table did not end`);
      continue;
    }
    const clocks = [...console.matchAll(/(\d\d\/\d\d\/\d{4})\r\n(\d\d:\d\d:\d\d)\r\n/g)];
    if (clocks.length < 2) {
      failures.push(`DOS ${dosVersion}: no date and time shown\n${console.slice(-400)}`);
      continue;
    }
    const first = dosSeconds(clocks[0][1], clocks[0][2]);
    const last = dosSeconds(clocks[clocks.length - 1][1], clocks[clocks.length - 1][2]);
    let matched = 0;
    rows.forEach(([args, tableStatus], number) => {
      const start = console.indexOf(`ROW ${number}\r\n`);
      const next = console.indexOf(number + 1 < rows.length ? `ROW ${number + 1}\r\n` : "LAST ROW\r\n", start);
      const block = start >= 0 && next > start ? console.slice(start + `ROW ${number}\r\n`.length, next) : "";
      const found = block.match(/^([\s\S]*)STATUS (\d+)\r\n$/);
      const shown = found ? { output: found[1], status: Number(found[2]) } : { output: block, status: -1 };
      let same = false;
      for (let second = first - 1; second <= last + 1 && !same; ++second) {
        const expected = linuxRun(linux, faketime, args, second);
        same = expected.output === shown.output && expected.status === shown.status;
      }
      if (same) {
        ++matched;
      } else {
        failures.push(`DOS ${dosVersion}: DIEROLL ${commandTail(args)}: not the Linux build's output at any ` +
                      `second of the run (table status ${tableStatus})\n  got ${JSON.stringify(block.slice(-160))}`);
      }
    });
    process.stdout.write(`DOSBox-X at DOS ${dosVersion}: ${matched} of ${rows.length} rows as on Linux ` +
                         `(${last - first} s)\n`);
  }
  finish(failures);
}

runTest(main);
