// The install script of main's launcher (npm's postinstall, which runs once
// npm has put the optional dependencies in place): where npm installed the
// release's program for this system and it starts, the launcher's bin,
// bin/main.mjs, becomes that program, a hard link to it or else a copy,
// so that main on PATH is the program itself, with nothing of Node between
// it and its caller. Not on Windows, where npm's shims start Node on the
// bin. Where the program does not start here, or the folder cannot be
// written, the launcher stays, and nothing is said: an install never fails
// for this.
import { spawnSync } from 'node:child_process';
import { chmodSync, copyFileSync, linkSync, renameSync, rmSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { installed } from './installed.mjs';

const { program } = installed();
if (program && process.platform !== 'win32') {
    const started = spawnSync(program, [], { stdio: 'ignore' });
    if (!started.error && started.status === 0) {
        const bin = fileURLToPath(new URL('./main.mjs', import.meta.url));
        const next = `${bin}.program`;
        try {
            rmSync(next, { force: true });
            try {
                linkSync(program, next);
            } catch {
                copyFileSync(program, next);
                chmodSync(next, 0o755);
            }
            renameSync(next, bin);
        } catch {
            try {
                rmSync(next, { force: true });
            } catch {
                // a folder that cannot be written holds nothing of this
            }
        }
    }
}
