#!/usr/bin/env node
// main, as npm installs it: the launcher package's bin. It runs the
// release's own program for this system, from the one of its optional
// dependencies that npm installed for this os and cpu, or, where none fits,
// the WebAssembly module of the one with neither, under Node's own WASI.
// The program writes to the standard streams this process was given and
// its exit status is this process's; this process writes nothing of its
// own: no warning (Node's WASI is experimental), no stack trace. Signals
// are held as the WASI runner holds them, so that one the program's output
// raises for its owner, this process, does not end it.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { constants } from 'node:os';
import { dirname, join } from 'node:path';
import process from 'node:process';
import { holdSignals, runModule } from './wasi-run.mjs';

process.removeAllListeners('warning');
holdSignals();
const require = createRequire(import.meta.url);
const args = process.argv.slice(2);
const { optionalDependencies } = JSON.parse(readFileSync(new URL('../package.json', import.meta.url)));
// Each installed dependency's folder and its os and cpu.
const installed = Object.keys(optionalDependencies).flatMap((name) => {
    try {
        const manifest = require.resolve(`${name}/package.json`);
        return [{ folder: dirname(manifest), ...JSON.parse(readFileSync(manifest)) }];
    } catch {
        return [];
    }
});
const native = installed.find((found) => found.os?.includes(process.platform) && found.cpu?.includes(process.arch));
const program = native && join(native.folder, 'bin', process.platform === 'win32' ? 'main.exe' : 'main');
let ran = program && existsSync(program) ? spawnSync(program, args, { stdio: 'inherit', windowsHide: false }) : null;
if (ran && ran.error) {
    ran = null; // not a program this system can start: the module instead
}
if (ran) {
    process.exitCode = ran.status ?? 128 + (constants.signals[ran.signal] ?? 0);
} else {
    const module = installed.find((found) => !found.os && !found.cpu);
    if (module) {
        process.exitCode = await runModule(join(module.folder, 'bin', 'main.wasm'), args);
    } else {
        process.stderr.write(`main: npm installed neither a program for ${process.platform} on ${process.arch} nor the`
            + ' WebAssembly module: install it again without --omit=optional\n');
        process.exitCode = 1;
    }
}
