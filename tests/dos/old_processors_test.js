#!/usr/bin/env node
// DIEROLL.COM on the processors of the PCs it is for, in DOSBox-X (the npm
// package "emulators", run headless under node): on an 8086 (the 8088's
// code), an 80186, a 286 and a 386 it rolls as a user there sees it, under
// DOS 5, and on the 8086 under DOS 2 too, which gives it no start path.
//
// A misspelt processor type would silently give a 386, so each run first
// starts PROBE.COM, a few bytes written here, which names the processor it
// finds. The program's output is read from the emulator's console mirror.
//
// On the 8086 too: keys typed ahead of the pauses, one taken at each, and
// too little memory refused, both through the tests' LOADER.COM.
//
// usage: old_processors_test.js <emulators package folder> <DIEROLL.COM> <LOADER.COM>
"use strict";
const fs = require("fs");
const path = require("path");
const { runDosboxX, finish, runTest } = require("./dosbox_x.js");

const GUARD_MILLISECONDS = 240000;  // only against a hang
const END_MARK = "END-OF-RUN";

// PROBE.COM: FLAGS bits 12 to 15 tell an 8086 or 80186 (all set), a 286
// (all clear) and a 386; PUSHA, which the 80186 added, tells the first two
// apart: an 8086 takes its opcode, 60h, for a jump that is not taken.
function probeProgram() {
  const code = [];
  const fixups = [];  // [offset of an 8-bit displacement, label]
  const labels = {};
  const emit = (...bytes) => code.push(...bytes);
  const jump = (opcode, label) => { emit(opcode, 0); fixups.push([code.length - 1, label]); };
  const here = (label) => { labels[label] = code.length; };
  const messages = { m8086: "CPU 8086\r\n$", m80186: "CPU 80186\r\n$", m286: "CPU 286\r\n$", m386: "CPU 386\r\n$" };
  const moveDx = (label) => { emit(0xBA, 0, 0); fixups.push([code.length - 2, label, "absolute"]); };

  emit(0x9C, 0x58, 0x25, 0xFF, 0x0F, 0x50, 0x9D);  // pushf; pop ax; and ax,0FFFh; push ax; popf
  emit(0x9C, 0x58, 0x25, 0x00, 0xF0, 0x3D, 0x00, 0xF0);  // pushf; pop ax; and ax,0F000h; cmp ax,0F000h
  jump(0x74, "early");  // je
  emit(0x0D, 0x00, 0xF0, 0x50, 0x9D, 0x9C, 0x58, 0xA9, 0x00, 0xF0);  // or; push; popf; pushf; pop; test
  jump(0x74, "is286");
  moveDx("m386");
  jump(0xEB, "print");
  here("early");
  emit(0x89, 0xE3);  // mov bx,sp
  emit(0x60, 0x90);  // 80186: pusha, nop; 8086: jo +90h, never taken (test cleared OF)
  emit(0x39, 0xDC);  // cmp sp,bx
  emit(0x89, 0xDC);  // mov sp,bx
  jump(0x75, "is186");  // jne
  moveDx("m8086");
  jump(0xEB, "print");
  here("is186");
  moveDx("m80186");
  jump(0xEB, "print");
  here("is286");
  moveDx("m286");
  here("print");
  emit(0xB4, 0x09, 0xCD, 0x21, 0xB8, 0x00, 0x4C, 0xCD, 0x21);  // print; exit 0
  for (const [name, text] of Object.entries(messages)) {
    here(name);
    emit(...Buffer.from(text, "ascii"));
  }
  for (const [at, label, kind] of fixups) {
    if (kind === "absolute") {
      const address = 0x100 + labels[label];
      code[at] = address & 0xFF;
      code[at + 1] = address >> 8;
    } else {
      const displacement = labels[label] - (at + 1);
      if (displacement < -128 || displacement > 127) throw new Error("probe: jump too far");
      code[at] = displacement & 0xFF;
    }
  }
  return new Uint8Array(code);
}

function config(cputype, dosVersion, name) {
  return `[cpu]
cputype=${cputype}
core=normal
cycles=10000
[dos]
ver=${dosVersion}
[autoexec]
mount c .
c:
PROBE
${name} 3d6 2
IF ERRORLEVEL 255 ECHO STATUS 255
IF NOT ERRORLEVEL 255 ECHO STATUS BELOW 255
ECHO ${END_MARK}
`;
}

function run(emulatorsFolder, program, cputype, dosVersion, name) {
  const { finished, console } = runDosboxX(emulatorsFolder, [
    { path: `${name}.COM`, contents: program },
    { path: "PROBE.COM", contents: probeProgram() },
  ], config(cputype, dosVersion, name), END_MARK, GUARD_MILLISECONDS);
  // Only what came after the emulator's own greeting.
  const start = console.indexOf("C:\\>PROBE");
  return { finished, console: start >= 0 ? console.slice(start) : console };
}
// An 8088 user's keyboard and memory: LOADER.COM types E0h, "a" and "b"
// ahead of a run of 20 rolls that pauses twice (in 96 KiB: DOSBox-X takes
// the environment's copy from the block it gives), and starts the program
// in 16 bytes less than 64 KiB.
function keysAndMemory(emulatorsFolder, program, loader, failures) {
  const conf = `[cpu]
cputype=8086
core=normal
cycles=10000
[dos]
ver=5.0
[autoexec]
mount c .
c:
LOADER 1800 K 1d6 20
ECHO KEYS-DONE
LOADER 0FFF S 3d6
ECHO ${END_MARK}
`;
  const { finished, console } = runDosboxX(emulatorsFolder, [
    { path: "DIEROLL.COM", contents: program },
    { path: "LOADER.COM", contents: loader },
  ], conf, END_MARK, GUARD_MILLISECONDS);
  const problems = [];
  const keys = console.slice(0, console.indexOf("KEYS-DONE"));
  const prompts = keys.split("Press any key...").length - 1;
  if (!finished) problems.push("did not end: the machine hung");
  if (prompts !== 2 || (keys.match(/1d6 result /g) || []).length !== 20) {
    problems.push(`keys: ${prompts} pauses and not 20 rolls`);
  }
  if (!keys.includes("LEFT:b\r\n")) problems.push("keys: not one key a pause with b left over");
  if (!console.includes("Not enough memory to run this program.\r\nSTATUS 255\r\n")) {
    problems.push("16 bytes short of 64 KiB: not refused with status 255");
  }
  if (problems.length) failures.push(`cputype=8086 keys and memory: ${problems.join("; ")}\n${console}`);
  process.stdout.write(`cputype=8086 keys and memory: ${problems.length ? "FAIL" : "ok"}: ${prompts} pauses\n`);
}

async function main() {
  const packageFolder = path.resolve(process.argv[2]);
  const programPath = process.argv[3];
  const program = fs.readFileSync(programPath);
  const loader = fs.readFileSync(process.argv[4]);
  const failures = [];
  // A copy named ROLL.COM goes by the start path after the environment at
  // DOS 5; DOS 2 gives no start path (the emulator leaves bytes after the
  // environment all the same), and it goes by the program's own name there.
  const runs = [["8086", "8086", "5.0", "DIEROLL"], ["80186", "80186", "5.0", "DIEROLL"], ["286", "286", "5.0", "DIEROLL"],
                ["386", "386", "5.0", "DIEROLL"], ["8086", "8086", "5.0", "ROLL"], ["8086", "8086", "2.11", "ROLL"]];
  for (const [cputype, named, dosVersion, name] of runs) {
    const goesBy = dosVersion === "2.11" ? "DIEROLL" : name;
    const { finished, console } = run(packageFolder, program, cputype, dosVersion, name);
    const problems = [];
    if (!finished) problems.push("did not end: the machine hung");
    if (!console.includes(`CPU ${named}\r\n`)) problems.push(`the probe did not find a ${named}`);
    // Everything the program printed: from its command line to the next
    // prompt, less the empty line DOS puts before that prompt.
    const command = `C:\\>${name} 3d6 2\r\n`;
    const after = console.includes(command) ? console.slice(console.indexOf(command) + command.length) : "";
    const printed = after.slice(0, after.indexOf("C:\\>")).replace(/(\r\n)+$/, "\r\n");
    // What the user sees, whole: the banner, and two rolls of three faces.
    const seen = new RegExp(`^${goesBy}\\.COM by the dieroll developers\r\n\r\r\n(\r\nRolling: ([1-6] ){3}\r\n3d6 result  [12]: \\d+\r\n\r){2}$`);
    if (!seen.test(printed)) problems.push(`printed ${JSON.stringify(printed)}, not the banner and two rolls`);
    if (!console.includes("STATUS BELOW 255\r\n")) problems.push("status not that of a 3d6 roll");
    if (problems.length) {
      failures.push(`cputype=${cputype} DOS ${dosVersion}, ${name}.COM: ${problems.join("; ")}\n${console}`);
    }
    const shown = console.split("\r\n").filter((line) => /^(CPU|\w+\.COM by|STATUS|3d6 result)/.test(line));
    process.stdout.write(`cputype=${cputype} DOS ${dosVersion}, ${name}.COM: ${problems.length ? "FAIL" : "ok"}: ` +
                         `${shown.join(" | ")}\n`);
  }
  keysAndMemory(packageFolder, program, loader, failures);
  finish(failures);
}

runTest(main);
