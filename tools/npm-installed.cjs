// What npm installed beside the launcher of main, of its optional
// dependencies: the release's program for this os and cpu, and the
// WebAssembly module of the one with neither. Read by the launcher,
// bin/main.cjs, and by its install script, bin/install.mjs. Each looks for
// its one package (bin/packages.json names it, as tools/npm wrote it), and
// no other: main's start pays for what it runs, not for every system's.
// CommonJS, as the launcher is: Node starts it without its ES module loader.
'use strict';
const { dirname, join } = require('node:path');

const packages = require('./packages.json');

// folder(name): where the package of that name is installed, as Node finds
// it from here (npm, yarn and bun may hoist it, pnpm links it), or
// undefined.
function folder(name) {
    try {
        return dirname(require.resolve(`${name}/package.json`));
    } catch {
        return undefined;
    }
}

// programPath(): where the program for this os and cpu is, in the package
// npm installed for it, or undefined where it installed none.
function programPath() {
    const name = packages.programs[`${process.platform}-${process.arch}`];
    const found = name && folder(name);
    return found && join(found, 'bin', process.platform === 'win32' ? 'main.exe' : 'main');
}
exports.programPath = programPath;

// installedProgram(): that path, where the program is there, or undefined.
exports.installedProgram = function installedProgram() {
    const program = programPath();
    return program && require('node:fs').existsSync(program) ? program : undefined;
};

// installedModule(): the path of the WebAssembly module, or undefined.
exports.installedModule = function installedModule() {
    const found = folder(packages.module);
    return found && join(found, 'bin', 'main.wasm');
};
