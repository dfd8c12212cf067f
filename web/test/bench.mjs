// bench.mjs -- the browser's frame times next to the native ones, in one table.
//
//   node bench.mjs NATIVE_BUILD SITE [NAME=SITE ...] [--rounds N] [--browsers chromium,firefox]
//
// Runs NATIVE_BUILD/t_nebula-bench's scene frames (BM_SceneFrame, at the
// best vector level of this processor), then each page's ?bench in each
// browser, headless: Debian's Chromium and, where installed, Firefox ESR,
// each through puppeteer-core. In the browsers a page is timed twice, with
// its WebAssembly SIMD build and with its plain build (?simd=off), which a
// browser without WebAssembly SIMD gets. With --rounds N every run is
// repeated N times, the runs of a round one after the other, and each
// figure is the median of its N. A SITE without a name is "page"; more
// sites (say, a build from before a change) get columns of their own, timed
// in the same rounds. The table: per scene, the drawing of one frame in µs,
// and for each browser column its ratio to the native figure.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  if (at < 0) return fallback;
  const [value] = args.splice(at, 2).slice(1);
  return value;
};
const rounds = Number(option('--rounds', '1'));
const browserNames = option('--browsers', 'chromium,firefox').split(',');
const [nativeArg, ...siteArgs] = args;
if (!nativeArg || siteArgs.length === 0 || !(rounds >= 1)) {
  console.error('usage: node bench.mjs NATIVE_BUILD SITE [NAME=SITE ...] [--rounds N] [--browsers chromium,firefox]');
  process.exit(64);
}
const native = path.resolve(nativeArg);
const sites = siteArgs.map((arg) => {
  const named = arg.match(/^([^=/]+)=(.*)$/);
  return { name: named ? named[1] : 'page', dir: path.resolve(named ? named[2] : arg) };
});

const which = (program) => {
  const found = spawnSync('sh', ['-c', `command -v ${program}`], { encoding: 'utf8' });
  return found.status === 0 ? found.stdout.trim() : null;
};
const EXECUTABLES = { chromium: ['chromium'], firefox: ['firefox-esr', 'firefox'] };
const browsers = [];
for (const name of browserNames) {
  const executable = (EXECUTABLES[name] || []).map(which).find(Boolean);
  if (executable) browsers.push({ name, executable });
  else console.error(`bench: no ${name} here, left out`);
}

// ---- the native figures ------------------------------------------------------------

function nativeRound() {
  // The figures go to a file of their own: the demo's start writes to the console.
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 't_nebula-bench-')), 'native.json');
  execFileSync(path.join(native, 't_nebula-bench'),
               ['--benchmark_filter=BM_SceneFrame', `--benchmark_out=${out}`, '--benchmark_out_format=json'],
               { cwd: native, stdio: 'ignore' });
  const json = JSON.parse(fs.readFileSync(out, 'utf8'));
  fs.rmSync(path.dirname(out), { recursive: true, force: true });
  const rows = {};
  for (const b of json.benchmarks) {
    const [scene, level] = b.label.split(' ');
    rows[scene] = { us: b.real_time, level };
  }
  return rows;
}

// ---- the browsers --------------------------------------------------------------------

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
function serve(dir) {
  const server = http.createServer((request, response) => {
    const wanted = path.normalize(decodeURIComponent(new URL(request.url, 'http://host').pathname));
    let file = path.join(dir, wanted);
    if (!file.startsWith(dir)) { response.writeHead(403); response.end(); return; }
    if (wanted.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (error, data) => {
      if (error) { response.writeHead(404); response.end(); return; }
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function launch(browser) {
  if (browser.name === 'firefox') {
    // Firefox rounds performance.now() (to make timing attacks harder): the
    // bench wants the whole precision.
    return puppeteer.launch({ browser: 'firefox', executablePath: browser.executable, headless: true,
                              extraPrefsFirefox: { 'privacy.reduceTimerPrecision': false } });
  }
  const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  if (process.env.BENCH_CHROMIUM_FLAGS) flags.push(...process.env.BENCH_CHROMIUM_FLAGS.split(' '));
  return puppeteer.launch({ executablePath: browser.executable, headless: true, args: flags });
}

// One ?bench run: the rows bench_web.cpp reports, by scene.
async function browserRound(instance, origin, query) {
  const page = await instance.newPage();
  try {
    await page.goto(`${origin}/index.html?bench${query}`);
    await page.waitForFunction('window.nebula && window.nebula.exitCode !== null', { timeout: 300000, polling: 500 });
    const result = await page.evaluate(() => ({ code: window.nebula.exitCode, rows: window.nebula.bench || [] }));
    if (result.code !== 0) throw new Error(`?bench${query} ended with exit code ${result.code}`);
    const rows = {};
    for (const r of result.rows) if (r.scene !== 'MixTick') rows[r.scene] = { us: r.ms * 1000 };
    return rows;
  } finally {
    await page.close();
  }
}

// ---- the rounds ----------------------------------------------------------------------------

const columns = [];  // { title, runs: [rows per round], native? }
const nativeColumn = { title: 'native', runs: [], native: true };
columns.push(nativeColumn);
const servers = [];
const runners = [];
for (const site of sites) {
  const server = await serve(site.dir);
  servers.push(server);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const hasPlain = fs.existsSync(path.join(site.dir, 't_nebula-bench-nosimd.js'));
  for (const browser of browsers) {
    for (const query of hasPlain ? ['', '&simd=off'] : ['']) {
      const column = { title: `${sites.length > 1 ? `${site.name} ` : ''}${browser.name}${query ? ' plain' : ''}`, runs: [] };
      columns.push(column);
      runners.push({ browser, origin, query, column });
    }
  }
}

const instances = new Map();
try {
  for (let round = 0; round < rounds; round++) {
    nativeColumn.runs.push(nativeRound());
    for (const r of runners) {
      if (!instances.has(r.browser.name)) instances.set(r.browser.name, await launch(r.browser));
      r.column.runs.push(await browserRound(instances.get(r.browser.name), r.origin, r.query));
      console.error(`bench: round ${round + 1}/${rounds}, ${r.column.title} done`);
    }
  }
} finally {
  for (const instance of instances.values()) await instance.close();
  for (const server of servers) server.close();
}

// ---- the table -------------------------------------------------------------------------------

const median = (values) => {
  const sorted = values.filter((v) => v !== undefined).sort((a, b) => a - b);
  if (sorted.length === 0) return undefined;
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const scenes = Object.keys(nativeColumn.runs[0]);
const level = nativeColumn.runs[0][scenes[0]].level;
const header = ['scene', `native ${level}, µs`];
for (const c of columns.slice(1)) header.push(`${c.title}, µs`, '× native');
const lines = [header];
for (const scene of scenes) {
  const base = median(nativeColumn.runs.map((r) => r[scene]?.us));
  const line = [scene, base.toFixed(1)];
  for (const c of columns.slice(1)) {
    const us = median(c.runs.map((r) => r[scene]?.us));
    line.push(us === undefined ? '-' : us.toFixed(1), us === undefined ? '-' : `${(us / base).toFixed(2)}×`);
  }
  lines.push(line);
}
console.log(`One frame of each scene, drawing only, median of ${rounds} round(s):`);
console.log(`| ${lines[0].join(' | ')} |`);
console.log(`|${lines[0].map((_, i) => (i === 0 ? '---' : '---:')).join('|')}|`);
for (const line of lines.slice(1)) console.log(`| ${line.join(' | ')} |`);
