#!/usr/bin/env node
// The translator on code it has not seen: every program of the corpus
// (tests/dos/corpus: the kernels, and the programs generate.py writes from
// fixed seeds), as the DOS build compiled and translated it, run three
// ways: on an emulated 8086 in DOSBox-X (in batches of programs to an
// emulator start), its MSP430 code on mspdebug's simulator, and the host's
// own build of the same source. Each must print the same on all three; a
// difference says whose fault it is, the compiler's or the translator's.
// A known fault of clang's is kept, and must show where it is made. The kernels are
// built with the DOS build; the generated programs are built here, and one
// the translator refuses (loudly, naming the line) is reported and left
// out: refusing what it cannot prove right is the translator's rule, and
// the report says what it does not yet carry.
//
// usage: corpus_test.js <emulators package folder> <DOS build folder> <host C++ compiler>
"use strict";
const fs = require("fs");
const path = require("path");
const { spawnSync } = require("child_process");
const { runDosboxX, configOf8086, finish, runTest } = require("./dosbox_x.js");

const END_MARK = "END-OF-CORPUS";
const BATCH = 40;
const MARK = "=== ";
const SOURCE = path.resolve(__dirname, "..", "..");

function hostOutput(compiler, source, folder, name) {
  const program = path.join(folder, name);
  const built = spawnSync(compiler, ["-std=c++17", "-O2", `-I${SOURCE}/src`, `-I${SOURCE}/tests/dos/corpus`, source,
                                     `${SOURCE}/tests/dos/corpus/host_entry.cpp`, `${SOURCE}/src/platform/posix.cpp`,
                                     `${SOURCE}/src/platform/c_library.cpp`, "-o", program]);
  if (built.status !== 0) throw new Error(`${name}: the host build failed\n${built.stderr}`);
  const ran = spawnSync(program, [], { stdio: ["ignore", "pipe", "inherit"], timeout: 60000 });
  if (ran.status !== 0) throw new Error(`${name}: the host build ended with ${ran.status}`);
  return ran.stdout.toString("latin1");
}

// What the program's MSP430 code, the code the translator was given,
// prints on mspdebug's simulator.
function msp430Output(buildFolder, name) {
  const ran = spawnSync("python3", [path.join(__dirname, "msp430_run.py"), path.join(buildFolder, `${name}.MSP`)],
                        { encoding: "latin1", timeout: 600000 });
  if (ran.status !== 0) return `(the simulator run ended with ${ran.status}: ${ran.stderr.trim().split("\n").pop()})`;
  return ran.stdout;
}

// The first line where two outputs differ, each side's text of it.
function firstDifference(one, other) {
  const ones = one.split("\n");
  const others = other.split("\n");
  const line = ones.findIndex((text, at) => text !== others[at]);
  const at = line < 0 ? ones.length : line;
  return [at + 1, JSON.stringify(ones[at]), JSON.stringify(others[at])];
}

async function main() {
  const [emulators, buildFolder, compiler] = process.argv.slice(2);
  const listed = fs.readFileSync(path.join(buildFolder, "corpus", "programs.txt"), "latin1")
    .split("\n").filter((line) => line).map((line) => line.split(" "));
  const programs = [];
  const refused = [];
  const failures = [];
  // A known fault of the compiler's, at the levels it is made at.
  const level = (fs.readFileSync(path.join(buildFolder, "CMakeCache.txt"), "latin1")
    .match(/^DIEROLL_8086_OPTIMIZATION:\w+=(\S+)$/m) || [null, "-Os"])[1];
  const knownFaults = new Set(listed.filter((fields) => (fields[3] || "").startsWith("the-compiler's-fault:") &&
                                                        fields[3].split(":")[1].split(",").includes(level))
    .map(([name]) => name));
  for (const [name, source, target] of listed) {
    if (target && target !== "-") {
      const built = spawnSync("cmake", ["--build", buildFolder, "--target", target], { encoding: "latin1" });
      const said = `${built.stdout}${built.stderr}`;
      const refusal = said.match(/^\S+\.msp430\.s: (line \d+: .*)$/m);
      if (built.status !== 0) {
        if (refusal) refused.push(`${name}: ${refusal[1]}`);
        else failures.push(`${name}: the DOS build failed\n${said.slice(-2000)}`);
        continue;
      }
    }
    programs.push([name, source]);
  }
  const hostFolder = path.join(buildFolder, "corpus", "host");
  fs.mkdirSync(hostFolder, { recursive: true });
  const expected = Object.fromEntries(programs.map(([name, source]) => [name, hostOutput(compiler, source, hostFolder, name)]));
  // A batch of programs to an emulator start: one start with hundreds of
  // them outlived its guard.
  let console = "";
  for (let first = 0; first < programs.length; first += BATCH) {
    const batch = programs.slice(first, first + BATCH);
    const autoexec = ["@ECHO OFF"];
    for (const [name] of batch) autoexec.push(`ECHO ${MARK}${name}`, name);
    autoexec.push(`ECHO ${END_MARK}`);
    const files = batch.map(([name]) => ({ path: `${name}.COM`, contents: fs.readFileSync(path.join(buildFolder, `${name}.COM`)) }));
    const ran = runDosboxX(emulators, files, configOf8086(autoexec), END_MARK, 240000);
    if (!ran.finished) {
      failures.push(`DOSBox-X did not reach the end of the batch from ${batch[0][0]}: a program hung or the emulator failed`);
    }
    // The batch's programs, from the first one's mark to the end's: the
    // emulator's own greeting comes before them.
    const begin = ran.console.indexOf(`${MARK}${batch[0][0]}\r\n`);
    const end = ran.console.indexOf(`${END_MARK}\r\n`);
    if (begin >= 0) console += end >= 0 ? ran.console.slice(begin, end) : ran.console.slice(begin);
  }
  console += `${END_MARK}\r\n`;
  for (const [name] of programs) {
    const start = console.indexOf(`${MARK}${name}\r\n`);
    const after = start < 0 ? "" : console.slice(start + MARK.length + name.length + 2);
    const next = after.search(new RegExp(`${MARK}|${END_MARK}`));
    const printed = next < 0 ? after : after.slice(0, next);
    // Three ways: where MSP430 differs from the host, clang's code is
    // wrong; where the 8086 differs from MSP430, the translation or the
    // 8086 run-time is.
    // (The DOS program ends each line with CR LF, the host's with LF.)
    const msp430 = msp430Output(buildFolder, name).replace(/\r\n/g, "\n");
    if (knownFaults.has(name)) {
      // A fault of clang's that the corpus keeps, to show it is named.
      if (msp430 === expected[name]) {
        failures.push(`${name}: clang's MSP430 code no longer differs from the host: the known fault is gone`);
      } else {
        const [line, simulated, host] = firstDifference(msp430, expected[name]);
        process.stdout.write(`${name}, as known: the compiler's fault: clang's MSP430 code prints at line ${line} ` +
                             `${simulated} on the simulator, the host ${host}\n`);
      }
    } else if (msp430 !== expected[name]) {
      const [line, simulated, host] = firstDifference(msp430, expected[name]);
      failures.push(`${name}: the compiler's fault: clang's MSP430 code prints at line ${line} ${simulated} on the ` +
                    `simulator, the host ${host}`);
    }
    if (printed !== msp430.replace(/\n/g, "\r\n")) {
      const [line, dos, simulated] = firstDifference(printed.replace(/\r\n/g, "\n"), msp430);
      failures.push(`${name}: the translator's or the 8086 run-time's fault: at line ${line} the 8086 prints ${dos}, ` +
                    `the same MSP430 code on the simulator ${simulated}`);
    }
  }
  const lines = Object.values(expected).reduce((sum, text) => sum + text.split("\n").length - 1, 0);
  const zero = Object.values(expected).reduce((sum, text) => sum + (text.match(/ 00000000$/gm) || []).length, 0);
  process.stdout.write(`corpus: ${programs.length} programs (${lines} results, ${zero} of them zero) run on the ` +
                       `host, on the MSP430 simulator and on an 8086; ${failures.length} differences\n`);
  for (const refusal of refused) process.stdout.write(`refused by the translator: ${refusal}\n`);
  if (programs.length === 0 || programs[0][0] !== "CORPK") failures.push("the kernels were not built");
  for (const [name] of listed.filter((fields) => fields[3])) {
    if (!programs.some(([built]) => built === name)) failures.push(`${name}, the compiler's known fault, was not built`);
  }
  finish(failures);
}

runTest(main);
