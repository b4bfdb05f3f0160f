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

// present(file): whether the file is there. Under Deno by its own call, as
// its Node layer's fs takes a tenth of Deno's start to load.
function present(file) {
    if (typeof Deno !== 'object') {
        return require('node:fs').existsSync(file);
    }
    try {
        Deno.statSync(file);
        return true;
    } catch {
        return false;
    }
}

// installedProgram(): the path of the program for this os and cpu, or
// undefined where npm installed none.
exports.installedProgram = function installedProgram() {
    const name = packages.programs[`${process.platform}-${process.arch}`];
    const found = name && folder(name);
    const program = found && join(found, 'bin', process.platform === 'win32' ? 'main.exe' : 'main');
    return program && present(program) ? program : undefined;
};

// installedModule(): the path of the WebAssembly module, or undefined.
exports.installedModule = function installedModule() {
    const found = folder(packages.module);
    return found && join(found, 'bin', 'main.wasm');
};
