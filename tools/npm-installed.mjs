// What npm installed beside the launcher of main, of its optional
// dependencies: the release's program for this os and cpu, and the
// WebAssembly module of the one with neither. Read by the launcher,
// bin/main.mjs, and by its install script, bin/install.mjs; it reads only
// the packages' files.
import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';

// installed(): { program, module }, the path of each, or undefined for the
// one npm did not install.
export function installed() {
    const require = createRequire(import.meta.url);
    const { optionalDependencies } = JSON.parse(readFileSync(new URL('../package.json', import.meta.url)));
    const found = Object.keys(optionalDependencies).flatMap((name) => {
        try {
            const manifest = require.resolve(`${name}/package.json`);
            return [{ folder: dirname(manifest), ...JSON.parse(readFileSync(manifest)) }];
        } catch {
            return [];
        }
    });
    const native = found.find((each) => each.os?.includes(process.platform) && each.cpu?.includes(process.arch));
    const program = native && join(native.folder, 'bin', process.platform === 'win32' ? 'main.exe' : 'main');
    const module = found.find((each) => !each.os && !each.cpu);
    return {
        program: program && existsSync(program) ? program : undefined,
        module: module && join(module.folder, 'bin', 'main.wasm'),
    };
}
