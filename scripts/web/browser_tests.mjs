// The web games played in headless Chromium (Debian's, driven through the
// DevTools protocol by puppeteer-core), served from build-web/site over
// HTTP on 127.0.0.1 only. For each game named:
//   run    the scripted run of the Windows tests (same script, seed and
//          step) with trace and screenshots through the page's address;
//          the outputs go to OUTDIR/GAME/web/ for compare_web.py
//   keys   trusted key events reach the game: Space starts zeltiles, a held
//          D moves the player in the 3D games, Escape ends each (krellshot:
//          the first Escape frees the pointer, the second ends the game)
//   page   the page as a player meets it: time to the first picture, the
//          compressed download, frames per second, no request to another
//          host, no console error; the error page for a missing data file
// and once: the page without WebGL 2 shows its message.
// Figures go to stdout and OUTDIR/figures.json.
// usage: node browser_tests.mjs SITE SOURCE OUTDIR GAME...
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

const [siteArgument, source, outdir, ...games] = process.argv.slice(2);
if (!siteArgument || !source || !outdir || games.length === 0) {
  console.error('usage: node browser_tests.mjs SITE SOURCE OUTDIR GAME...');
  process.exit(2);
}
const site = path.resolve(siteArgument);

// The scripted runs, as the Windows tests play them.
const runs = {
  zeltiles: { input: 'zeltiles/tests/data/playthrough.keys', args: ['--frames', '620'], shots: [600] },
  rolvane: { input: 'rolvane/tests/scripts/win.txt', args: ['--frames', '260', '--fixed-step', '0.02'], shots: [250] },
  krellshot: { input: 'krellshot/tests/full_course.input', args: ['--frames', '320', '--fixed-step', '0.0166666667'],
    shots: [300] },
};
// Longest a page may take for what it is waited on (a slow machine under
// load runs WebGL on the CPU); a hang fails with a message, never passes.
const PATIENCE_MS = 10 * 60 * 1000;

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.txt': 'text/plain', '.json': 'application/json' };

// The site at /, and the input scripts of the runs at /test/ (nothing else
// of the source tree). Every response is gzip-compressed when asked, as a
// web server would, so the bytes on the wire are the compressed size.
function serve() {
  const testFiles = new Map(Object.values(runs).map((r) => ['/test/' + r.input, path.join(source, r.input)]));
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = testFiles.get(url.pathname);
    if (!file) {
      file = path.join(site, decodeURIComponent(url.pathname));
      if (!file.startsWith(site)) file = null;
      else if (file.endsWith('/')) file = path.join(file, 'index.html');
    }
    fs.readFile(file || '/nonexistent', (error, body) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' });
        response.end('not found');
        return;
      }
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store' };
      if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = zlib.gzipSync(body, { level: 9 });
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const failures = [];
const figures = {};
function fail(what) {
  failures.push(what);
  console.log(`FAIL ${what}`);
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zelkrellvane-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
      '--disable-background-networking', '--disable-component-update', '--disable-default-apps',
      '--disable-sync', '--no-first-run', '--disable-extensions', '--disable-features=Translate,MediaRouter',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows', '--window-size=1024,768'],
  });
  return { browser, profile };
}

// A page with its console errors, its requests (to which hosts) and its
// bytes on the wire counted.
async function openPage(browser, origin) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  const seen = { consoleErrors: [], foreignRequests: [], bytes: 0, requests: 0 };
  page.on('console', (message) => {
    if (message.type() === 'error') seen.consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => seen.consoleErrors.push(String(error)));
  page.on('request', (request) => {
    seen.requests += 1;
    const url = request.url();
    if (!url.startsWith(origin) && !url.startsWith('data:') && !url.startsWith('blob:')) seen.foreignRequests.push(url);
  });
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  client.on('Network.loadingFinished', (event) => { seen.bytes += event.encodedDataLength; });
  return { page, seen };
}

function address(origin, game, { args = [], files = [], env = [] } = {}) {
  const query = new URLSearchParams();
  if (args.length) query.set('args', args.join(' '));
  for (const file of files) query.append('file', file);
  for (const pair of env) query.append('env', pair);
  const text = query.toString();
  return `${origin}/${game}/index.html${text ? '?' + text : ''}`;
}

async function waitFor(page, what, predicate, argument) {
  try {
    await page.waitForFunction(predicate, { timeout: PATIENCE_MS, polling: 100 }, argument);
  } catch (error) {
    const state = await page.evaluate(() => JSON.stringify(window.gameState)).catch(() => '?');
    throw new Error(`${what}: not seen (${error.message}); page state ${state}`);
  }
}

// The CPU time of the page's main thread so far (the game's code, its GL
// calls and the page's scripts; the GPU process's drawing is not in it).
async function mainThreadSeconds(client) {
  const { metrics } = await client.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'TaskDuration').value;
}

async function readGameFile(page, file) {
  return page.evaluate((name) => {
    try {
      return Module.FS.readFile(name, { encoding: 'utf8' });
    } catch (e) {
      return null;
    }
  }, file);
}

async function checkRun(browser, origin, game) {
  const run = runs[game];
  const shots = '/out';  // the page makes it; the games write their pictures into a folder that exists
  const args = ['--input', '/test/' + run.input, ...run.args, '--seed', '5', '--trace', '/out/trace.jsonl',
    '--screenshot-at', run.shots.join(','), '--screenshot-dir', shots];
  // No audio device, as on the Linux side of the comparison.
  const { page, seen } = await openPage(browser, origin);
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  await page.goto(address(origin, game, { args, files: ['/test/' + run.input], env: ['SDL_AUDIODRIVER=none'] }));
  await waitFor(page, `${game}: the start of the scripted run`, () => window.gameState && window.gameState.pictures > 0);
  const before = await mainThreadSeconds(client);
  const picturesBefore = await page.evaluate(() => window.gameState.pictures);
  await waitFor(page, `${game}: the scripted run's end`, () => window.gameState && window.gameState.ended);
  const busy = (await mainThreadSeconds(client)) - before;
  const pictures = (await page.evaluate(() => window.gameState.pictures)) - picturesBefore;
  if (pictures > 0) {
    figures[game] = { ...(figures[game] || {}), mainThreadMsPerStep: Number((busy * 1000 / pictures).toFixed(3)) };
    console.log(`figures ${game}: the page's main thread busy ${(busy * 1000 / pictures).toFixed(3)} ms per ` +
      `step with its picture (${pictures} steps)`);
  }
  const result = await page.evaluate((dir) => {
    const state = window.gameState;
    const pictures = {};
    try {
      for (const name of Module.FS.readdir(dir)) {
        if (name.endsWith('.png')) pictures[name] = Array.from(Module.FS.readFile(dir + '/' + name));
      }
    } catch (e) { /* no folder: no pictures */ }
    return { code: state.code, error: state.error, pictures };
  }, shots);
  const trace = await readGameFile(page, '/out/trace.jsonl');
  const target = path.join(outdir, game, 'web');
  fs.rmSync(target, { recursive: true, force: true });
  fs.mkdirSync(path.join(target, 'shots'), { recursive: true });
  if (result.code !== 0) fail(`run ${game}: the game ended with ${result.code} ${result.error || ''}`);
  if (trace === null) fail(`run ${game}: no trace`);
  else fs.writeFileSync(path.join(target, 'trace.jsonl'), trace);
  for (const [name, bytes] of Object.entries(result.pictures))
    fs.writeFileSync(path.join(target, 'shots', name), Buffer.from(bytes));
  if (seen.consoleErrors.length) fail(`run ${game}: console errors: ${seen.consoleErrors.join(' | ')}`);
  await page.close();
  console.log(`ok run ${game}: ${trace ? trace.split('\n').filter(Boolean).length : 0} trace lines, ` +
    `${Object.keys(result.pictures).length} screenshots`);
}

// The trace lines so far of a run with --trace /out/keys.jsonl.
async function traceLines(page) {
  const text = await readGameFile(page, '/out/keys.jsonl');
  // Whole lines only: the game may be writing the last one.
  const whole = text ? text.substring(0, text.lastIndexOf('\n') + 1) : '';
  return whole.split('\n').filter(Boolean).map((line) => JSON.parse(line));
}

async function waitTrace(page, what, predicate) {
  const deadline = Date.now() + PATIENCE_MS;
  for (;;) {
    const lines = await traceLines(page);
    if (lines.length && predicate(lines)) return lines;
    if (Date.now() > deadline) throw new Error(`${what}: not seen in ${lines.length} trace lines`);
    const ended = await page.evaluate(() => window.gameState.ended);
    if (ended) throw new Error(`${what}: the game ended first`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function checkKeys(browser, origin, game) {
  const { page, seen } = await openPage(browser, origin);
  await page.goto(address(origin, game, { args: ['--seed', '5', '--trace', '/out/keys.jsonl'] }));
  await waitFor(page, `${game}: the start`, () => window.gameState && window.gameState.started);
  await page.focus('#canvas');
  if (game === 'zeltiles') {
    await waitTrace(page, 'the title screen', (lines) => lines[lines.length - 1].ScreenState === 1);
    await page.keyboard.press('Space');
    await waitTrace(page, 'the game screen after Space', (lines) => lines[lines.length - 1].ScreenState === 2);
    await page.keyboard.press('Escape');
  } else {
    const x = (line) => (game === 'rolvane' ? line.DCPlayer[0] : line.player.position[2]);
    const first = await waitTrace(page, 'the first steps', (lines) => lines.length >= 10);
    const start = x(first[first.length - 1]);
    await page.keyboard.down('KeyD');
    await waitTrace(page, 'the player moving on a held D', (lines) => Math.abs(x(lines[lines.length - 1]) - start) > 10);
    await page.keyboard.up('KeyD');
    if (game === 'krellshot') {
      // A click captures the pointer; the browser's Escape frees it, and
      // the game goes on until the next Escape.
      await page.mouse.click(512, 400);
      await page.keyboard.down('Escape');
      await page.keyboard.up('Escape');
      // A few pictures later the pointer is free and the game goes on.
      const shown = await page.evaluate(() => window.gameState.pictures);
      await waitFor(page, 'pictures after the first Escape',
        (from) => window.gameState.ended || window.gameState.pictures >= from + 3, shown);
      const freed = await page.evaluate(() => !document.pointerLockElement && !window.gameState.ended);
      if (!freed) fail('keys krellshot: the first Escape did not only free the pointer');
    }
    await page.keyboard.down('Escape');
  }
  await waitFor(page, `${game}: the end after Escape`, () => window.gameState.ended);
  const code = await page.evaluate(() => window.gameState.code);
  if (code !== 0) fail(`keys ${game}: ended with ${code} after Escape`);
  const overlay = await page.evaluate(() => !document.getElementById('overlay').hidden &&
    !document.getElementById('play-again').hidden);
  if (!overlay) fail(`keys ${game}: the page does not show the end and offer to play again`);
  if (seen.consoleErrors.length) fail(`keys ${game}: console errors: ${seen.consoleErrors.join(' | ')}`);
  await page.close();
  console.log(`ok keys ${game}`);
}

async function checkPage(browser, origin, game) {
  const { page, seen } = await openPage(browser, origin);
  await page.goto(address(origin, game, { args: ['--seed', '5'] }));
  await waitFor(page, `${game}: the first picture`, () => window.gameState && window.gameState.firstPictureMs !== null);
  const firstPictureMs = await page.evaluate(() => window.gameState.firstPictureMs);
  // Frames the browser showed, and pictures the game drew, in five seconds
  // of play.
  const rates = await page.evaluate(() => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const firstPictures = window.gameState.pictures;
    function count(now) {
      frames += 1;
      if (now - start < 5000) {
        requestAnimationFrame(count);
      } else {
        const seconds = (now - start) / 1000;
        resolve({ browser: frames / seconds, game: (window.gameState.pictures - firstPictures) / seconds });
      }
    }
    requestAnimationFrame(count);
  }));
  await page.close();
  const figure = { firstPictureMs: Math.round(firstPictureMs), compressedBytes: seen.bytes, requests: seen.requests,
    browserFps: Number(rates.browser.toFixed(1)), gamePicturesPerSecond: Number(rates.game.toFixed(1)) };
  figures[game] = { ...(figures[game] || {}), ...figure };
  console.log(`figures ${game}: first picture ${figure.firstPictureMs} ms after opening the page, ` +
    `${(figure.compressedBytes / 1024).toFixed(0)} KiB compressed in ${figure.requests} requests, ` +
    `${figure.browserFps} browser frames/s, ${figure.gamePicturesPerSecond} game pictures/s`);
  if (seen.foreignRequests.length) fail(`page ${game}: requests to other hosts: ${seen.foreignRequests.join(' ')}`);
  if (seen.consoleErrors.length) fail(`page ${game}: console errors: ${seen.consoleErrors.join(' | ')}`);

  // A data file missing: the page names it and nothing runs.
  const files = fs.readFileSync(path.join(site, game, 'files.txt'), 'utf8').split('\n').filter(Boolean);
  const missing = files[files.length - 1];
  const broken = await openPage(browser, origin);
  await broken.page.setRequestInterception(true);
  broken.page.on('request', (request) => {
    if (request.url().endsWith('/data/' + missing)) request.respond({ status: 404, body: 'not found' });
    else request.continue();
  });
  await broken.page.goto(address(origin, game));
  await waitFor(broken.page, `${game}: the error page for a missing file`, () => window.gameState && window.gameState.ended);
  const shown = await broken.page.evaluate(() => ({ overlay: !document.getElementById('overlay').hidden,
    text: document.getElementById('overlay-text').textContent, started: window.gameState.started }));
  if (!shown.overlay || !shown.text.includes(missing)) fail(`page ${game}: the missing ${missing} is not named: ${shown.text}`);
  if (shown.started) fail(`page ${game}: the game started without ${missing}`);
  await broken.page.close();
  console.log(`ok page ${game}: the error page names the missing data/${missing}`);
}

async function checkNoWebGl(browser, origin, game) {
  const { page } = await openPage(browser, origin);
  await page.evaluateOnNewDocument(() => {
    const original = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
    };
  });
  await page.goto(address(origin, game));
  const text = await page.evaluate(() => !document.getElementById('overlay').hidden &&
    document.getElementById('overlay-text').textContent);
  const loaded = await page.evaluate(() => typeof window.Module === 'object');
  if (!text || !text.includes('WebGL 2') || loaded) fail(`page ${game}: no WebGL 2 message (${text})`);
  else console.log(`ok page ${game}: without WebGL 2 the page says so`);
  await page.close();
}

const server = await serve();
const origin = `http://127.0.0.1:${server.address().port}`;
const { browser, profile } = await launch();
try {
  fs.mkdirSync(outdir, { recursive: true });
  try {
    await checkNoWebGl(browser, origin, games[0]);
  } catch (error) {
    fail(`page without WebGL 2: ${error.message}`);
  }
  for (const game of games) {
    for (const check of [checkRun, checkKeys, checkPage]) {
      try {
        await check(browser, origin, game);
      } catch (error) {
        fail(`${check.name} ${game}: ${error.message}`);
      }
    }
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
fs.writeFileSync(path.join(outdir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
console.log(`browser checks: ${failures.length ? failures.length + ' failed' : 'all passed'}`);
process.exit(failures.length ? 1 : 0);
