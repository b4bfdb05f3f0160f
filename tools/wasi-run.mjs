// Starts a WASI (preview 1) module under Node's own WASI, as a program is
// started:
//     node --no-warnings tools/wasi-run.mjs MODULE [ARG...]
// The module gets this process's standard streams, MODULE and the ARGs as
// its arguments, and the environment; no folder of this machine is opened
// to it. The exit status is the module's.
//
// A WASI module has no signals, so the host gives it none: a write that
// would raise a signal in a native program returns its error to the module
// instead. Node ignores SIGPIPE and SIGXFSZ itself. An output set to signal
// its owner raises SIGIO, or whichever signal its opener chose (F_SETSIG):
// so every signal Node can name is caught here before the module starts,
// SIGUSR1 among them, which would otherwise open Node's inspector, all but
// these: those that a person, a supervisor or a time-out sends to stop a
// program, and job control's; the faults that Node and WebAssembly handle
// themselves; SIGKILL and SIGSTOP. Node cannot catch a realtime signal, and
// one chosen so ends it as it would end any Node program.
//
// Nothing here touches process.stdout or process.stderr, nor imports
// node:process (whose import makes both): making either sets the caller's
// pipe non-blocking, for the module and for whoever shares the pipe. The
// global process makes them only when they are used.
import { readFile } from 'node:fs/promises';
import { realpathSync, writeSync } from 'node:fs';
import { constants } from 'node:os';
import { pathToFileURL } from 'node:url';

// holdSignals(): every signal Node can name caught, doing nothing, but
// those above. npm's launcher of main (tools/npm-launcher.cjs) holds the
// same ones itself, so as to load no ES module where it starts the program.
export function holdSignals() {
    const delivered = new Set(['SIGHUP', 'SIGINT', 'SIGQUIT', 'SIGTERM', 'SIGALRM', 'SIGTSTP', 'SIGTTIN', 'SIGTTOU',
        'SIGCONT', 'SIGSEGV', 'SIGBUS', 'SIGILL', 'SIGFPE', 'SIGKILL', 'SIGSTOP']);
    for (const signal of Object.keys(constants.signals).filter((name) => !delivered.has(name))) {
        process.on(signal, () => {});
    }
}

// runModule(path, args): the module at path run with these arguments and
// this process's streams and environment; its exit status. node:wasi is
// imported here, where a module runs, and not before: Node 18.0 to 18.16
// refuses to import it at all.
export async function runModule(path, args) {
    const { WASI } = await import('node:wasi');
    const wasi = new WASI({ version: 'preview1', args: [path, ...args], env: process.env, returnOnExit: true });
    const module = await WebAssembly.compile(await readFile(path));
    // The imports by name, as every Node with WASI has them (getImportObject
    // came with Node 20; Debian 12's Node is 18).
    const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
    return wasi.start(instance);
}

if (process.argv[1] !== undefined && import.meta.url === pathToFileURL(realpathSync(process.argv[1])).href) {
    const [path, ...args] = process.argv.slice(2);
    if (path === undefined) {
        writeSync(2, 'usage: node --no-warnings wasi-run.mjs MODULE [ARG...]\n');
        process.exit(2);
    }
    holdSignals();
    process.exitCode = await runModule(path, args);
}
