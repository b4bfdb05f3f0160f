// The web page of the WASI archive, loaded in a browser as its user would:
//     node ci/browser.mjs PUPPETEER_CORE ROOT PAGE_PATH
// PUPPETEER_CORE is the folder of npm's puppeteer-core; ROOT is served on
// 127.0.0.1, and PAGE_PATH is the page's path under it. Loads the page in
// headless Chromium and Firefox ESR (Debian's) and prints, for each, one line
// of JSON: what the page shows (its state, the od -c dump, the bytes written
// in hex, the count of write requests, standard error and the exit status)
// and every error on the page's console. Run by ci/browser, which judges it.
import { createReadStream, statSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const [folder, root, page] = process.argv.slice(2);
if (page === undefined) {
    process.stderr.write('usage: node ci/browser.mjs PUPPETEER_CORE ROOT PAGE_PATH\n');
    process.exit(2);
}
const { default: puppeteer } = await import(path.resolve(folder, 'lib/puppeteer/puppeteer-core.js'));
const types = { '.html': 'text/html', '.mjs': 'text/javascript', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((request, response) => {
    const file = path.join(root, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    try {
        if (!file.startsWith(path.resolve(root)) || !statSync(file).isFile()) throw new Error('not a file');
    } catch {
        response.writeHead(404).end();
        return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/${page}`;
const browsers = [
    { browser: 'chrome', executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] },
    { browser: 'firefox', executablePath: '/usr/bin/firefox-esr' },
];
try {
    for (const options of browsers) {
        const browser = await puppeteer.launch({ headless: true, ...options });
        try {
            const tab = await browser.newPage();
            const errors = [];
            tab.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
            tab.on('pageerror', (error) => errors.push(`${error}`));
            await tab.goto(url);
            await tab.waitForFunction(() => document.body.dataset.result !== undefined, { timeout: 30000 });
            const shown = await tab.evaluate(() => ({
                result: document.body.dataset.result,
                state: document.getElementById('state').textContent,
                text: document.getElementById('text').textContent,
                od: document.getElementById('od').textContent,
                bytes: document.body.dataset.bytes ?? '',
                writes: document.getElementById('writes').textContent,
                errors: document.getElementById('errors').textContent,
                status: document.getElementById('status').textContent,
            }));
            process.stdout.write(JSON.stringify({ browser: options.browser, version: await browser.version(), ...shown, console: errors }) + '\n');
        } finally {
            await browser.close();
        }
    }
} finally {
    server.close();
}
