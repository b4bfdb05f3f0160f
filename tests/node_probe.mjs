// A bare Node program, with none of main's code (run with --no-warnings, as
// the runner is), that does what one of main's Node wrappers does, and
// writes the line it is given:
//     node node_probe.mjs write LINE   writes LINE to standard output itself,
//                                      as the WASI module's runner has Node do
//     node node_probe.mjs wasi LINE    first sets up Node's WASI on the standard
//                                      streams, as the runner does
//     node node_probe.mjs spawn LINE   starts sh to write LINE, on the standard
//                                      streams, and ends as it ends, as npm's
//                                      launcher starts the program
// A case the contract suite skips for a wrapper is one that this fails too
// (tests/node_contract.sh): Node's doing, not the wrapper's.
import { spawn } from 'node:child_process';
import { writeSync } from 'node:fs';

const [mode, line] = process.argv.slice(2);
if (mode === 'wasi') {
    const { WASI } = await import('node:wasi');
    new WASI({ version: 'preview1', returnOnExit: true });
}
if (mode === 'spawn') {
    spawn('/bin/sh', ['-c', 'printf "%s" "$0"', line], { stdio: 'inherit' })
        .on('exit', (status, signal) => process.exit(status ?? 128));
} else {
    writeSync(1, line);
}
