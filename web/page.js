// page.js -- the page around the demo in a browser.
//
// Loads the program (t_nebula.js and .wasm) and the data files (data/),
// waits for a click or a key (browsers start sound only after one), then
// runs main() with the mode of the address:
//
//   index.html                  the music video
//   index.html?mode=lights      with the keyboard-light show on the lamps
//   index.html?mode=playgame    the mouse game (the mouse is caught)
//   index.html?mode=showzeb     the hidden picture
//   &scene=N, &from=TIME        start the music video part-way (--scene, --from)
//   index.html?bench            time one frame of each scene (t_nebula-bench.js)
//
// The program's side (src/platform/web/platform_web.cpp) calls Module.page:
// present() gets each picture as RGBA, which is scaled 4:3 into the canvas,
// first by whole numbers with sharp pixels, then down to the area with
// smoothing, so that every picture row comes out the same height. The
// trace goes to the console, one JSON line per event (from /dev/trace).
'use strict';

(() => {
  const params = new URLSearchParams(location.search);
  const MODES = ['lights', 'playgame', 'showzeb'];
  const DATA_FILES = ['t_nebula.dat', 'wire.fnt', 'object1.o3d', 'object2.o3d', 'object3.o3d',
                      't_nebula.s3m', 'MIDAS.CFG'];
  const mode = params.get('mode') || '';
  const benchPage = params.has('bench');

  const $ = (id) => document.getElementById(id);
  const canvas = $('screen'), overlay = $('overlay'), lampsBox = $('lamps');
  const ctx = canvas.getContext('2d', { alpha: false });
  const say = (text) => { $('status').textContent = text; };

  // What the page measures, for the curious and for the browser test.
  const stats = window.nebula = { ready: false, startedAt: 0, firstFrameAt: 0, frames: 0, exitCode: null };

  // ---- the keys line ----------------------------------------------------------

  const KEYS = {
    '': 'Any key: the credits \u00b7 F11 or the button: fullscreen \u00b7 other modes: ?mode=lights, ?mode=playgame, ?mode=showzeb',
    lights: 'The lamps show the keyboard lights \u00b7 any key: the credits \u00b7 F11 or the button: fullscreen',
    playgame: 'Mouse: aim \u00b7 left button: shoot \u00b7 right button: blast \u00b7 Esc: let the mouse go \u00b7 any other key: end',
    showzeb: 'Any key: end the picture \u00b7 F11 or the button: fullscreen',
  };
  $('keys').textContent = benchPage ? 'Timing one frame of each scene, as t_nebula-bench does' : (KEYS[mode] ?? KEYS['']);

  // ---- the picture ------------------------------------------------------------

  const source = document.createElement('canvas');    // the picture as it came
  const enlarged = document.createElement('canvas');  // whole-number enlargement
  const sourceCtx = source.getContext('2d');
  const enlargedCtx = enlarged.getContext('2d');
  let image = null;
  let cssArea = { x: 0, y: 0, w: 1, h: 1 };  // the 4:3 area in CSS pixels, for the mouse

  // The 4:3 area of an output of ow x oh pixels, centred.
  function pictureArea(ow, oh) {
    let w, h;
    if (ow * 3 > oh * 4) { h = oh; w = Math.floor((oh * 4 + 1) / 3); } else { w = ow; h = Math.floor((ow * 3 + 2) / 4); }
    return { x: (ow - w) >> 1, y: (oh - h) >> 1, w, h };
  }

  function draw() {
    if (!image) return;
    const dpr = window.devicePixelRatio || 1;
    const ow = Math.max(1, Math.round(canvas.clientWidth * dpr));
    const oh = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== ow || canvas.height !== oh) { canvas.width = ow; canvas.height = oh; }
    const area = pictureArea(ow, oh);
    cssArea = { x: area.x / dpr, y: area.y / dpr, w: area.w / dpr, h: area.h / dpr };
    const sw = source.width, sh = source.height;
    const ew = sw * Math.max(1, Math.ceil(area.w / sw)), eh = sh * Math.max(1, Math.ceil(area.h / sh));
    if (enlarged.width !== ew || enlarged.height !== eh) { enlarged.width = ew; enlarged.height = eh; }
    enlargedCtx.imageSmoothingEnabled = false;
    enlargedCtx.drawImage(source, 0, 0, ew, eh);
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, ow, oh);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'low';
    ctx.drawImage(enlarged, area.x, area.y, area.w, area.h);
  }

  function present(pixels, width, height) {
    if (!image || image.width !== width || image.height !== height) {
      image = new ImageData(width, height);
      source.width = width;
      source.height = height;
    }
    image.data.set(pixels);
    sourceCtx.putImageData(image, 0, 0);
    draw();
    if (!stats.frames++) {
      stats.firstFrameAt = performance.now();
      console.info(`page: first frame ${(stats.firstFrameAt - stats.startedAt).toFixed(0)} ms after the start`);
    }
  }
  window.addEventListener('resize', draw);

  // The picture last shown, as it came (RGBA, in base64), and where it is drawn.
  stats.picture = () => {
    if (!image) return null;
    const data = sourceCtx.getImageData(0, 0, image.width, image.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode(...data.subarray(i, i + 8192));
    return { width: image.width, height: image.height, rgba: btoa(text) };
  };
  stats.area = () => ({ ...cssArea, canvasWidth: canvas.clientWidth, canvasHeight: canvas.clientHeight });

  function lights(flags, shown) {
    lampsBox.hidden = !shown;
    const lamps = lampsBox.querySelectorAll('i');
    [0x20, 0x40, 0x10].forEach((bit, i) => lamps[i].classList.toggle('on', (flags & bit) !== 0));
  }

  // ---- fullscreen ---------------------------------------------------------------

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else $('stage').requestFullscreen().catch((e) => say(`Fullscreen refused: ${e.message}`));
  }
  $('fullscreen').addEventListener('click', (e) => { e.currentTarget.blur(); toggleFullscreen(); });
  document.addEventListener('fullscreenchange', draw);

  // ---- keys ---------------------------------------------------------------------

  // Keys that put nothing in a DOS keyboard buffer on their own.
  const SHIFT_AND_LOCK = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper', 'Fn',
                                  'FnLock', 'CapsLock', 'NumLock', 'ScrollLock', 'Symbol', 'SymbolLock']);
  let started = false, keyPressed = false, clicked = false, lockedUntil = 0;

  document.addEventListener('keydown', (e) => {
    if (e.key === 'F11' || (e.key === 'Enter' && e.altKey)) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    if (SHIFT_AND_LOCK.has(e.key)) return;
    // Esc that lets the caught mouse go is not a key for the game.
    if (e.key === 'Escape' && (document.pointerLockElement || performance.now() < lockedUntil)) return;
    if (!e.ctrlKey && !e.metaKey) e.preventDefault();  // the browser's own shortcuts stay its own
    if (!started) { start(); return; }
    keyPressed = true;
  });

  // ---- the mouse ----------------------------------------------------------------

  let mouseX = 160, mouseY = 100, buttons = 0, wantCapture = false;
  const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

  canvas.addEventListener('mousemove', (e) => {
    if (document.pointerLockElement === canvas) {
      mouseX += e.movementX * 320 / cssArea.w;
      mouseY += e.movementY * 200 / cssArea.h;
    } else {
      const r = canvas.getBoundingClientRect();
      mouseX = (e.clientX - r.left - cssArea.x) * 320 / cssArea.w;
      mouseY = (e.clientY - r.top - cssArea.y) * 200 / cssArea.h;
    }
    mouseX = clamp(mouseX, 0, 319.99);
    mouseY = clamp(mouseY, 0, 199.99);
  });
  const buttonBit = (e) => (e.button === 0 ? 1 : e.button === 2 ? 2 : 0);
  canvas.addEventListener('mousedown', (e) => {
    buttons |= buttonBit(e);
    clicked = true;
    if (wantCapture && document.pointerLockElement !== canvas) catchMouse();
  });
  document.addEventListener('mouseup', (e) => { buttons &= ~buttonBit(e); });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('pointerlockchange', () => {
    if (!document.pointerLockElement) lockedUntil = performance.now() + 300;
  });

  function catchMouse() {
    try {
      const asked = canvas.requestPointerLock();
      if (asked && asked.catch) asked.catch(() => say('Click the picture to catch the mouse.'));
    } catch (e) { /* older browsers: no promise, no error */ }
  }

  function capture(on) {
    wantCapture = on;
    canvas.style.cursor = on ? 'none' : '';
    if (on && document.pointerLockElement !== canvas) catchMouse();
    if (!on && document.pointerLockElement === canvas) document.exitPointerLock();
  }

  // ---- starting and ending ---------------------------------------------------------

  function programArguments() {
    const args = [];
    if (mode) args.push(mode);
    if (params.has('scene')) args.push('--scene', params.get('scene'));
    if (params.has('from')) args.push('--from', params.get('from'));
    args.push('--trace', '/dev/trace');
    return args;
  }

  function start() {
    if (started || !stats.ready) return;
    started = true;
    overlay.hidden = true;
    stats.startedAt = performance.now();
    if (mode === 'playgame') catchMouse();
    window.Module.callMain(programArguments());
  }
  overlay.addEventListener('click', start);
  canvas.addEventListener('click', () => { if (!started) start(); });

  function ended(code) {
    stats.exitCode = code;
    wantCapture = false;
    if (document.pointerLockElement) document.exitPointerLock();
    canvas.style.cursor = '';
    if (benchPage) { say(code === 0 ? 'Done.' : `The bench stopped with exit code ${code}.`); return; }
    say(code === 0 || code === 1 ? 'The end. Reload the page to see it again.'
                                 : `The program stopped with exit code ${code}; the console says why.`);
  }

  function fail(what) {
    overlay.hidden = false;
    overlay.textContent = `Cannot start: ${what}`;
    console.error(`page: ${what}`);
  }

  // ---- loading ------------------------------------------------------------------

  if (mode && !MODES.includes(mode)) {
    fail(`unknown mode "${mode}" (there are ${MODES.join(', ')})`);
    return;
  }

  const dataLoaded = Promise.all(DATA_FILES.map(async (name) => {
    const response = await fetch(`data/${name}`);
    if (!response.ok) throw new Error(`data/${name}: ${response.status} ${response.statusText}`);
    return [name, new Uint8Array(await response.arrayBuffer())];
  }));
  let runtimeReady;
  const runtimeLoaded = new Promise((resolve) => { runtimeReady = resolve; });

  window.Module = {
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => { console.warn(text); say(text); },
    onRuntimeInitialized: () => runtimeReady(),
    onExit: ended,
    onAbort: (what) => fail(`the program stopped: ${what}`),
    page: { present, showScreen: () => {}, takeKey, takeClick, mouse, capture, lights, benchRow },
  };
  // ---- the bench page ------------------------------------------------------------

  // One row per scene (and one for the music), as bench_web.cpp reports them.
  function benchRow(row) {
    (stats.bench ||= []).push(row);
    const body = $('bench').querySelector('tbody');
    const cells = row.scene === 'MixTick'
      ? ['the music, one tick', row.ms.toFixed(3), '', `${row.x_realtime} x real time`, '']
      : [row.scene, row.ms.toFixed(3), row.mix_us.toFixed(1), row.x_budget.toFixed(2), row.song_row];
    const tr = body.insertRow();
    for (const text of cells) tr.insertCell().textContent = text;
  }

  function showBench() {
    canvas.hidden = true;
    overlay.hidden = true;
    const box = document.createElement('div');
    box.id = 'bench';
    box.innerHTML = '<p>One frame of each scene, 350 frames from a busy part of it, timed in this browser ' +
      '(the browser build of <code>t_nebula-bench</code>). Drawing excludes the music, which is timed apart.</p>' +
      '<table><thead><tr><th>scene</th><th>drawing, ms per frame</th><th>music, \u00b5s per frame</th>' +
      '<th>frames per 1/70 s</th><th>song row</th></tr></thead><tbody></tbody></table>';
    $('stage').appendChild(box);
    say('Timing\u2026');
  }

  function takeKey() { const k = keyPressed; keyPressed = false; return k; }
  function takeClick() { const c = clicked; clicked = false; return c; }
  function mouse() { return (mouseX | 0) | ((mouseY | 0) << 9) | (buttons << 17); }

  const script = document.createElement('script');
  script.src = benchPage ? 't_nebula-bench.js' : 't_nebula.js';
  script.onerror = () => fail(`${script.src} did not load`);
  document.body.appendChild(script);

  Promise.all([dataLoaded, runtimeLoaded]).then(([files]) => {
    const FS = window.Module.FS;
    FS.mkdir('/demo');
    for (const [name, bytes] of files) FS.writeFile(`/demo/${name}`, bytes);
    FS.chdir('/demo');
    // The trace has a device of its own, so that its lines never mix with
    // the program's console text: one console line per trace line.
    let line = [];
    FS.createDevice('/dev', 'trace', null, (byte) => {
      if (byte !== 10) { line.push(byte); return; }
      console.log(new TextDecoder().decode(new Uint8Array(line)));
      line = [];
    });
    stats.ready = true;
    if (benchPage) {
      showBench();
      started = true;
      stats.startedAt = performance.now();
      window.Module.callMain([]);
    } else {
      overlay.textContent = 'Click, or press a key, to start';
    }
  }).catch((e) => fail(e.message));
})();
