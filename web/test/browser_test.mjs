// browser_test.mjs -- the browser build, in real browsers.
//
//   node browser_test.mjs SITE NATIVE_BUILD [SHOT_DIR]
//
// SITE is the browser build's folder (build-web/) after `make web-dist`.
// Its dist/ is served from a static server on 127.0.0.1, and its one-file
// page, t_nebula.html, opened from the file system; Debian's Chromium and
// Debian's Firefox ESR (WebDriver BiDi), headless, play both, driven by
// puppeteer-core. The native program of NATIVE_BUILD, run headless first,
// says what to expect: the song row at which each scene starts, and the
// game's title picture. Checks, in each browser:
//
//   - the page loads and runs with no console errors;
//   - a click starts the music video, its first frame within a second;
//   - the trace lines on the console show the scenes starting in order at
//     the native run's song rows (scenes 2 to 7 each from a start a few
//     seconds before it, --from row:R, to keep the run short; the one-file
//     page scene 2 only);
//   - the picture at a few moments is not black and fills a 4:3 area of
//     the canvas, black around it;
//   - a key ends the music video with the credits in the text screen;
//   - without sound (Chromium's held back by the test, Firefox's where
//     there is no sound device) the page's clock plays the show and the
//     page says so; once sound runs its clock takes over without a jump;
//   - without AudioWorklet (Chromium with it taken away) the ScriptProcessor
//     plays, and its clock drives the show;
//   - before the click the title picture, the name, credits, links and keys;
//     a seek shown as it goes; ?scene=9 refused on the page; play again at
//     the end; on a phone (Chromium, 390x844, touch) the picture full width
//     on top, taps;
//   - ?mode=lights lights the lamps, ?mode=playgame shows the game's title
//     exactly as the native program draws it, and at the game's end a link
//     to the game kept as a mouse script, which the native program plays
//     back as the same game;
//   - the page asked the server for every file of dist/ and for nothing else;
//   - ?bench, in both browsers, times a frame of each scene and shows the figures, with the
//     WebAssembly SIMD build and, where the browser has no SIMD, the plain
//     one; both draw the frames they time exactly as the native bench
//     (NATIVE_BUILD/t_nebula-bench) does;
//   - where pulseaudio is installed, both browsers play to a private
//     PulseAudio server with a null sink, whose monitor is recorded
//     (NATIVE_BUILD/nebula_monitor_record): the sample the page says is
//     heard is the one the sink plays, from the start and after a seek.
//
// Screenshots of those moments go to SHOT_DIR (default SITE/test/shots).
import { execFile, execFileSync, spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const [siteArg, nativeArg, shotArg] = process.argv.slice(2);
if (!siteArg || !nativeArg) {
  console.error('usage: node browser_test.mjs SITE NATIVE_BUILD [SHOT_DIR]');
  process.exit(64);
}
const site = path.resolve(siteArg), native = path.resolve(nativeArg);
const shotDir = path.resolve(shotArg || path.join(site, 'test', 'shots'));
fs.mkdirSync(shotDir, { recursive: true });
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 't_nebula-browser-test-'));

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${label ? `[${label}] ` : ''}${what}${detail ? ` (${detail})` : ''}`);
  if (!ok) failures++;
  return ok;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- what the native program does ---------------------------------------------

// Runs the native program in its data folder; `code` is the exit code it
// must end with (1 for the game).
function runNative(args, code = 0) {
  const run = spawnSync(path.join(native, 't_nebula'), args, { cwd: path.join(native, 'data'), stdio: ['ignore', 'ignore', 'inherit'] });
  if (run.status !== code) throw new Error(`t_nebula ${args.join(' ')} ended with ${run.status ?? run.signal}, not ${code}`);
}
const readTrace = (file) => fs.readFileSync(file, 'utf8').trim().split('\n').map((line) => JSON.parse(line));

const nativeTrace = path.join(scratch, 'native.jsonl');
runNative(['--headless', '--trace', nativeTrace]);
const nativeScenes = readTrace(nativeTrace).filter((e) => e.event === 'scene');

// A PNG of the headless run (8-bit palette or RGB, as the platform writes
// them) as RGBA.
function readPng(file) {
  const bytes = fs.readFileSync(file);
  let width = 0, height = 0, type = 0, palette = null;
  const idat = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at), kind = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); type = data[9]; }
    if (kind === 'PLTE') palette = data;
    if (kind === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const channels = type === 3 ? 1 : 3, stride = width * channels;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rows[y * stride + x] = (v + predictor) & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4, 255);
  for (let i = 0; i < width * height; i++) {
    const rgb = type === 3 ? palette.subarray(rows[i] * 3, rows[i] * 3 + 3) : rows.subarray(i * 3, i * 3 + 3);
    rgb.copy(rgba, i * 4);
  }
  return { width, height, rgba };
}

// The game's title, as the native program shows it one second in.
const nativeShots = path.join(scratch, 'shots'), mouse = path.join(scratch, 'mouse.txt');
fs.writeFileSync(mouse, '0 160 100 0\n');  // a mouse resting in the middle
runNative(['playgame', '--headless', '--mouse-script', mouse, '--key-at', '140', '--shot-at', '70', '--shot-dir', nativeShots], 1);
const gameTitle = readPng(path.join(nativeShots, 'tick-000070.png'));

// The native bench's frames of each scene: their digest and the song row
// after them (bench/scenes_bench.cpp, web/bench_web.cpp).
function runNativeBench() {
  const out = path.join(scratch, 'bench.json');
  const run = spawnSync(path.join(native, 't_nebula-bench'),
                        ['--benchmark_filter=BM_SceneFrame', `--benchmark_out=${out}`, '--benchmark_out_format=json'],
                        { cwd: native, stdio: ['ignore', 'ignore', 'pipe'], encoding: 'utf8' });
  if (run.status !== 0) {
    throw new Error(`t_nebula-bench ended with ${run.status ?? run.signal} (is Google Benchmark installed?): ${run.stderr}`);
  }
  return JSON.parse(fs.readFileSync(out, 'utf8')).benchmarks.map((b) => ({ scene: b.label.split(' ')[0],
                                                                            digest: b.digest, song_row: b.song_row }));
}
const nativeBench = runNativeBench();

// ---- the static server -----------------------------------------------------------

// dist/ at the root, every request noted; the whole build folder (with the
// bench page) under /build/.
const dist = path.join(site, 'dist'), single = path.join(site, 't_nebula.html');
const requested = new Set();
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
                '.png': 'image/png' };
const server = http.createServer((request, response) => {
  let wanted = path.normalize(decodeURIComponent(new URL(request.url, 'http://host').pathname));
  let root = dist;
  if (wanted.startsWith('/build/')) { root = site; wanted = wanted.slice('/build'.length); }
  if (wanted.endsWith('/')) wanted += 'index.html';
  const file = path.join(root, wanted);
  if (!file.startsWith(root)) { response.writeHead(403); response.end(); return; }
  if (root === dist) requested.add(path.relative(dist, file));
  fs.readFile(file, (error, data) => {
    if (error) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    response.end(data);
  });
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// Every file under `dir`, as paths relative to it.
const filesUnder = (dir) => fs.readdirSync(dir, { recursive: true })
  .filter((f) => fs.statSync(path.join(dir, f)).isFile()).map((f) => String(f)).sort();

// ---- the browsers -------------------------------------------------------------------

// Debian's Chromium, and Debian's Firefox ESR over WebDriver BiDi: both
// from the system, none downloaded.
function launch(name, env = process.env) {
  const profile = fs.mkdtempSync(path.join(scratch, `${name}-`));
  if (name === 'firefox') {
    const firefox = execFileSync('sh', ['-c', 'command -v firefox-esr || command -v firefox'], { encoding: 'utf8' }).trim();
    return puppeteer.launch({ browser: 'firefox', executablePath: firefox, headless: true, userDataDir: profile,
                              defaultViewport: null, protocol: 'webDriverBiDi', env });
  }
  const chromium = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium's sandbox refuses root
  // Puppeteer mutes Chromium unless told not to: where there is a sound
  // server to hear it, it plays.
  return puppeteer.launch({ executablePath: chromium, headless: true, args, defaultViewport: null, env,
                            ignoreDefaultArgs: env === process.env ? [] : ['--mute-audio'] });
}

// What each run of the pages is against: the browser, and the page's
// address (dist/ from the server, or the one-file page from the file system).
let browser = null, pageUrl = '', label = '';

// Opens the page at `query`, with the console collected: `events` are the
// trace lines, `errors` the console errors and uncaught exceptions.
async function open(query, { holdSound = false, phone = false, noWorklet = false } = {}) {
  const page = await browser.newPage();
  // As a browser without AudioWorklet (a page over plain http from elsewhere).
  if (noWorklet) await page.evaluateOnNewDocument(() => { delete window.AudioWorkletNode; });
  if (phone) await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  // As a browser that keeps the page's sound from starting (no device, a
  // blocked autoplay): the AudioContext stays suspended, whatever the page
  // asks, until the test lets it go with window.releaseSound().
  if (holdSound) {
    await page.evaluateOnNewDocument(() => {
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(options) { super(options); window.heldContext = this; this.held = true; super.suspend(); }
        resume() { return this.held ? Promise.resolve() : super.resume(); }
      };
      window.releaseSound = () => { window.heldContext.held = false; return window.heldContext.resume(); };
    });
  }
  // Wider than 4:3, so that the picture has black bars beside it.
  if (!phone) await page.setViewport({ width: 1200, height: 700 });
  const run = { page, events: [], errors: [], console: [] };
  page.on('console', (message) => {
    const text = message.text();
    run.console.push(text);
    if (message.type() === 'error') run.errors.push(text);
    for (const line of text.split('\n')) {
      if (line.startsWith('{"tick":')) run.events.push(JSON.parse(line));
    }
  });
  page.on('pageerror', (error) => run.errors.push(error.message));
  await page.goto(`${pageUrl}${query}`);
  await page.waitForFunction('window.nebula && window.nebula.ready', { timeout: 60000 });
  return run;
}

async function until(run, test, ms, what) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) {
    const found = test(run);
    if (found) return found;
  }
  check(false, `${what} within ${ms / 1000} s`);
  return null;
}

// How the canvas looks: the 4:3 area, the box round its non-black pixels,
// the share of non-black pixels in the area, and whether anything outside
// the area is not black.
async function look(run, name) {
  await run.page.screenshot({ path: path.join(shotDir, `${label.replace(/\W+/g, '-')}-${name}.png`) });
  return run.page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const { width, height } = canvas;
    const pixels = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    const area = window.nebula.area(), scale = width / area.canvasWidth;
    const ax = Math.round(area.x * scale), ay = Math.round(area.y * scale);
    const aw = Math.round(area.w * scale), ah = Math.round(area.h * scale);
    let lit = 0, outside = 0, x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const i = (y * width + x) * 4;
        if (Math.max(pixels[i], pixels[i + 1], pixels[i + 2]) <= 24) continue;
        if (x < ax - 1 || x > ax + aw || y < ay - 1 || y > ay + ah) { outside++; continue; }
        lit++;
        x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
      }
    }
    return { aw, ah, bars: ax > 0 || ay > 0, lit: lit / (aw * ah), outside, boxW: x1 - x0 + 1, boxH: y1 - y0 + 1 };
  });
}

function checkPicture(seen, what, { fills = true } = {}) {
  // Text on black (the credits, the game's title) lights little of it.
  check(seen.lit > (fills ? 0.05 : 0.002), `${what}: the picture is not black`, `${(seen.lit * 100).toFixed(1)} % lit`);
  check(Math.abs(seen.aw / seen.ah - 4 / 3) < 0.01 && seen.bars && seen.outside === 0,
        `${what}: shown 4:3 with black bars`, `${seen.aw}x${seen.ah}, ${seen.outside} lit pixels outside`);
  if (fills) check(seen.boxW >= 0.9 * seen.aw && seen.boxH >= 0.9 * seen.ah, `${what}: the picture fills its 4:3 area`,
                   `content ${seen.boxW}x${seen.boxH}`);
}

const sceneEvent = (run, scene, after = 0) => run.events.find((e, i) => i >= after && e.event === 'scene' && e.scene === scene);
const nativeStart = (scene) => nativeScenes.find((e) => e.scene === scene);

// ---- the checks, each on a page of its own ----------------------------------------

// The music video from the start, then a key.
async function checkVideo() {
  const run = await open('');
  await run.page.click('#overlay');
  const first = await until(run, (r) => sceneEvent(r, 1), 5000, 'scene 1 starts');
  if (first) check(first.song_row === nativeStart(1).song_row, 'scene 1 starts at the native row', `row ${first.song_row}`);
  const stats = await run.page.evaluate(() => window.nebula);
  const firstFrame = stats.firstFrameAt - stats.startedAt;
  check(stats.frames > 0 && firstFrame < 1000, 'the first frame comes within 1 s of the click', `${firstFrame.toFixed(0)} ms`);
  await sleep(4000);
  checkPicture(await look(run, 'video-4s'), 'the title 4 s in', { fills: false });
  const frames = (await run.page.evaluate(() => window.nebula.frames)) - stats.frames;
  // At most 280 (70 a second); a busy machine drawing the canvas in
  // software shows fewer, but the show must go on.
  check(frames > 100, 'frames keep coming', `${frames} in 4 s`);

  await run.page.keyboard.press('KeyA');
  await until(run, (r) => r.events.find((e) => e.event === 'mode' && e.mode === 'text'), 5000, 'a key leads to the text mode');
  await until(run, (r) => r.events.find((e) => e.event === 'hold'), 15000, 'the credits come to their end');
  check(run.console.some((t) => t.includes('Release')), 'the credits are written');
  checkPicture(await look(run, 'credits'), 'the credits', { fills: false });
  await run.page.keyboard.press('KeyB');
  await until(run, (r) => r.events.find((e) => e.event === 'exit'), 5000, 'the last key ends the program');
  check((await run.page.evaluate(() => window.nebula.exitCode)) === 0, 'the music video ends with exit code 0');
  check(await run.page.evaluate(() => { const b = document.getElementById('again'); return !!b && b.textContent === 'Play again' && !document.getElementById('overlay').hidden; }),
        'the end offers a button to play again');
  check(run.errors.length === 0, 'no console errors in the music video', run.errors.join(' | '));
  await run.page.close();
}

// With no sound output, then sound: the clock that takes over goes on from
// the same sample (Chromium, whose sound the test can hold back and let go).
async function checkNoSoundThenSound() {
  const run = await open('', { holdSound: true });
  await run.page.click('#overlay');
  await sleep(2500);
  const held = await run.page.evaluate(() => ({ sound: window.nebula.sound(), frames: window.nebula.frames,
                                                 line: document.getElementById('nosound').textContent }));
  check(held.sound.clock === 'page' && held.frames > 100 && held.sound.heard > 1.5 * held.sound.rate,
        'with the sound output held, the page clock plays the show',
        `${held.frames} frames, ${(held.sound.heard / held.sound.rate).toFixed(2)} s of music in 2.5 s`);
  check(/no sound/i.test(held.line), 'the page says that there is no sound', held.line);
  // The clock read every 20 ms while the sound output starts.
  const series = await run.page.evaluate(async () => {
    const seen = [];
    window.releaseSound();
    for (let i = 0; i < 100; i++) {
      const s = window.nebula.sound();
      seen.push({ at: performance.now(), heard: s.heard, clock: s.clock, rate: s.rate });
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return seen;
  });
  const last = series[series.length - 1];
  check(last.clock === 'audio', 'once the sound output runs, its clock takes over', last.clock);
  let worst = 0;
  for (let i = 1; i < series.length; i++) {
    const music = (series[i].heard - series[i - 1].heard) / series[i].rate * 1000, real = series[i].at - series[i - 1].at;
    worst = Math.max(worst, Math.abs(music - real));
  }
  check(worst < 60, 'the music time goes on with real time across the change, without a jump',
        `worst step ${worst.toFixed(1)} ms off`);
  check((await run.page.evaluate(() => document.getElementById('nosound').textContent)) === '',
        'the no-sound line goes once sound plays');
  check(run.errors.length === 0, 'no console errors without sound', run.errors.join(' | '));
  await run.page.close();
}

// Each scene's start, from a few seconds before it.
async function checkSceneStarts(which) {
  for (const scene of which) {
    const expected = nativeStart(scene).song_row;
    const run = await open(`?from=row:${expected - 25}`);
    await run.page.click('#overlay');
    const seek = await until(run, (r) => r.events.findIndex((e) => e.event === 'seek') + 1, 30000, `the seek before scene ${scene}`);
    if (!seek) { await run.page.close(); continue; }
    const start = await until(run, (r) => sceneEvent(r, scene, seek), 10000, `scene ${scene} starts`);
    const seen = await run.page.evaluate(() => ({ shown: window.nebula.seekShown, ticks: window.nebula.seekTicks,
                                                  overlay: document.getElementById('overlay').hidden }));
    check(seen.shown > 0 && seen.overlay, `the page showed the seek before scene ${scene} as it went, and then the picture`,
          `${seen.shown} times, last at display tick ${seen.ticks}`);
    if (start) {
      check(start.song_row === expected, `scene ${scene} starts at the native row`, `row ${start.song_row}, native ${expected}`);
      check(!run.events.slice(seek).some((e) => e.event === 'scene' && e.scene !== scene),
            `no other scene starts before scene ${scene}`);
      // The finale fades in and out too much for a picture check.
      if (scene !== 7) {
        await sleep(3000);
        // The landscape leaves a dark sky.
        checkPicture(await look(run, `scene-${scene}`), `scene ${scene} 3 s in`, { fills: scene !== 5 });
      }
    }
    check(run.errors.length === 0, `no console errors around scene ${scene}`, run.errors.join(' | '));
    await run.page.close();
  }
}

// The light show.
async function checkLights() {
  const run = await open('?mode=lights');
  await run.page.click('#overlay');
  await until(run, (r) => r.events.find((e) => e.event === 'lights'), 5000, 'the light show starts');
  check(await run.page.evaluate(() => !document.getElementById('lamps').hidden &&
                                      document.querySelectorAll('#lamps i.on').length === 1),
        'the lamps show one light at a time');
  check(run.errors.length === 0, 'no console errors in the light show', run.errors.join(' | '));
  await run.page.close();
}

// The game's title, then a game whose end keeps it as a mouse script.
async function checkGameTitle() {
  const run = await open('?mode=playgame');
  await run.page.click('#overlay');
  await sleep(1000);
  const shown = await run.page.evaluate(() => {
    const p = window.nebula.picture();
    return p && { width: p.width, height: p.height, rgba: p.rgba };
  });
  const same = shown && shown.width === 320 && shown.height === 200 &&
               Buffer.from(shown.rgba, 'base64').equals(gameTitle.rgba);
  check(same, "?mode=playgame shows the game's title as the native program draws it");
  checkPicture(await look(run, 'game-title'), "the game's title", { fills: false });

  // A few shots, then a key: the game's end offers the game kept as a
  // mouse script, which the native program plays back as the same game.
  await until(run, (r) => r.events.find((e) => e.event === 'game_start'), 10000, 'the game starts');
  const area = await run.page.evaluate(() => window.nebula.area());
  for (let i = 0; i < 5; i++) {
    await run.page.mouse.click(area.x + area.w * (0.2 + 0.15 * i), area.y + area.h * (0.2 + 0.1 * i));
    await sleep(200);
  }
  await run.page.keyboard.press('KeyE');  // (WebDriver BiDi knows no "Space")
  const kept = await run.page.waitForFunction(() => window.nebula.keptGame, { timeout: 10000 })
    .then((h) => h.jsonValue()).catch(() => null);
  check(kept && kept.startsWith('# t_nebula ') && /\ngame 150 [0-9a-f]{8} /.test(kept) && / key\n/.test(kept),
        "the game's end keeps the game as a mouse script", kept ? kept.slice(0, 120) : 'none');
  check(await run.page.evaluate(() => { const a = document.getElementById('kept'); return !!a && a.download === 't_nebula-game.txt'; }),
        "the game's end offers it as a download link");
  if (kept) {
    const file = path.join(scratch, 'kept.txt'), replay = path.join(scratch, 'kept.jsonl');
    fs.writeFileSync(file, kept);
    runNative(['playgame', '--headless', '--mouse-script', file, '--trace', replay], 1);
    const course = (events) => events.filter((e) => ['game_start', 'hit', 'miss', 'game_end'].includes(e.event))
      .map((e) => JSON.stringify([e.event, e.game_tick, e.target, e.score, e.energy, e.reason]));
    const seen = course(run.events), again = course(readTrace(replay));
    check(seen.length >= 2 && seen.join() === again.join(), 'played back natively, the kept game is the same game',
          `${seen.length} and ${again.length} events`);
  }
  check(run.errors.length === 0, 'no console errors in the game', run.errors.join(' | '));
  await run.page.close();
}

// The bench page, with and without WebAssembly SIMD (not in dist/ unless
// asked for: from the build folder).
async function checkBench() {
  // Both builds must draw every frame the bench times exactly as the native
  // bench does: each reports a digest of its frames per scene.
  for (const simd of [true, false]) {
    const build = simd ? 'the SIMD build' : 'the plain build';
    const page = await browser.newPage();
    const errors = [];
    page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
    page.on('pageerror', (error) => errors.push(error.message));
    // A browser without WebAssembly SIMD, as the page's probe sees it.
    if (!simd) {
      await page.evaluateOnNewDocument(() => {
        const validate = WebAssembly.validate;
        WebAssembly.validate = (bytes) => (bytes.length === 31 ? false : validate(bytes));
      });
    }
    await page.goto(`${origin}/build/index.html?bench`);
    await page.waitForFunction('window.nebula && window.nebula.exitCode !== null', { timeout: 120000 });
    const bench = await page.evaluate(() => ({ code: window.nebula.exitCode, rows: window.nebula.bench || [],
                                               simd: window.nebula.simd,
                                               script: [...document.scripts].map((s) => s.src).find((s) => s.includes('t_nebula')),
                                               shown: document.querySelectorAll('#bench tbody tr').length }));
    check(bench.simd === simd && bench.script.endsWith(simd ? '/t_nebula-bench.js' : '/t_nebula-bench-nosimd.js'),
          `${simd ? 'a browser with WebAssembly SIMD' : 'a browser without it'} gets ${build}`, bench.script);
    const scenes = bench.rows.filter((r) => r.scene !== 'MixTick');
    check(bench.code === 0 && scenes.length === 7 && bench.shown === 8 && scenes.every((r) => r.ms > 0 && r.x_budget > 0),
          `?bench (${build}) times a frame of each of the seven scenes and the music, and shows them`,
          scenes.map((r) => `${r.scene} ${r.ms} ms`).join(', '));
    const level = simd ? 'sse4.1' : 'plain';
    check(scenes.length > 0 && scenes.every((r) => r.level === level),
          `?bench (${build}) runs the routines' ${level} versions`, [...new Set(scenes.map((r) => r.level))].join(', '));
    const differ = nativeBench.filter((n) => !scenes.some((r) => r.scene === n.scene && r.digest === n.digest &&
                                                                 r.song_row === n.song_row));
    check(nativeBench.length === 7 && differ.length === 0,
          `?bench (${build}) draws each scene's timed frames exactly as the native bench`,
          differ.map((n) => n.scene).join(', '));
    check(errors.length === 0, `no console errors on the bench page (${build})`, errors.join(' | '));
    if (simd) await page.screenshot({ path: path.join(shotDir, `${label.replace(/\W+/g, '-')}-bench.png`) });
    await page.close();
  }
}

// The page before the click: the title picture, the name, the credits, the
// prompt, the four modes and the seven scenes as links, the keys.
async function checkStartPage() {
  const run = await open('');
  const seen = await run.page.evaluate(() => ({
    overlay: document.getElementById('overlay').innerText,
    modes: [...document.querySelectorAll('#about a')].map((a) => new URL(a.href).search),
    keys: document.getElementById('keys').textContent,
    version: document.querySelector('meta[name=version]').content,
  }));
  check(/t_nebula/.test(seen.overlay) && /Release/.test(seen.overlay) && /Click, or press a key, to start/.test(seen.overlay),
        'before the click the page shows the name, the credits and how to start', seen.overlay.replace(/\n/g, ' / '));
  const wanted = ['', '?mode=lights', '?mode=playgame', '?mode=showzeb', ...[1, 2, 3, 4, 5, 6, 7].map((n) => `?scene=${n}`)];
  check(wanted.every((q) => seen.modes.includes(q)), 'the four modes and the seven scenes are links', seen.modes.join(' '));
  check(/key/.test(seen.keys) && /^\d+\.\d+/.test(seen.version), 'the keys and the version are on the page', `${seen.keys}; ${seen.version}`);
  // Behind it the title picture, drawn by the program before it starts (the
  // runs after this one show that it leaves the show as it was).
  check(await run.page.evaluate(() => window.nebula.titlePicture === true && window.nebula.frames === 0),
        'before the click the program has drawn the title picture');
  checkPicture(await look(run, 'start'), 'the title picture before the click');
  await run.page.close();
}

// A refusal says its reason on the page.
async function checkRefusal() {
  const run = await open('?scene=9');
  await run.page.click('#overlay');
  await run.page.waitForFunction('window.nebula.exitCode !== null', { timeout: 10000 }).catch(() => {});
  const seen = await run.page.evaluate(() => ({ code: window.nebula.exitCode, text: (document.getElementById('refusal') || {}).textContent,
                                                shown: !document.getElementById('overlay').hidden }));
  check(seen.code === 64 && seen.shown && /scene/.test(seen.text || '') && /1 to 7/.test(seen.text || ''),
        '?scene=9 is refused with its reason on the page', seen.text);
  await run.page.close();
}

// A phone (390x844, touch): the picture the full width on top, the text
// speaks of taps, a tap starts and a tap on the picture leads to the credits.
async function checkPhone() {
  const run = await open('', { phone: true });
  const layout = await run.page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height, keys: document.getElementById('keys').textContent,
             prompt: document.getElementById('prompt').textContent };
  });
  check(layout.x === 0 && layout.y === 0 && Math.abs(layout.w - 390) < 1 && Math.abs(layout.h - 292.5) < 2,
        'on a phone the picture takes the full width on top', `${layout.w}x${layout.h} at ${layout.x},${layout.y}`);
  check(/tap/i.test(layout.keys) && /tap/i.test(layout.prompt) && !/key/i.test(layout.prompt),
        'on a phone the text speaks of taps', `${layout.prompt}; ${layout.keys}`);
  await run.page.tap('#overlay');
  await until(run, (r) => sceneEvent(r, 1), 5000, 'a tap starts the music video');
  await sleep(1000);
  await run.page.tap('#screen');
  await until(run, (r) => r.events.find((e) => e.event === 'mode' && e.mode === 'text'), 5000, 'a tap on the picture leads to the credits');
  check(run.errors.length === 0, 'no console errors on the phone', run.errors.join(' | '));
  await run.page.close();
}

// A browser without AudioWorklet gets the ScriptProcessor, whose clock
// plays the show as the worklet's does.
async function checkScriptProcessor() {
  const run = await open('', { noWorklet: true });
  await run.page.click('#overlay');
  await sleep(2000);
  const seen = await run.page.evaluate(() => window.nebula.sound());
  check(seen.kind === 'scriptprocessor' && seen.clock === 'audio' && seen.heard > 1.5 * seen.rate,
        'without AudioWorklet the sound goes through a ScriptProcessor, whose clock plays the show',
        `${seen.kind}, ${seen.clock} clock, ${(seen.heard / seen.rate).toFixed(2)} s in 2 s`);
  // (Chromium warns that ScriptProcessorNode is deprecated: the one warning wanted here.)
  check(run.errors.length === 0, 'no console errors with the ScriptProcessor', run.errors.join(' | '));
  await run.page.close();
}

// The plain build, which a browser without WebAssembly SIMD gets: the
// music video starts as the other one does.
async function checkPlainBuild() {
  const run = await open('?simd=off');
  await run.page.click('#overlay');
  const first = await until(run, (r) => sceneEvent(r, 1), 5000, 'scene 1 starts in the plain build');
  const simd = await run.page.evaluate(() => window.nebula.simd);
  check(first && first.song_row === nativeStart(1).song_row && simd === false,
        '?simd=off plays the plain build from the native row', first ? `row ${first.song_row}` : '');
  check(run.errors.length === 0, 'no console errors in the plain build', run.errors.join(' | '));
  await run.page.close();
}

// In a browser without sound (Firefox ESR with no sound device) the page's
// clock plays the show and the page says so; with sound, no such line.
async function checkSoundLine() {
  const run = await open('');
  await run.page.click('#overlay');
  await sleep(2000);
  const seen = await run.page.evaluate(() => ({ sound: window.nebula.sound(), line: document.getElementById('nosound').textContent }));
  check(seen.sound.heard > 1.5 * seen.sound.rate, 'the music time moves on', `${(seen.sound.heard / seen.sound.rate).toFixed(2)} s in 2 s`);
  check(seen.sound.clock === 'audio' ? seen.line === '' : /no sound/i.test(seen.line),
        'the page says whether there is sound', `${seen.sound.kind}, ${seen.sound.clock} clock, state ${seen.sound.state}`);
  check(run.errors.length === 0, 'no console errors', run.errors.join(' | '));
  await run.page.close();
}

// ---- picture and sound, at a sound server ------------------------------------------

// A private PulseAudio server with a null sink, which the browser plays to
// (PULSE_SERVER); NATIVE_BUILD/nebula_monitor_record records the sink's
// monitor, with the time each sample was played by the server's clock.
// Null, with the reason, where there is no pulseaudio or no recorder.
const recorder = path.join(native, 'nebula_monitor_record');
async function startSoundServer() {
  if (spawnSync('sh', ['-c', 'command -v pulseaudio']).status !== 0) return { why: 'pulseaudio is not installed' };
  if (!fs.existsSync(recorder)) return { why: `${recorder} was not built (no libpulse-simple)` };
  const home = path.join(scratch, 'pulse'), run = path.join(home, 'run'), socket = path.join(run, 'native');
  fs.mkdirSync(run, { recursive: true, mode: 0o700 });
  // (setpriv: the server goes with this test, also when it is killed.)
  const server = spawn('setpriv', ['--pdeathsig', 'TERM', 'pulseaudio', '-n', '--daemonize=no', '--exit-idle-time=-1',
                                    '--disallow-exit', '--use-pid-file=no', '--system=false',
                                    '--load=module-null-sink sink_name=sync rate=44100 format=s16le channels=2',
                                    `--load=module-native-protocol-unix auth-anonymous=1 socket=${socket}`],
                       { env: { ...process.env, XDG_RUNTIME_DIR: run, HOME: home }, stdio: 'ignore' });
  process.on('exit', () => server.kill());  // also when a check throws
  for (let i = 0; i < 100 && !fs.existsSync(socket); i++) await sleep(50);
  if (!fs.existsSync(socket)) { server.kill(); return { why: 'no private PulseAudio server could be started here' }; }
  return { server, env: { ...process.env, PULSE_SERVER: `unix:${socket}` } };
}

// Records the monitor for `seconds`: the samples (16-bit stereo) and, per
// read, [system clock µs, frames so far, µs since the next frame was played].
function recordMonitor(env, seconds) {
  const raw = path.join(scratch, 'monitor.raw');
  return new Promise((resolve) => {
    execFile(recorder, ['sync.monitor', raw, String(seconds)], { env, maxBuffer: 1 << 24 }, (error, stdout, stderr) => {
      if (error) { resolve({ error: stderr || error.message }); return; }
      const buffer = fs.readFileSync(raw);
      resolve({ samples: new Int16Array(buffer.buffer, buffer.byteOffset, buffer.length >> 1),
                reads: stdout.trim().split('\n').map((line) => line.split(' ').map(Number)) });
    });
  });
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const quantile = (values, q) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) * q)];

// How far the page's sample heard is ahead of the one the sink played at
// the same moment, in ms, for each time the page read its clock. The
// monitor's loud stretches are found in what the page handed to its sound
// output (`taken`, from sample `first`), which ties each monitor frame to
// the page's sample numbers; the server's clock says when each monitor
// frame was played; the page's Date.now() beside each reading of its clock
// puts that reading on the same system clock.
function syncOffsets(monitor, reads, first, taken, heard, rate) {
  // When monitor frame 0 was played, in system-clock µs: each read says so,
  // the median of them all.
  const playedAt0 = median(reads.filter((r) => r[2] >= 0).map(([at, frames, latency]) => at - latency - frames * 1e6 / rate));
  // The page's sample for each loud 10 ms of the monitor: searched around
  // where the page's own clock puts it, matched within the rounding of the
  // browser's conversion to and from floating point.
  const window = 441, frames = monitor.length >> 1, takenFrames = taken.length >> 1;
  const pageToSystem = median(heard.map(([now, date]) => date - now));  // ms
  const claimed = (k) => {  // the page's clock, at the time monitor frame k was played
    const at = (playedAt0 + k * 1e6 / rate) / 1000 - pageToSystem;
    const j = heard.findIndex((h) => h[0] >= at);
    return j < 0 ? null : heard[j][2];
  };
  const shifts = [];
  for (let k = rate; k + window <= frames && shifts.length < 40; k += rate / 10) {
    let loud = 0;
    for (let i = 2 * k; i < 2 * (k + window); i++) loud = Math.max(loud, Math.abs(monitor[i]));
    const guess = claimed(k);
    if (loud < 500 || guess === null) continue;
    let best = Infinity, bestAt = -1;
    for (let n = Math.max(0, guess - first - rate / 2); n < Math.min(takenFrames - window, guess - first + rate / 2); n++) {
      let cost = 0;
      for (let i = 0; i < 2 * window && cost < best; i++) cost += Math.abs(monitor[2 * k + i] - taken[2 * n + i]);
      if (cost < best) { best = cost; bestAt = n; }
    }
    if (bestAt >= 0 && best <= 2 * window) shifts.push(first + bestAt - k);
  }
  if (shifts.length < 10) return { found: shifts.length };
  const shift = median(shifts);  // page sample = monitor frame + shift
  const steady = shifts.filter((d) => Math.abs(d - shift) <= 1).length;
  // Each reading of the page's clock against the monitor frame played then.
  const offsets = [];
  for (const [now, , sample, onAudio] of heard) {
    const k = ((now + pageToSystem) * 1000 - playedAt0) * rate / 1e6;
    if (!onAudio || k < rate / 2 || k >= frames) continue;
    offsets.push((sample - (k + shift)) * 1000 / rate);
  }
  return { found: shifts.length, steady, offsets };
}

// The page from `query` at the sound server: once its picture shows and its
// audio clock has played a few seconds, the page's idea of the sample heard
// against the sink's, within `withinMs`.
async function checkSoundSync(env, query, what, withinMs) {
  const run = await open(query);
  await run.page.click('#overlay');
  const playing = await run.page.waitForFunction(
    () => window.nebula.frames > 0 && !window.nebula.seeking && window.nebula.sound().clock === 'audio',
    { timeout: 60000, polling: 100 }).then(() => true).catch(() => false);
  if (!check(playing, `${what}: the page plays through the sound server`)) { await run.page.close(); return; }
  // (Firefox's clock settles some 3 s after its sound starts.)
  await sleep(4000);
  await run.page.evaluate(() => { window.nebula.soundLog = { heard: [], played: [] }; });
  // The output is handed its samples a quarter of a second ahead.
  await sleep(500);
  const recorded = await recordMonitor(env, 4);
  const log = await run.page.evaluate(() => {
    const { heard, played } = window.nebula.soundLog;
    window.nebula.soundLog = null;
    const first = Math.min(...played.map((p) => p[0]));
    const end = Math.max(...played.map((p) => p[0] + p[1].length / 4));
    const bytes = new Uint8Array((end - first) * 4);
    for (const [at, chunk] of played) bytes.set(chunk, (at - first) * 4);
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
    return { heard, first, taken: btoa(text), rate: window.nebula.sound().rate };
  });
  await run.page.close();
  if (!check(!recorded.error, `${what}: the sink's monitor is recorded`, recorded.error)) return;
  const takenBytes = Buffer.from(log.taken, 'base64');
  const taken = new Int16Array(takenBytes.buffer, takenBytes.byteOffset, takenBytes.length >> 1);
  const result = syncOffsets(recorded.samples, recorded.reads, log.first, taken, log.heard, log.rate);
  if (!check(result.offsets && result.steady >= result.found - 2, `${what}: the music the page handed over is found on the sink`,
             `${result.found} stretches, ${result.steady ?? 0} at the same place`)) return;
  const mid = median(result.offsets), p10 = quantile(result.offsets, 0.1), p90 = quantile(result.offsets, 0.9);
  check(Math.abs(mid) < withinMs, `${what}: the picture follows the sample the sink plays, within ${withinMs} ms`,
        `median ${mid.toFixed(1)} ms ahead of the sound, p10 ${p10.toFixed(1)}, p90 ${p90.toFixed(1)}, ${result.offsets.length} readings`);
}

const TARGETS = [
  { label: 'Chromium, dist/', browser: 'chromium', url: `${origin}/index.html`, served: true },
  { label: 'Firefox ESR, dist/', browser: 'firefox', url: `${origin}/index.html`, served: true },
  { label: 'Chromium, t_nebula.html from file://', browser: 'chromium', url: pathToFileURL(single).href },
  { label: 'Firefox ESR, t_nebula.html from file://', browser: 'firefox', url: pathToFileURL(single).href },
];

try {
  check(nativeScenes.length === 7, 'the native headless run traces seven scenes');
  for (const target of TARGETS) {
    label = target.label;
    pageUrl = target.url;
    browser = await launch(target.browser);
    try {
      if (target.served) requested.clear();
      await checkStartPage();
      await checkVideo();
      if (target.browser === 'chromium' && target.served) {
        await checkNoSoundThenSound();
        await checkScriptProcessor();
      }
      else await checkSoundLine();
      // The one-file page: the first scene change is enough.
      await checkSceneStarts(target.served ? [2, 3, 4, 5, 6, 7] : [2]);
      if (target.served) {
        await checkLights();
        await checkGameTitle();
        await checkPlainBuild();
        await checkRefusal();
        if (target.browser === 'chromium') await checkPhone();
        const inFolder = filesUnder(dist), asked = [...requested].sort();
        const missing = asked.filter((f) => !inFolder.includes(f)), unused = inFolder.filter((f) => !asked.includes(f));
        check(missing.length === 0 && unused.length === 0, 'the page asked for every file of dist/ and for nothing else',
              `${inFolder.length} files; missing: ${missing.join(', ') || 'none'}; unused: ${unused.join(', ') || 'none'}`);
      }
      // Both browsers: each must draw the bench's frames as the native program does.
      if (target.served) await checkBench();
    } finally {
      await browser.close();
    }
  }
  // Picture and sound through a real sound server, in both browsers. The
  // page counts what the browser says its output's latency is. Chromium's
  // figure is right. Firefox ESR's is one for the context's life, and the
  // sink plays the music 4-16 ms before the page's clock says (a different
  // amount each run, steady within it), which the page has no way to see:
  // Firefox is held to 25 ms, which still catches a latency left out or
  // counted twice.
  const sound = await startSoundServer();
  const SYNC_CASES = [  // [query, what, Chromium's bound, Firefox's bound] in ms
    ['', 'from the start', 5, 25],
    ['?from=115.4', 'after ?from=115.4', 5, 25],
  ];
  for (const name of ['chromium', 'firefox']) {
    label = `${name === 'chromium' ? 'Chromium' : 'Firefox ESR'}, dist/, at a sound server`;
    if (!sound.env) { console.log(`skip [${label}] picture and sound: ${sound.why}`); continue; }
    pageUrl = `${origin}/index.html`;
    browser = await launch(name, sound.env);
    try {
      for (const [query, what, chromiumMs, firefoxMs] of SYNC_CASES)
        await checkSoundSync(sound.env, query, what, name === 'chromium' ? chromiumMs : firefoxMs);
    } finally {
      await browser.close();
    }
  }
  if (sound.server) sound.server.kill();
  label = '';
} finally {
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

console.log(failures === 0 ? 'browser test: all passed' : `browser test: ${failures} check(s) failed`);
process.exit(failures === 0 ? 0 : 1);
