// Runs DOSBox-X (the npm package "emulators", headless under node) for the
// DOS tests, each run in a node process of its own: the emulator's
// WebAssembly build now and then stops with an internal error of its own
// (a RuntimeError in its WebAssembly; its DATE and TIME commands did it
// about one run in ten here, and the tests no longer use them), which ends
// its process. Such a crash says nothing of the program under test, so
// that run is started again, a few times at most; a run that showed its
// result is never retried, and nor is one that outlived its guard: that is
// the program (or the emulator under it) hanging, and it fails at once.
"use strict";
const path = require("path");
const { spawnSync } = require("child_process");

const ATTEMPTS = 5;
const RESULT_MARK = "DOSBOX-X-RESULT ";

// files: [{ path, contents: Uint8Array }]; the run ends when the console
// shows endMark and a line end, or after guardMilliseconds. Gives
// { finished, console }.
function runDosboxX(emulatorsFolder, files, dosboxConf, endMark, guardMilliseconds) {
  const request = JSON.stringify({
    emulatorsFolder: path.resolve(emulatorsFolder),
    files: files.map((file) => ({ path: file.path, contents: Buffer.from(file.contents).toString("base64") })),
    dosboxConf,
    endMark,
    guardMilliseconds,
  });
  for (let attempt = 1; attempt <= ATTEMPTS; ++attempt) {
    const child = spawnSync(process.execPath, [__filename], {
      input: request,
      maxBuffer: 256 * 1024 * 1024,
      timeout: guardMilliseconds + 120000,
    });
    const output = child.stdout ? child.stdout.toString("latin1") : "";
    const at = output.lastIndexOf(RESULT_MARK);
    if (at >= 0) return JSON.parse(output.slice(at + RESULT_MARK.length));
    if (child.error && child.error.code === "ETIMEDOUT") {
      process.stdout.write(`DOSBox-X did not end ${guardMilliseconds / 1000 + 120} s after it started: a hang, not retried\n`);
      return { finished: false, console: "" };
    }
    const errors = (child.stderr ? child.stderr.toString("latin1") : "").match(/^\w*Error: [^\n]{0,200}$/gm);
    const why = errors ? errors[errors.length - 1] : `status ${child.status}, signal ${child.signal}`;
    process.stdout.write(`DOSBox-X ended without a result (${why}), attempt ${attempt} of ${ATTEMPTS}\n`);
  }
  return { finished: false, console: "" };
}

async function child() {
  const chunks = [];
  for await (const chunk of process.stdin) chunks.push(chunk);
  const request = JSON.parse(Buffer.concat(chunks).toString("latin1"));
  require(path.join(request.emulatorsFolder, "dist", "emulators.js"));
  const emulators = globalThis.emulators;
  emulators.pathPrefix = path.join(request.emulatorsFolder, "dist") + path.sep;
  // A fresh array for each file: a small Node Buffer shares its memory with
  // others, which the emulator would take whole.
  const files = request.files.map((file) => ({
    path: file.path,
    contents: new Uint8Array(Buffer.from(file.contents, "base64")),
  }));
  const ci = await emulators.dosboxXNode([...files, { dosboxConf: request.dosboxConf, jsdosConf: { version: "8" } }]);
  let console = "";
  const finished = await new Promise((resolve) => {
    const guard = setTimeout(() => resolve(false), request.guardMilliseconds);
    ci.events().onStdout((text) => {
      console += text;
      if (console.includes(request.endMark + "\r\n")) {
        clearTimeout(guard);
        resolve(true);
      }
    });
  });
  // The result first: the emulator may crash on its way out, too.
  process.stdout.write("\n" + RESULT_MARK + JSON.stringify({ finished, console }) + "\n", async () => {
    await ci.exit();
    process.exit(0);
  });
}

if (require.main === module) {
  child().catch((error) => {
    process.stderr.write(`${error.stack || error}\n`);
    process.exit(1);
  });
}

// The configuration for programs run on an 8086 at fixed cycles, at DOS 5,
// from C:, the autoexec's lines after those.
function configOf8086(autoexec) {
  return `[cpu]\ncputype=8086\ncore=normal\ncycles=20000\n[dos]\nver=5.0\n[autoexec]\nmount c .\nc:\n${autoexec.join("\n")}\n`;
}

// Ends a test's process with its failures, or 0 when there are none.
function finish(failures) {
  if (failures.length) {
    process.stdout.write(failures.join("\n") + "\n");
    process.exit(1);
  }
  process.exit(0);
}

// Runs a test's main, and ends with status 1 on any error it throws.
function runTest(main) {
  main().catch((error) => {
    process.stdout.write(`${error.stack || error}\n`);
    process.exit(1);
  });
}

module.exports = { runDosboxX, configOf8086, finish, runTest };
