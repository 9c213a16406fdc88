// Runs one DOS program in DOSBox-X as an 8086 at fixed cycles, and prints
// what it printed on the console (DOS's line ends kept), or ends with
// status 1 if it did not end.
//
// usage: node run_on_8086.js <emulators package folder> <PROGRAM.COM>
"use strict";
const fs = require("fs");
const path = require("path");
const { runDosboxX, configOf8086, runTest } = require("./dosbox_x.js");

const START_MARK = "RUN-ON-8086-START";
const END_MARK = "RUN-ON-8086-END";

async function main() {
  const [emulators, program] = process.argv.slice(2);
  const name = path.basename(program);
  const conf = configOf8086(["@ECHO OFF", `ECHO ${START_MARK}`, name.replace(/\.COM$/i, ""), `ECHO ${END_MARK}`]);
  const { finished, console } = runDosboxX(emulators, [{ path: name, contents: fs.readFileSync(program) }], conf,
                                           END_MARK, 600000);
  const start = console.indexOf(`${START_MARK}\r\n`);
  const end = console.lastIndexOf(`${END_MARK}\r\n`);
  if (!finished || start < 0 || end < start) {
    process.stderr.write(`${name} did not end on the 8086\n`);
    process.exit(1);
  }
  process.stdout.write(console.slice(start + START_MARK.length + 2, end), "latin1");
}

runTest(main);
