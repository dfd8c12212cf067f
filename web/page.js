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
//   &simd=off                   the build without WebAssembly SIMD (t_nebula-nosimd.js),
//                               which a browser without it gets anyway
//
// The program's side (src/backends/web/web.cpp) calls Module.page:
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

  // A touch screen (a phone, a tablet) gets taps where a keyboard gets keys.
  const touch = window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0 && !window.matchMedia('(pointer: fine)').matches;
  stats.touch = touch;
  const KEYS = touch ? {
    '': 'A tap on the picture: the credits \u00b7 the button: fullscreen',
    lights: 'The lamps show the keyboard lights \u00b7 a tap on the picture: the credits',
    playgame: 'Tap to shoot \u00b7 a keyboard key ends the game',
    showzeb: 'A tap on the picture ends it',
  } : {
    '': 'Any key: the credits \u00b7 F11 or the button: fullscreen',
    lights: 'The lamps show the keyboard lights \u00b7 any key: the credits \u00b7 F11 or the button: fullscreen',
    playgame: 'Mouse: aim \u00b7 left button: shoot \u00b7 right button: blast \u00b7 Esc: let the mouse go \u00b7 any other key: end',
    showzeb: 'Any key: end the picture \u00b7 F11 or the button: fullscreen',
  };
  $('keys').textContent = benchPage ? 'Timing one frame of each scene, as t_nebula-bench does' : (KEYS[mode] ?? KEYS['']);
  const START = touch ? 'Tap to start' : 'Click, or press a key, to start';
  const prompt = $('prompt');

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

  function showPicture(pixels, width, height) {
    if (!image || image.width !== width || image.height !== height) {
      image = new ImageData(width, height);
      source.width = width;
      source.height = height;
    }
    image.data.set(pixels);
    sourceCtx.putImageData(image, 0, 0);
    draw();
  }

  function present(pixels, width, height) {
    showPicture(pixels, width, height);
    if (stats.seeking) { stats.seeking = false; overlay.hidden = true; }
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
  // A tap on the picture is a key, as a phone has none (in the game a tap
  // is a shot: the browser makes it a click).
  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'touch' && started && mode !== 'playgame') keyPressed = true;
  });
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

  // ---- sound ------------------------------------------------------------------------

  // The program mixes the music and hands it over by sample number
  // (src/sound/web/page_audio_web.cpp); the page keeps the clock of the
  // sample heard. While the browser's audio clock runs, that clock is the
  // AudioContext's: the sample played at context time t is
  // base + (t - t0) * rate, and the one heard now is that of the time the
  // output latency ago. While it does not run (no sound device, autoplay
  // blocked, the context suspended), the page's own clock counts on from
  // the same sample and the samples are dropped unheard, as the native
  // No Sound output drops them: the show goes on either way, and the clock
  // that takes over goes on from where the other one was.

  // Plays what it has of the samples due in `out` (one array per channel),
  // the first of them at context time `time`: silence where none came.
  // Used by the AudioWorklet (its source is this function's text) and by the
  // ScriptProcessor where there is no worklet.
  function renderSound(store, time, contextRate, out) {
    const map = store.map, n = out[0].length;
    if (!map) { for (const channel of out) channel.fill(0); return; }
    const chunks = store.chunks, step = map.rate / contextRate;
    let at = map.base + (time - map.t0) * map.rate;
    while (chunks.length && chunks[0].first + chunks[0].frames <= at) chunks.shift();
    let k = 0;
    for (let j = 0; j < n; j++, at += step) {
      const i = Math.floor(at);
      while (k < chunks.length && chunks[k].first + chunks[k].frames <= i) k++;
      const chunk = chunks[k];
      const has = chunk && i >= chunk.first;
      for (let c = 0; c < out.length; c++) {
        out[c][j] = has ? chunk.data[Math.min(c, chunk.data.length - 1)][i - chunk.first] : 0;
      }
    }
  }
  const WORKLET = `${renderSound.toString()}
    class NebulaOutput extends AudioWorkletProcessor {
      constructor() {
        super();
        this.store = { map: null, chunks: [] };
        this.port.onmessage = (e) => {
          if (e.data.chunk) this.store.chunks.push(e.data.chunk);
          else this.store.map = e.data.map;
        };
      }
      process(inputs, outputs) { renderSound(this.store, currentTime, sampleRate, outputs[0]); return true; }
    }
    registerProcessor('nebula-output', NebulaOutput);`;

  const NO_SOUND = 'No sound: the browser has not let this page play any (no sound device, or sound blocked ' +
                   'for this site); the show goes on silently. Allow sound for the page, or plug in a sound ' +
                   'device, then click the picture.';
  const sound = {
    context: null, node: null, port: null, local: null, kind: 'none',
    rate: 44100, channels: 2, bits: 16, frameBytes: 4,
    running: false, paused: false, onAudio: false,
    base: 0, t0: 0, last: 0,        // the clock: sample `base` was heard at time t0
    seenTime: -1, seenAt: 0,        // the audio clock's last reading and when it moved
    startedAt: 0,
  };
  stats.sound = () => ({ kind: sound.kind, clock: sound.onAudio ? 'audio' : 'page', heard: sound.last,
                         rate: sound.rate, state: sound.context ? sound.context.state : 'none' });
  // For the browser test, while stats.soundLog = { heard: [], played: [] }:
  // each sample the clock says is heard, with performance.now() and
  // Date.now() as it was taken, and each run of samples handed to the
  // sound output (the program's bytes, from sample `first` on).

  // Made on the click that starts the demo: browsers let sound start only
  // from a click or a key. The worklet where there is one (pages served
  // over https, from localhost or from a file), the ScriptProcessor where not.
  function makeSound() {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return;
    try {
      sound.context = new AudioContextType({ sampleRate: 44100, latencyHint: 'interactive' });
    } catch (e) {
      sound.context = new AudioContextType();
    }
    const context = sound.context;
    // A seek plays unseen and unheard and keeps the page busy for seconds:
    // the context waits for its end (api.start) instead of playing silence
    // meanwhile, which on a busy machine leaves Chromium's output latency
    // reading more than the sound takes.
    if (seekAsked) context.suspend().catch(() => {});
    else context.resume().catch(() => {});
    if (context.audioWorklet && window.AudioWorkletNode) {
      // A page opened from a file has no origin of its own, and its blob:
      // addresses count as another's: the worklet comes as a data: address.
      const url = `data:text/javascript;charset=utf-8,${encodeURIComponent(WORKLET)}`;
      context.audioWorklet.addModule(url).then(() => {
        sound.node = new AudioWorkletNode(context, 'nebula-output', { numberOfInputs: 0, outputChannelCount: [2] });
        sound.port = sound.node.port;
        sound.node.connect(context.destination);
        sound.kind = 'worklet';
      }).catch((e) => { console.warn(`page: no AudioWorklet (${e.message}); using a ScriptProcessor`); useScriptProcessor(); });
    } else {
      useScriptProcessor();
    }
  }

  function useScriptProcessor() {
    const context = sound.context;
    sound.local = { map: null, chunks: [] };
    sound.node = context.createScriptProcessor(2048, 0, 2);
    sound.node.onaudioprocess = (e) => {
      const out = [];
      for (let c = 0; c < e.outputBuffer.numberOfChannels; c++) out.push(e.outputBuffer.getChannelData(c));
      renderSound(sound.local, e.playbackTime, context.sampleRate, out);
    };
    sound.node.connect(context.destination);
    sound.kind = 'scriptprocessor';
  }

  function post(message) {
    if (sound.port) sound.port.postMessage(message, message.chunk ? message.chunk.data.map((d) => d.buffer) : []);
    else if (sound.local) { if (message.chunk) sound.local.chunks.push(message.chunk); else sound.local.map = message.map; }
  }

  // The context time whose sample is heard now. currentTime stands while
  // the browser renders and moves on a block at a time (about 12 ms in
  // Chromium, 20 ms in Firefox), so read as it is the clock would lag by
  // half a block on average and jump. Between the blocks the time goes on
  // at the page clock's rate from the block's start, and that start is
  // where currentTime was nearly furthest ahead of the page clock among the
  // readings of the last second (taken just after a block began; not the
  // furthest, which may be a block the browser rendered early). From it
  // goes the output's latency, as the browser says (outputLatency and
  // baseLatency), the median of that second's figures, as Chromium's now
  // and then reads 8 ms more. A window that short follows an audio
  // clock that drifts from the page's, or moves against it once, as
  // Firefox's does a second or two after its sound starts.
  const readings = [];  // [page time (ms), currentTime - page time (s), latency (s)]
  function heardTime(now) {
    const context = sound.context;
    readings.push([now, context.currentTime - now / 1000, (context.outputLatency || 0) + (context.baseLatency || 0)]);
    while (readings.length > 1 && readings[0][0] < now - 1000) readings.shift();
    const ahead = readings.map((r) => r[1]).sort((a, b) => a - b);
    const latency = readings.map((r) => r[2]).sort((a, b) => a - b);
    return now / 1000 + ahead[Math.floor((ahead.length - 1) * 0.9)] - latency[latency.length >> 1];
  }
  // A clock that stopped or was paused starts its readings anew.
  const restartClock = () => { readings.length = 0; };

  // The audio clock runs if the context plays and its time has moved.
  function audioRuns() {
    const context = sound.context;
    if (!context || !sound.node || context.state !== 'running') return false;
    const now = performance.now(), time = context.currentTime;
    if (time !== sound.seenTime) { sound.seenTime = time; sound.seenAt = now; return true; }
    // Between two quanta the time stands; for longer, the clock has stopped.
    return now - sound.seenAt < 250;
  }

  function heard() {
    if (!sound.running) return sound.last;
    if (sound.paused) return sound.last;
    const now = performance.now(), runs = audioRuns();
    if (sound.onAudio && !runs) {
      // The audio clock stopped: the page's goes on from where it was.
      sound.onAudio = false;
      sound.base = sound.last;
      sound.t0 = now;
      post({ map: null });
      noSound(true);
    } else if (!sound.onAudio && runs) {
      // Sound plays from the sample the page's clock has reached.
      sound.onAudio = true;
      sound.base = sound.last;
      restartClock();
      sound.t0 = heardTime(now);
      post({ map: { base: sound.base, t0: sound.t0, rate: sound.rate } });
      noSound(false);
    }
    const at = sound.onAudio ? sound.base + (heardTime(now) - sound.t0) * sound.rate
                             : sound.base + (now - sound.t0) * sound.rate / 1000;
    sound.last = Math.max(sound.last, Math.floor(at));
    if (!sound.onAudio && now - sound.startedAt > 1000) noSound(true);
    if (stats.soundLog) stats.soundLog.heard.push([now, Date.now(), sound.last, sound.onAudio ? 1 : 0]);
    return sound.last;
  }

  let noSoundShown = false;
  function noSound(on) {
    if (on === noSoundShown) return;
    noSoundShown = on;
    $('nosound').textContent = on ? NO_SOUND : '';
    if (on) console.info('page: no sound output runs; the page clock drives the show');
    else console.info(`page: sound plays (${sound.kind})`);
  }

  sound.api = {
    frameBytes: 4,
    open(rate, channels, bits) {
      Object.assign(sound, { rate, channels, bits, frameBytes: channels * bits / 8 });
      sound.api.frameBytes = sound.frameBytes;
    },
    start(first) {
      if (sound.context && sound.context.state === 'suspended') sound.context.resume().catch(() => {});
      sound.running = true;
      sound.paused = false;
      sound.onAudio = false;
      sound.base = sound.last = first;
      sound.t0 = sound.startedAt = performance.now();
      sound.feeder = setInterval(() => {
        try { window.Module._nebula_page_audio_feed(); } catch (e) { clearInterval(sound.feeder); }
      }, 20);
    },
    pause(paused) {
      if (paused === sound.paused) return;
      heard();
      sound.paused = paused;
      if (paused) { post({ map: null }); return; }
      // Each clock goes on from the sample that was heard when it stopped.
      sound.base = sound.last;
      if (sound.onAudio) restartClock();
      sound.t0 = sound.onAudio ? heardTime(performance.now()) : performance.now();
      if (sound.onAudio) post({ map: { base: sound.base, t0: sound.t0, rate: sound.rate } });
    },
    close() {
      sound.running = false;
      clearInterval(sound.feeder);
      post({ map: null });
      noSound(false);
    },
    heard,
    // While sound plays, a quarter of a second ahead, so that a slow frame
    // does not leave the output without samples.
    wanted() { const h = heard(); return sound.onAudio ? h + Math.floor(sound.rate / 4) : h; },
    play(bytes, frames, first) {
      if (!sound.onAudio) return;
      const data = [];
      for (let c = 0; c < sound.channels; c++) data.push(new Float32Array(frames));
      if (sound.bits === 16) {
        const samples = new Int16Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
        for (let i = 0; i < frames; i++) for (let c = 0; c < sound.channels; c++) data[c][i] = samples[i * sound.channels + c] / 32768;
      } else {
        for (let i = 0; i < frames; i++) for (let c = 0; c < sound.channels; c++) data[c][i] = (bytes[i * sound.channels + c] - 128) / 128;
      }
      post({ chunk: { first, frames, data } });
      if (stats.soundLog) stats.soundLog.played.push([first, bytes.slice()]);
    },
  };

  // A click on the picture asks again for sound that has not started.
  canvas.addEventListener('click', () => {
    if (sound.context && sound.context.state !== 'running') sound.context.resume().catch(() => {});
  });

  // ---- starting and ending ---------------------------------------------------------

  function programArguments() {
    const args = [];
    if (mode) args.push(mode);
    if (params.has('scene')) args.push('--scene', params.get('scene'));
    if (params.has('from')) args.push('--from', params.get('from'));
    args.push('--trace', '/dev/trace');
    return args;
  }

  const seekAsked = params.has('scene') || params.has('from');
  function start() {
    if (started || !stats.ready) return;
    started = true;
    $('about').hidden = true;
    stats.startedAt = performance.now();
    makeSound();
    if (mode === 'playgame') catchMouse();
    if (seekAsked) {
      // The seek plays unseen; the picture comes at its end.
      stats.seeking = true;
      prompt.textContent = 'Seeking\u2026';
      overlay.classList.add('busy');
    } else {
      overlay.hidden = true;
    }
    // A turn for the browser first, to show the page as it is now.
    setTimeout(() => window.Module.callMain(programArguments()), 0);
  }
  // How far an unseen seek has got, in the show's time.
  function seeking(tick) {
    const seconds = Math.floor(tick / 70);
    stats.seekTicks = tick;
    stats.seekShown = (stats.seekShown || 0) + 1;
    prompt.textContent = `Seeking\u2026 ${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')} of the show`;
  }
  overlay.addEventListener('click', (e) => { if (!e.target.closest('a, button')) start(); });
  canvas.addEventListener('click', () => { if (!started) start(); });

  function ended(code) {
    stats.exitCode = code;
    wantCapture = false;
    if (document.pointerLockElement) document.exitPointerLock();
    canvas.style.cursor = '';
    if (benchPage) { say(code === 0 ? 'Done.' : `The bench stopped with exit code ${code}.`); return; }
    // The end, or the program's refusal in its own words, over the picture,
    // with a button to play again.
    stats.seeking = false;
    overlay.hidden = false;
    overlay.classList.remove('busy');
    $('about').hidden = false;
    const again = document.createElement('button');
    again.type = 'button';
    again.id = 'again';
    again.textContent = code === 0 || code === 1 ? 'Play again' : 'Back to the start';
    again.addEventListener('click', () => {
      if (code === 0 || code === 1) location.reload();
      else location.search = mode ? `?mode=${mode}` : '';
    });
    const text = document.createElement('div');
    if (code === 0 || code === 1) {
      text.textContent = 'The end.';
    } else {
      stats.refusal = errorLines.join(' ') || `exit code ${code}`;
      text.id = 'refusal';
      text.textContent = `Not started: ${stats.refusal.replace(/^t_nebula: /, '').replace(/ \(try --help\)$/, '')}`;
    }
    prompt.replaceChildren(text, again);
    say('');
  }

  // The game just played, kept as a mouse script: a link at the game's end
  // downloads it (t_nebula playgame --mouse-script FILE plays it again).
  function gameKept(bytes) {
    stats.keptGame = new TextDecoder().decode(bytes);
    const link = document.createElement('a');
    link.id = 'kept';
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    link.download = 't_nebula-game.txt';
    link.textContent = 'Download this game';
    link.title = 'A mouse script: t_nebula playgame --mouse-script t_nebula-game.txt plays it again';
    $('bar').insertBefore(link, $('fullscreen'));
  }

  const errorLines = [];  // what the program wrote to its standard error

  function fail(what) {
    overlay.hidden = false;
    prompt.textContent = `Cannot start: ${what}`;
    console.error(`page: ${what}`);
  }

  // ---- loading ------------------------------------------------------------------

  if (mode && !MODES.includes(mode)) {
    fail(`unknown mode "${mode}" (there are ${MODES.join(', ')})`);
    return;
  }

  // The page in one file (t_nebula.html, made by web/dist.py) has the
  // program and the data inside it, gzipped in base64: nothing to fetch,
  // so that it plays when opened from the file system.
  const embedded = window.nebulaEmbedded;
  async function unpack(text) {
    const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  const dataLoaded = Promise.all(DATA_FILES.map(async (name) => {
    if (embedded) return [name, await unpack(embedded.data[name])];
    const response = await fetch(`data/${name}`);
    if (!response.ok) throw new Error(`data/${name}: ${response.status} ${response.statusText}`);
    return [name, new Uint8Array(await response.arrayBuffer())];
  }));
  let runtimeReady;
  const runtimeLoaded = new Promise((resolve) => { runtimeReady = resolve; });

  window.Module = {
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => { console.warn(text); say(text); errorLines.push(text); },
    onRuntimeInitialized: () => runtimeReady(),
    onExit: ended,
    onAbort: (what) => fail(`the program stopped: ${what}`),
    page: { present, seeking, showScreen: () => {}, takeKey, takeClick, mouse, capture, lights, benchRow, gameKept,
            audio: sound.api },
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
    $('about').hidden = true;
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

  // The build with WebAssembly SIMD where the browser validates a module
  // that uses it (one function: i8x16.splat, i8x16.popcnt), else the plain
  // one; ?simd=off asks for the plain one.
  const simdProbe = new Uint8Array(
      [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
  stats.simd = params.get('simd') !== 'off' && WebAssembly.validate(simdProbe);
  const programName = `${benchPage ? 't_nebula-bench' : 't_nebula'}${stats.simd ? '' : '-nosimd'}`;
  if (embedded && !benchPage) {
    const program = embedded.programs[programName];
    unpack(program.wasm).then((wasm) => {
      window.Module.wasmBinary = wasm;
      const script = document.createElement('script');
      script.textContent = program.js;
      document.body.appendChild(script);
    }).catch((e) => fail(`the program inside the page does not unpack: ${e.message}`));
  } else {
    const script = document.createElement('script');
    script.src = `${programName}.js`;
    script.onerror = () => fail(`${script.src} did not load${embedded ? ' (the bench is not in the one-file page)' : ''}`);
    document.body.appendChild(script);
  }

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
      // Behind the prompt, a frame of the title scene, drawn by the program
      // (src/app/title_picture_web.cpp) before it starts.
      const at = window.Module._nebula_title_picture();
      if (at) {
        showPicture(window.Module.HEAPU8.subarray(at, at + 320 * 200 * 4), 320, 200);
        stats.titlePicture = true;
      }
      prompt.textContent = START;
    }
  }).catch((e) => fail(e.message));
})();
