// The install script of main's launcher (npm's postinstall, which runs once
// npm has put the optional dependencies in place): where npm installed the
// release's program for this system and it starts, and the tool that
// installed main runs its bin as a program, the launcher's bin,
// bin/main.cjs, becomes that program, a hard link to it or else a copy,
// so that main on PATH is the program itself, with nothing of Node between
// it and its caller. Not on Windows, where npm's shims start Node on the
// bin. Where the program does not start here, or the folder cannot be
// written, the launcher stays, and nothing is said: an install never fails
// for this.
import { spawnSync } from 'node:child_process';
import { chmodSync, closeSync, copyFileSync, linkSync, lstatSync, openSync, readFileSync, readSync, realpathSync, renameSync,
    rmSync } from 'node:fs';
import { delimiter, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { installedProgram } from './installed.cjs';

// handsOver(script, named): whether a tool's script for the bin does no more
// than hand its process to that file, by path, as the main deno install -g
// wrote where it found the bin a program (an earlier install's, still there
// as this one runs): that runs the file as a program, no shim that starts
// Node on it.
function handsOver(script, named) {
    const commands = script.split('\n').filter((line) => line && !line.startsWith('#'));
    const [, quoted, bare] = /^exec (?:'([^']*)'|([^\s'"]+)) "\$@"$/.exec(commands[0] ?? '') ?? [];
    const file = quoted ?? bare;
    return commands.length === 1 && file !== undefined && file.startsWith('/') && file.endsWith(`/${named}`);
}

// runsAsProgram(name, bin): whether what the installing tool made for the
// bin of that name, by now, runs the file itself: a symbolic link to it,
// in a folder on the PATH it gives this script or where npm and bun put a
// global's bins or npm and yarn a project's, and no script of the tool's
// that names the bin (pnpm's shims, and those yarn 4 puts on a script's
// PATH, which start Node on the file, whatever it has become) but to hand
// its process to it. Where the tool made neither, or this script cannot
// tell, the launcher stays.
function runsAsProgram(name, bin) {
    const named = `${manifest.name}/${manifest.bin[name]}`;
    const folders = new Set((process.env.PATH ?? '').split(delimiter).filter(Boolean));
    const own = dirname(dirname(bin));
    const global = own.match(/^(.*)\/lib\/node_modules\/@[^/]+\/[^/]+$/);
    const bunGlobal = own.match(/^(.*)\/install\/global\/node_modules\/@[^/]+\/[^/]+$/);
    const project = own.match(/^(.*\/node_modules)\/@[^/]+\/[^/]+$/);
    if (global) folders.add(join(global[1], 'bin'));
    if (bunGlobal) folders.add(join(bunGlobal[1], 'bin'));
    if (project) folders.add(join(project[1], '.bin'));
    const itself = realpathSync(bin);
    let linked = false;
    for (const folder of folders) {
        const entry = join(folder, name);
        try {
            if (lstatSync(entry).isSymbolicLink()) {
                linked ||= realpathSync(entry) === itself;
                continue;
            }
            const head = Buffer.alloc(65536);
            const file = openSync(entry, 'r');
            const read = readSync(file, head, 0, head.length, 0);
            closeSync(file);
            const text = head.subarray(0, read).toString();
            if (text.includes(named) && !handsOver(text, named)) {
                return false;
            }
        } catch {
            // no such entry, or one this script cannot read
        }
    }
    return linked;
}

const manifest = JSON.parse(readFileSync(new URL('../package.json', import.meta.url)));
const [[name, file]] = Object.entries(manifest.bin);
const program = installedProgram();
const bin = fileURLToPath(new URL(`../${file}`, import.meta.url));
if (program && process.platform !== 'win32' && runsAsProgram(name, bin)) {
    const started = spawnSync(program, [], { stdio: 'ignore' });
    if (!started.error && started.status === 0) {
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
