#!/usr/bin/env node
// The translator on code it has not seen: every program of the corpus
// (tests/dos/corpus: the kernels, and the programs generate.py writes from
// fixed seeds), as the DOS build compiled and translated it, run on an
// emulated 8086 in DOSBox-X, in batches of programs to an emulator start; each must print
// what the host's own build of the same source prints. The kernels are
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
  return ran.stdout.toString("latin1").replace(/\n/g, "\r\n");
}

async function main() {
  const [emulators, buildFolder, compiler] = process.argv.slice(2);
  const listed = fs.readFileSync(path.join(buildFolder, "corpus", "programs.txt"), "latin1")
    .split("\n").filter((line) => line).map((line) => line.split(" "));
  const programs = [];
  const refused = [];
  const failures = [];
  for (const [name, source, target] of listed) {
    if (target) {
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
    if (printed !== expected[name]) {
      const dos = printed.split("\r\n");
      const host = expected[name].split("\r\n");
      const line = host.findIndex((text, at) => text !== dos[at]);
      failures.push(`${name}: on the 8086 line ${line + 1} is ${JSON.stringify(dos[line])}, on the host ${JSON.stringify(host[line])}`);
    }
  }
  const lines = Object.values(expected).reduce((sum, text) => sum + text.split("\r\n").length - 1, 0);
  process.stdout.write(`corpus: ${programs.length - failures.length} of ${programs.length} programs (${lines} results) ` +
                       "print on an 8086 what they print on the host\n");
  for (const refusal of refused) process.stdout.write(`refused by the translator: ${refusal}\n`);
  if (programs.length === 0 || programs[0][0] !== "CORPK") failures.push("the kernels were not built");
  finish(failures);
}

runTest(main);
