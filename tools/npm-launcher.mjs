#!/usr/bin/env node
// main, as npm installs it: the launcher package's bin, where its install
// script (bin/install.mjs) has not made this file the program itself (npm
// run with --ignore-scripts, Windows, whose npm shims start Node on it, a
// folder it could not write). It runs the release's own program for this
// system, from the optional dependency npm installed for this os and cpu,
// or, where none fits or it cannot start, the WebAssembly module under
// Node's own WASI. This process writes nothing of its own (no warning: Node's
// WASI is experimental) and never makes process.stdout or process.stderr,
// which would set the caller's pipe non-blocking.
//
// Where Node has process.execve, this process becomes the program: the pid
// the caller started, its streams, every signal. Elsewhere it starts the
// program and waits: it holds the signals the WASI runner holds, passes on
// those a caller sends to stop a program (HUP, INT, QUIT, TERM, ALRM), and
// ends as the program ended, by the same signal or with the same status.
// A SIGKILL, or a signal Node cannot catch (a realtime one, glibc's 32),
// ends it and leaves the program to finish alone.
import { spawn } from 'node:child_process';
import { writeSync } from 'node:fs';
import { constants } from 'node:os';
import { installed } from './installed.mjs';
import { holdSignals, runModule } from './wasi-run.mjs';

process.removeAllListeners('warning');
const args = process.argv.slice(2);
const { program, module } = installed();
const passedOn = ['SIGHUP', 'SIGINT', 'SIGQUIT', 'SIGTERM', 'SIGALRM'];

// The module, or a word on what npm left out.
async function moduleInstead() {
    if (module) {
        process.exitCode = await runModule(module, args);
    } else {
        writeSync(2, `main: npm installed neither the program for ${process.platform} on ${process.arch} nor the`
            + ' WebAssembly module, which it installs as optional dependencies: install @main-print/main again'
            + ' without --omit=optional or --no-optional\n');
        process.exitCode = 1;
    }
}

let startable = Boolean(program);
if (program && typeof process.execve === 'function' && process.platform !== 'win32') {
    try {
        process.execve(program, [program, ...args], process.env);
    } catch {
        startable = false; // not a program this system can start: the module instead
    }
}
holdSignals();
if (startable) {
    const child = spawn(program, args, { stdio: 'inherit', windowsHide: false });
    for (const signal of passedOn) {
        process.on(signal, () => child.kill(signal));
    }
    child.on('error', () => {
        for (const signal of passedOn) {
            process.removeAllListeners(signal);
        }
        moduleInstead();
    });
    child.on('exit', (status, signal) => {
        if (signal) {
            // Ended as the program was: the signal's default action, where
            // Node lets this process have it, or else its status.
            process.removeAllListeners(signal);
            process.kill(process.pid, signal);
        }
        process.exitCode = status ?? 128 + (constants.signals[signal] ?? 0);
    });
} else {
    await moduleInstead();
}
