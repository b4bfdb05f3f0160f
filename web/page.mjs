// Runs the release's main.wasm, the archive's bin/main.wasm, under
// @bjorn3/browser_wasi_shim, and shows what it wrote and its exit status.
// It runs the module only if it is the release's, byte for byte (its
// SHA-256 is main.wasm.sha256 beside this page, written when the archive
// was made); otherwise, or when it cannot be fetched, the page says so and
// shows no output and no status.
import { ConsoleStdout, File, OpenFile, WASI } from './browser_wasi_shim/index.js';

const module_url = new URL('../../../bin/main.wasm', import.meta.url);

// od -c of bytes: 16 a line after an octal offset, each byte as od -c shows
// it (a printable one as itself, the C escapes, otherwise three octal
// digits), then the final offset.
function od(bytes) {
    const escapes = { 0: '\\0', 7: '\\a', 8: '\\b', 9: '\\t', 10: '\\n', 11: '\\v', 12: '\\f', 13: '\\r' };
    const offset = (n) => n.toString(8).padStart(7, '0');
    const lines = [];
    for (let at = 0; at < bytes.length; at += 16) {
        const cells = Array.from(bytes.subarray(at, at + 16), (byte) => {
            const shown = escapes[byte] ?? (byte >= 0x20 && byte < 0x7f ? String.fromCharCode(byte) : byte.toString(8).padStart(3, '0'));
            return shown.padStart(4, ' ');
        });
        lines.push(offset(at) + cells.join(''));
    }
    lines.push(offset(bytes.length));
    return lines.join('\n');
}

async function hex_sha256(bytes) {
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

function show(id, text) {
    document.getElementById(id).textContent = text;
}

function refuse(why) {
    const state = document.getElementById('state');
    state.textContent = `Not run: ${why}`;
    state.className = 'failed';
    document.body.dataset.result = 'not run';
}

async function run() {
    const [module_response, sum_response] = await Promise.all([fetch(module_url), fetch('main.wasm.sha256')]);
    if (!module_response.ok || !sum_response.ok) {
        const failed = module_response.ok ? sum_response : module_response;
        refuse(`${failed.url} could not be fetched (HTTP ${failed.status}).`);
        return;
    }
    const bytes = new Uint8Array(await module_response.arrayBuffer());
    const expected = (await sum_response.text()).trim();
    const found = await hex_sha256(bytes);
    if (found !== expected) {
        refuse(`main.wasm is not the release's: its SHA-256 is ${found}, the release's is ${expected}.`);
        return;
    }
    const output = [];
    const errors = [];
    const fds = [
        new OpenFile(new File([])), // standard input: empty
        new ConsoleStdout((data) => output.push(data.slice())),
        new ConsoleStdout((data) => errors.push(data.slice())),
    ];
    const wasi = new WASI(['main.wasm'], [], fds);
    const instance = await WebAssembly.instantiate(await WebAssembly.compile(bytes),
        { wasi_snapshot_preview1: wasi.wasiImport });
    const status = wasi.start(instance);
    const written = new Uint8Array(output.reduce((length, data) => length + data.length, 0));
    output.reduce((at, data) => (written.set(data, at), at + data.length), 0);
    show('text', new TextDecoder().decode(written));
    show('od', od(written));
    show('writes', String(output.length));
    show('errors', errors.length ? new TextDecoder().decode(errors[0]) : 'nothing');
    show('status', String(status));
    show('state', `Ran main.wasm (SHA-256 ${found}), the release's.`);
    document.body.dataset.result = 'ran';
    document.body.dataset.bytes = Array.from(written, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

run().catch((error) => refuse(`${error}`));
