// The page around the suite's module (schulprog.js): the 80 x 25 text screen drawn on a canvas
// (box and block characters drawn as shapes that fill their cells), the keyboard and the
// on-screen keys, the beep through Web Audio, and the screen as text for screen readers and
// tests.
//
// window.schulprog, for scripts and tests:
//   screenText()   the 25 rows shown, each a string of 80 characters
//   screenCells()  the 25 rows shown, each 80 cells {ch, fg, bg}: the character, the foreground
//                  0..15 and the background 0..7 of the PC palette
//   state()        "loading", "running", "waiting" (for a key), "ended", or "failed" (the
//                  module could not be loaded)
//   whenIdle()     a promise, resolved once the program waits for a key or has ended and the
//                  canvas shows the screen it left
//   tones()        the tones queued so far (the last 64): {queuedAtMs, atMs (its start),
//                  audioStart (in the audio context's time, null without one), seconds, rate,
//                  samples}
'use strict';

(function () {
  const ROWS = 25;
  const COLS = 80;
  // A cell has the shape of one of the VGA text mode's 720 x 400.
  const CELL_WIDTH = 9;
  const CELL_HEIGHT = 16;
  const FONT = '"DejaVu Sans Mono", "Noto Sans Mono", Cousine, Consolas, Menlo, ' +
      '"Liberation Mono", "Courier New", monospace';
  // The VGA text palette in PC colour order, from the module's table (colour 6 is brown).
  let VGA = new Array(16).fill('#000000');
  const KEY_F10 = 256 + 68;
  const TAKEN_FROM_BROWSER = 65536;
  const TONE_LOG_LENGTH = 64;

  let module = null;
  let state = 'loading';
  let idleWaiters = [];
  // The code point shown for each code page 437 byte, from the module's table.
  let glyphs = new Array(256).fill(' ');

  // The module loads while the page sets itself up.
  const loading = createSchulprog({schulPage: null});

  // --- The screen: what the program last showed, and what the canvas shows.
  const shown = new Uint8Array(ROWS * COLS * 2);  // code page 437 byte and attribute per cell
  for (let i = 0; i < ROWS * COLS; ++i) {
    shown[2 * i] = 0x20;
    shown[2 * i + 1] = 0x07;
  }
  const shownCursor = {row: 1, col: 1, visible: false};
  const drawn = new Int32Array(ROWS * COLS).fill(-1);  // byte and attribute drawn, -1 unknown
  const drawnCursor = {index: -1};
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', {alpha: false});
  let cellW = CELL_WIDTH;
  let cellH = CELL_HEIGHT;
  let line = 1;  // thickness of a box line, in device pixels
  let baseline = 12;
  let frameQueued = false;
  let firstScreenMarked = false;

  // Scales the screen to the window in whole device pixels per cell, the cells keeping their
  // shape, and draws it all again.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const controls = document.getElementById('controls').getBoundingClientRect().height;
    const width = Math.max(1, window.innerWidth - 16);
    const height = Math.max(1, window.innerHeight - controls - 16);
    const scale = Math.min(width / (COLS * CELL_WIDTH), height / (ROWS * CELL_HEIGHT));
    // The height follows from the width, so that small cells keep their shape too.
    const heightFor = (w) => Math.round(w * CELL_HEIGHT / CELL_WIDTH);
    cellW = Math.max(4, Math.floor(CELL_WIDTH * scale * ratio));
    while (cellW > 4 && ROWS * heightFor(cellW) > height * ratio) --cellW;
    cellH = heightFor(cellW);
    canvas.width = COLS * cellW;
    canvas.height = ROWS * cellH;
    canvas.style.width = `${canvas.width / ratio}px`;
    canvas.style.height = `${canvas.height / ratio}px`;
    line = Math.max(1, Math.round(cellH / CELL_HEIGHT));
    let size = Math.floor(cellH * 0.85);
    context.font = `${size}px ${FONT}`;
    const advance = context.measureText('M').width;
    if (advance > cellW) size = Math.floor(size * cellW / advance);
    context.font = `${size}px ${FONT}`;
    context.textAlign = 'center';
    context.textBaseline = 'alphabetic';
    baseline = Math.round(cellH * 0.78);
    drawn.fill(-1);
    drawnCursor.index = -1;
    requestDraw();
  }
  let fitQueued = false;
  window.addEventListener('resize', () => {
    if (fitQueued) return;
    fitQueued = true;
    requestAnimationFrame(() => {
      fitQueued = false;
      fit();
    });
  });

  // Box drawing characters by their arms: up, right, down, left; 1 a single line, 2 a double.
  const BOX_ARMS = {
    0x2500: [0, 1, 0, 1], 0x2502: [1, 0, 1, 0], 0x250c: [0, 1, 1, 0], 0x2510: [0, 0, 1, 1],
    0x2514: [1, 1, 0, 0], 0x2518: [1, 0, 0, 1], 0x251c: [1, 1, 1, 0], 0x2524: [1, 0, 1, 1],
    0x252c: [0, 1, 1, 1], 0x2534: [1, 1, 0, 1], 0x253c: [1, 1, 1, 1], 0x2550: [0, 2, 0, 2],
    0x2551: [2, 0, 2, 0], 0x2552: [0, 2, 1, 0], 0x2553: [0, 1, 2, 0], 0x2554: [0, 2, 2, 0],
    0x2555: [0, 0, 1, 2], 0x2556: [0, 0, 2, 1], 0x2557: [0, 0, 2, 2], 0x2558: [1, 2, 0, 0],
    0x2559: [2, 1, 0, 0], 0x255a: [2, 2, 0, 0], 0x255b: [1, 0, 0, 2], 0x255c: [2, 0, 0, 1],
    0x255d: [2, 0, 0, 2], 0x255e: [1, 2, 1, 0], 0x255f: [2, 1, 2, 0], 0x2560: [2, 2, 2, 0],
    0x2561: [1, 0, 1, 2], 0x2562: [2, 0, 2, 1], 0x2563: [2, 0, 2, 2], 0x2564: [0, 2, 1, 2],
    0x2565: [0, 1, 2, 1], 0x2566: [0, 2, 2, 2], 0x2567: [1, 2, 0, 2], 0x2568: [2, 1, 0, 1],
    0x2569: [2, 2, 0, 2], 0x256a: [1, 2, 1, 2], 0x256b: [2, 1, 2, 1], 0x256c: [2, 2, 2, 2],
  };
  // Block characters as the part of the cell they fill: [left, top, right, bottom] in 0..1.
  const BLOCKS = {
    0x2588: [0, 0, 1, 1], 0x2580: [0, 0, 1, 0.5], 0x2584: [0, 0.5, 1, 1],
    0x258c: [0, 0, 0.5, 1], 0x2590: [0.5, 0, 1, 1],
  };
  // Shades as the share of the foreground.
  const SHADES = {0x2591: 0.25, 0x2592: 0.5, 0x2593: 0.75};

  // One cell's box drawing. A single line lies on [c, c + line) across the cell's middle, a
  // double one on the two lines beside it; where arms of both kinds meet, each line runs on to
  // the line of the other arm it joins, so that corners and junctions close.
  function drawBox(x, y, [up, right, down, left]) {
    const t = line;
    const cx = x + Math.floor((cellW - t) / 2);
    const cy = y + Math.floor((cellH - t) / 2);
    const across = (x0, x1, top) => context.fillRect(x0, top, x1 - x0, t);
    const along = (y0, y1, leftEdge) => context.fillRect(leftEdge, y0, t, y1 - y0);
    const doubleUpDown = up === 2 || down === 2;
    const doubleSides = left === 2 || right === 2;
    // Where a horizontal line at `side` (-1 above, +1 below the middle) meets the vertical arms:
    // the inner line of a double arm on that side, the outer one of a double arm opposite.
    const meetX = (side, inner, outer, plain) => {
      const near = side < 0 ? up : down;
      const far = side < 0 ? down : up;
      return near === 2 ? inner : far === 2 ? outer : plain;
    };
    const meetY = (side, inner, outer, plain) => {
      const near = side < 0 ? left : right;
      const far = side < 0 ? right : left;
      return near === 2 ? inner : far === 2 ? outer : plain;
    };
    if (right === 1) across(doubleUpDown ? cx + t : cx, x + cellW, cy);
    if (left === 1) across(x, doubleUpDown ? cx : cx + t, cy);
    if (down === 1) along(doubleSides ? cy + t : cy, y + cellH, cx);
    if (up === 1) along(y, doubleSides ? cy : cy + t, cx);
    for (const side of [-1, 1]) {
      const offset = side * t;
      if (right === 2) across(meetX(side, cx + t, cx - t, cx), x + cellW, cy + offset);
      if (left === 2) across(x, meetX(side, cx, cx + 2 * t, cx + t), cy + offset);
      if (down === 2) along(meetY(side, cy + t, cy - t, cy), y + cellH, cx + offset);
      if (up === 2) along(y, meetY(side, cy, cy + 2 * t, cy + t), cx + offset);
    }
  }

  function mix(a, b, share) {
    const channel = (colour, i) => parseInt(colour.slice(1 + 2 * i, 3 + 2 * i), 16);
    const out = [0, 1, 2].map((i) => Math.round(channel(a, i) * share + channel(b, i) * (1 - share)));
    return `rgb(${out.join(',')})`;
  }

  function drawCell(index) {
    const x = (index % COLS) * cellW;
    const y = Math.floor(index / COLS) * cellH;
    const attribute = shown[2 * index + 1];
    const fg = VGA[attribute & 0x0f];
    const bg = VGA[(attribute >> 4) & 0x07];
    const cp = glyphs[shown[2 * index]].codePointAt(0);
    context.fillStyle = cp in SHADES ? mix(fg, bg, SHADES[cp]) : bg;
    context.fillRect(x, y, cellW, cellH);
    if (cp === 0x20 || cp === 0xa0 || cp in SHADES) return;
    context.fillStyle = fg;
    if (cp in BOX_ARMS) {
      drawBox(x, y, BOX_ARMS[cp]);
    } else if (cp in BLOCKS) {
      const [l, t, r, b] = BLOCKS[cp];
      const x0 = Math.floor(cellW * l);
      const y0 = Math.floor(cellH * t);
      context.fillRect(x + x0, y + y0, Math.floor(cellW * r) - x0, Math.floor(cellH * b) - y0);
    } else {
      context.fillText(glyphs[shown[2 * index]], x + cellW / 2, y + baseline);
    }
  }

  function requestDraw() {
    if (frameQueued) return;
    frameQueued = true;
    requestAnimationFrame(draw);
  }

  // Draws the cells that changed since the last frame, and the cursor where it is shown.
  function draw() {
    frameQueued = false;
    for (let i = 0; i < ROWS * COLS; ++i) {
      const cell = (shown[2 * i] << 8) | shown[2 * i + 1];
      if (drawn[i] !== cell || i === drawnCursor.index) {
        drawCell(i);
        drawn[i] = cell;
      }
    }
    drawnCursor.index = -1;
    if (shownCursor.visible) {
      const index = (shownCursor.row - 1) * COLS + (shownCursor.col - 1);
      context.fillStyle = VGA[shown[2 * index + 1] & 0x0f];
      context.fillRect((index % COLS) * cellW, Math.floor(index / COLS) * cellH + cellH - 2 * line,
          cellW, line);
      drawnCursor.index = index;
    }
    settle();
  }

  // --- The screen as text.
  const screenTextElement = document.getElementById('screen-text');

  function screenText() {
    const rows = [];
    for (let row = 0; row < ROWS; ++row) {
      let text = '';
      for (let col = 0; col < COLS; ++col) text += glyphs[shown[2 * (row * COLS + col)]];
      rows.push(text);
    }
    return rows;
  }

  function screenCells() {
    const rows = [];
    for (let row = 0; row < ROWS; ++row) {
      const cells = [];
      for (let col = 0; col < COLS; ++col) {
        const i = row * COLS + col;
        const attribute = shown[2 * i + 1];
        cells.push({ch: glyphs[shown[2 * i]], fg: attribute & 0x0f, bg: (attribute >> 4) & 0x07});
      }
      rows.push(cells);
    }
    return rows;
  }

  function isIdle() {
    return !frameQueued && (state === 'waiting' || state === 'ended');
  }

  // Once the program waits (or has ended) and its screen is drawn: the text copy follows, and
  // those waiting for that moment go on.
  function settle() {
    if (!isIdle()) return;
    const text = screenText().map((row) => row.trimEnd()).join('\n');
    if (screenTextElement.textContent !== text) screenTextElement.textContent = text;
    if (!firstScreenMarked) {
      firstScreenMarked = true;  // for the benchmark
      performance.mark('schulprog-first-screen-drawn');
    }
    const waiters = idleWaiters;
    idleWaiters = [];
    waiters.forEach((resolve) => resolve());
  }

  function setState(next) {
    state = next;
    settle();
  }

  // --- The keyboard: keys wait in order until the program takes them.
  const keys = [];
  let keyWaiter = null;

  function typeKey(code) {
    if (state === 'ended' || state === 'loading') return;
    if (keyWaiter) {
      const resolve = keyWaiter;
      keyWaiter = null;
      state = 'running';
      resolve(code);
    } else {
      keys.push(code);
    }
  }

  function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
        (event.metaKey ? 8 : 0);
  }

  // The module's key mapping, called directly: while the program waits, ccall would take the
  // call for the end of that wait.
  const encoder = new TextEncoder();
  function mapKey(key, code, bits) {
    const stack = module.stackSave();
    const text = (value) => {
      const bytes = encoder.encode(value);
      const at = module.stackAlloc(bytes.length + 1);
      module.HEAPU8.set(bytes, at);
      module.HEAPU8[at + bytes.length] = 0;
      return at;
    };
    try {
      return module._schul_key_from_browser(text(key), text(code), bits);
    } finally {
      module.stackRestore(stack);
    }
  }

  window.addEventListener('keydown', (event) => {
    startAudio();
    if (!module || state === 'ended' || event.isComposing) return;
    const mapped = mapKey(event.key, event.code, modifiers(event));
    if (mapped < 0) return;
    if (mapped >= TAKEN_FROM_BROWSER) event.preventDefault();
    typeKey(mapped % TAKEN_FROM_BROWSER);
  }, true);

  // On-screen keys: F10, and on touch screens the digits. They never take the focus, so that
  // a real keyboard's Enter or Space does not press them.
  function onScreenKey(button, code) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      startAudio();
      typeKey(code);
    });
  }
  onScreenKey(document.getElementById('f10'), KEY_F10);
  const digits = document.getElementById('digits');
  for (let d = 0; d <= 9; ++d) {
    const button = document.createElement('button');
    button.type = 'button';
    button.tabIndex = -1;
    button.textContent = String(d);
    onScreenKey(button, 48 + d);
    digits.appendChild(button);
  }
  digits.hidden = !(window.matchMedia('(pointer: coarse)').matches || 'ontouchstart' in window);

  // --- The beep: a queue of tones timed on the page's clock, each also scheduled in Web Audio
  // right after the one before it. The audio context starts on the first key or click.
  let audio = null;
  let audioNext = 0;  // audio time at which the last queued tone ends
  let tonesEndMs = 0;  // page time at which the last queued tone ends
  let toneStarts = [];  // page times of the tones that have not started yet
  const toneLog = [];

  function startAudio() {
    if (audio === null) {
      const Context = window.AudioContext || window.webkitAudioContext;
      try {
        audio = Context ? new Context() : false;
      } catch (error) {
        audio = false;
      }
    }
    if (audio && audio.state === 'suspended') audio.resume();
  }

  function tonesWaiting() {
    const now = performance.now();
    toneStarts = toneStarts.filter((start) => start > now);
    return toneStarts.length;
  }

  function queueTone(samples, rate) {
    const queuedAtMs = performance.now();
    const start = Math.max(queuedAtMs, tonesEndMs);
    const seconds = samples.length / rate;
    toneStarts.push(start);
    tonesEndMs = start + seconds * 1000;
    let audioStart = null;
    if (audio) {
      const buffer = audio.createBuffer(1, samples.length, rate);
      const channel = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; ++i) channel[i] = samples[i] / 32768;
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      audioStart = Math.max(audio.currentTime + 0.02, audioNext);
      source.start(audioStart);
      audioNext = audioStart + seconds;
    }
    toneLog.push({queuedAtMs, atMs: start, audioStart, seconds, rate, samples});
    if (toneLog.length > TONE_LOG_LENGTH) toneLog.shift();
  }

  function afterMs(ms) {
    return new Promise((resolve) => setTimeout(resolve, Math.max(0, ms)));
  }

  // What the module calls (console/web/web_platform.cpp).
  const page = {
    show(cells, row, col, cursorVisible) {
      shown.set(cells);
      Object.assign(shownCursor, {row, col, visible: cursorVisible});
      requestDraw();
    },
    takeKey() {
      return keys.length ? keys.shift() : -1;
    },
    // The next key; with a timeout of 0 ms or more, -1 once that time has passed first. Only a
    // wait with a timeout sets a timer.
    nextKey(timeoutMs) {
      if (keys.length) return Promise.resolve(keys.shift());
      return new Promise((resolve) => {
        let timer = null;
        keyWaiter = (code) => {
          if (timer !== null) clearTimeout(timer);
          resolve(code);
        };
        if (timeoutMs >= 0) {
          timer = setTimeout(() => {
            keyWaiter = null;
            state = 'running';
            resolve(-1);
          }, timeoutMs);
        }
        setState('waiting');
      });
    },
    tonesWaiting,
    toneStarted() {
      tonesWaiting();
      return afterMs(toneStarts.length ? toneStarts[0] - performance.now() : 0);
    },
    tonesFinished() {
      return afterMs(tonesEndMs - performance.now());
    },
    queueTone,
  };

  // --- Sessions: the menu runs until the last program ends; then the screen stays as it was
  // left, and a button starts the menu again.
  const restart = document.getElementById('restart');

  async function runSession() {
    restart.hidden = true;
    keys.length = 0;
    setState('running');
    try {
      await module.ccall('schul_run_session', 'number', [], [], {async: true});
    } catch (error) {
      console.error('the session ended by an error:', error);  // the button still offers a new one
    }
    restart.hidden = false;
    setState('ended');
  }
  restart.addEventListener('click', () => {
    startAudio();
    runSession();
  });

  window.schulprog = {
    screenText,
    screenCells,
    state: () => state,
    whenIdle() {
      return isIdle() ? Promise.resolve() : new Promise((resolve) => idleWaiters.push(resolve));
    },
    tones: () => toneLog.slice(),
  };

  fit();
  loading.then((instance) => {
    module = instance;
    module.schulPage = page;
    glyphs = glyphs.map((_, byte) => String.fromCodePoint(module._schul_cp437_code_point(byte)));
    VGA = VGA.map((_, pc) => '#' + module._schul_vga_colour(pc).toString(16).padStart(6, '0'));
    runSession();
  }, () => {
    // The module could not be loaded: opened as a file, or a file is missing on the server.
    document.getElementById('message').hidden = false;
    document.getElementById('controls').hidden = true;
    setState('failed');
  });
})();
