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
// Where the program cannot start here (no run bit, a file system mounted
// noexec, another processor's), the module runs instead. Where Node has
// process.execve, this process becomes the program: the pid
// the caller started, its streams, every signal. Elsewhere it starts the
// program and waits: it holds the signals the WASI runner holds, passes on
// those a caller sends to stop a program (HUP, INT, QUIT, TERM, ALRM), and
// ends as the program ended, by the same signal or with the same status.
// It is CommonJS, which Node starts without its ES module loader, and what
// only one of these ways uses is loaded there, and not before: the way Node
// takes most often, process.execve, loads no more than it reads.
// A SIGKILL, or a signal Node cannot catch (a realtime one, glibc's 32),
// ends it and leaves the program to finish alone.
'use strict';
const { installedModule, programPath } = require('./installed.cjs');

process.removeAllListeners('warning');
process.noDeprecation = true; // and none thrown, whatever NODE_OPTIONS asks
const args = process.argv.slice(2);
const program = programPath();
const passedOn = ['SIGHUP', 'SIGINT', 'SIGQUIT', 'SIGTERM', 'SIGALRM'];
const deno = typeof Deno === 'object'; // Deno runs this file by its Node layer

// holdSignals(): every signal Node can name caught, doing nothing, but those
// passed on, job control's, a fault's and those none can catch: what the
// WASI runner (wasi-run.mjs) holds while the module runs, held here, in
// CommonJS, for both ways this process waits.
function holdSignals() {
    const left = new Set([...passedOn, 'SIGTSTP', 'SIGTTIN', 'SIGTTOU', 'SIGCONT', 'SIGSEGV', 'SIGBUS', 'SIGILL', 'SIGFPE',
        'SIGKILL', 'SIGSTOP']);
    if (deno) {
        // Deno ignores it itself, and puts a signal's default action back
        // once its last listener goes, as it ends: before it writes what its
        // line-buffered output held back, which a broken pipe would then end.
        left.add('SIGPIPE');
    }
    for (const signal of Object.keys(signals).filter((name) => !left.has(name))) {
        process.on(signal, () => {});
    }
}

// The module, or a word on what npm left out.
async function moduleInstead() {
    const module = installedModule();
    if (module) {
        const { runModule } = await import('./wasi-run.mjs');
        process.exitCode = await runModule(module, args);
    } else {
        require('node:fs').writeSync(2, `main: npm installed neither the program for ${process.platform} on`
            + ` ${process.arch} nor the WebAssembly module, which it installs as optional dependencies: install`
            + ' @main-print/main again without --omit=optional or --no-optional\n');
        process.exitCode = 1;
    }
}

// ELF's class (1, 32-bit; 2, 64-bit) and machine for each of Node's
// processors on Linux, where each is ELFCLASS and EM_ of the kernel's elf.h.
const elf = {
    arm: [1, 40], arm64: [2, 183], ia32: [1, 3], loong64: [2, 258], mips: [1, 8], mipsel: [1, 8], mips64el: [2, 8],
    ppc: [1, 20], ppc64: [2, 21], riscv64: [2, 243], s390: [1, 22], s390x: [2, 22], x64: [2, 62],
};

// fileCalls(): the calls canStart reads the program by, as { access(file),
// open(file), read(opened, bytes), close(opened) }, each throwing where it
// fails: the cheapest this runtime has. Under Deno, its own, as its Node
// layer's fs takes a tenth of Deno's start to load; Deno has no access
// call, and tells at once that a program it may not run did not start. On
// Node 18 (but Windows', and a Bun's that says it is 18), its fs binding,
// by 18's signatures: node:fs, whose module facade reads every lazy
// export, takes a Node 18 built with no code cache (Debian's) a tenth of
// its start, and the binding nothing; 18's releases no longer change, and
// 20's binding differs (a call by 18's signatures ends Node). Elsewhere,
// node:fs.
function fileCalls() {
    if (deno) {
        return {
            access: () => {},
            open: (file) => Deno.openSync(file),
            read: (opened, bytes) => opened.readSync(bytes),
            close: (opened) => opened.close(),
        };
    }
    if (process.versions.node.startsWith('18.') && !process.versions.bun && process.platform !== 'win32') {
        const binding = process.binding('fs');
        const call = (name, ...args) => {
            const failed = {};
            const result = binding[name](...args, undefined, failed);
            if (failed.errno !== undefined) {
                throw new Error(`${name}: ${failed.code}`);
            }
            return result;
        };
        return {
            access: (file) => call('access', file, 1), // X_OK
            open: (file) => call('open', file, 0, 0o666), // O_RDONLY
            read: (opened, bytes) => call('read', opened, bytes, 0, bytes.length, 0),
            close: (opened) => call('close', opened),
        };
    }
    const fs = require('node:fs');
    return {
        access: (file) => fs.accessSync(file, fs.constants.X_OK),
        open: (file) => fs.openSync(file, 'r'),
        read: (opened, bytes) => fs.readSync(opened, bytes, 0, bytes.length, 0),
        close: (opened) => fs.closeSync(opened),
    };
}

// Whether this system can start the program: it is there and may be run
// here (its run bit, on a file system that lets it run: access's X_OK asks
// both) and, on Linux, its ELF header is this processor's (class, byte
// order, machine: Node names ppc64 and ppc64le alike). A program that
// cannot start is not handed over: process.execve ends Node itself when
// the exec fails (Node 24, status 134), and libuv's spawn, as Deno's does,
// gives a file the kernel will not run to /bin/sh.
function canStart(file) {
    const header = new Uint8Array(20);
    try {
        const calls = fileCalls();
        calls.access(file);
        if (process.platform !== 'linux') {
            return true;
        }
        const opened = calls.open(file);
        try {
            calls.read(opened, header);
        } finally {
            calls.close(opened);
        }
    } catch {
        return false;
    }
    const [bits, machine] = elf[process.arch] ?? [];
    const order = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1 ? 1 : 2;
    const fields = new DataView(header.buffer);
    return fields.getUint32(0) === 0x7f454c46 && header[4] === bits && header[5] === order
        && fields.getUint16(18, order === 1) === machine;
}

let startable = Boolean(program) && canStart(program);
if (startable && typeof process.execve === 'function' && process.platform !== 'win32') {
    try {
        process.execve(program, [program, ...args], process.env);
    } catch {
        startable = false; // not a program this system can start: the module instead
    }
}

// Node's signals, by name and number, for the ways that wait.
const signals = require('node:os').constants.signals;

// start(file): the program started, as { kill(signal), ends(then) }, where
// then(status, signal) is called once it has ended, or undefined where it
// did not start. Under Deno, by Deno's own Command (its Node layer's
// child_process takes longer to load than Deno takes to start). Where Node
// has no process.execve (18 to 22.14, releases that no longer change), by
// libuv's process handle, the one child_process wraps, without the modules
// child_process loads first: a Node that Debian built, with no code cache,
// compiles them at each start. On Windows, and where the runtime has no
// such handle (Bun's before process.execve, 1.3.13 and older), by
// child_process.
function start(file) {
    if (deno) {
        try {
            const child = new Deno.Command(file, { args, stdin: 'inherit', stdout: 'inherit', stderr: 'inherit' }).spawn();
            return {
                kill: (signal) => {
                    try {
                        child.kill(signal);
                    } catch {
                        // it has ended, and its status is on the way
                    }
                },
                ends: (then) => child.status.then(({ code, signal }) => then(signal ? null : code, signal)),
            };
        } catch {
            return undefined;
        }
    }
    let handle;
    try {
        handle = process.platform === 'win32' ? undefined : process.binding('process_wrap');
    } catch {
        // a runtime that has none: Bun says so by throwing
    }
    if (!handle) {
        const child = require('node:child_process').spawn(file, args, { stdio: 'inherit', windowsHide: false });
        child.on('error', () => {}); // one it did not start, told now: it has no pid
        return child.pid === undefined ? undefined
            : { kill: (signal) => child.kill(signal), ends: (then) => child.on('exit', then) };
    }
    const child = new handle.Process();
    let told = () => {};
    let gone = false; // a closed handle is sent no signal
    child.onexit = (status, signal) => { // signal: its name, or ''
        gone = true;
        child.close();
        told(signal ? null : status, signal || null);
    };
    const failed = child.spawn({
        file, args: [file, ...args], envPairs: Object.entries(process.env).map(([name, value]) => `${name}=${value}`),
        stdio: [0, 1, 2].map((fd) => ({ type: 'inherit', fd })),
    });
    return failed ? undefined : { kill: (signal) => gone || child.kill(signals[signal]), ends: (then) => { told = then; } };
}

// ended(status, signal): this process ends as the program ended: with its
// status, at once, as nothing is left to do (Deno would first take down
// each signal listener, a thirtieth of its start); or by the signal's
// default action, where the runtime lets this process have it, and else
// with the status a shell gives for it.
function ended(status, signal) {
    if (!signal) {
        process.exit(status);
    }
    process.removeAllListeners(signal);
    process.kill(process.pid, signal);
    process.exitCode = 128 + (signals[signal] ?? 0);
}

holdSignals();
const child = startable ? start(program) : undefined;
if (child) {
    for (const signal of passedOn) {
        process.on(signal, () => child.kill(signal));
    }
    child.ends(ended);
} else {
    moduleInstead();
}
