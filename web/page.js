// The page around the suite's module (schulprog.js): the 80 x 25 text screen drawn on a canvas
// (box and block characters drawn as shapes that fill their cells), the keyboard and the
// on-screen keys, the beep through Web Audio, and the screen as text for screen readers and
// tests. Its state is kept in parts, each the only writer of its own: the screen, the session,
// the tones, the layout and the keys; the service worker (sw.js) keeps the page's files.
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
  const TAKEN_FROM_BROWSER = 65536;

  // A new instance of the module, of the code compiled from the start of the page on
  // (index.html). The first, which runs the sessions, loads while the page sets itself up; a
  // failure names the file it came from.
  function newInstance() {
    return new Promise((resolve, reject) => {
      const code = window.schulprogCode;
      const instantiateWasm = (imports, receive) => {
        code.then((module) => WebAssembly.instantiate(module, imports)
            .then((instance) => receive(instance, module))).catch(reject);
        return {};
      };
      createSchulprog(code ? {schulPage: null, instantiateWasm} : {schulPage: null})
          .then(resolve, reject);
    });
  }
  const loading = typeof createSchulprog !== 'function' ? Promise.reject('schulprog.js')
    : newInstance().catch(() => Promise.reject('schulprog.wasm'));

  // What the page takes from the module once it has loaded: the code point shown for each code
  // page 437 byte, the VGA palette in PC colour order (colour 6 is brown), and its key mapping.
  const suite = {
    module: null,
    glyphs: new Array(256).fill(' '),
    vga: new Array(16).fill('#000000'),
  };

  function adoptModule(instance) {
    suite.module = instance;
    suite.glyphs = suite.glyphs.map((_, byte) =>
      String.fromCodePoint(instance._schul_cp437_code_point(byte)));
    suite.vga = suite.vga.map((_, pc) =>
      '#' + instance._schul_vga_colour(pc).toString(16).padStart(6, '0'));
  }

  // The module's key mapping, called directly: while the program waits, ccall would take the
  // call for the end of that wait. Gives the page's key code, plus TAKEN_FROM_BROWSER where the
  // browser is not to act on the event, or -1 for no key.
  const encoder = new TextEncoder();
  function mapKey(key, code, bits) {
    const module = suite.module;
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

  // --- The screen: what the program last showed, and what the canvas shows of it. ---
  const screen = (function () {
    // A cell has the shape of one of the VGA text mode's 720 x 400.
    const CELL_WIDTH = 9;
    const CELL_HEIGHT = 16;
    const FONT = '"DejaVu Sans Mono", "Noto Sans Mono", Cousine, Consolas, Menlo, ' +
        '"Liberation Mono", "Courier New", monospace';
    const BLANK = (0x20 << 8) | 0x07;
    const FRAME_MS = 1000 / 60;

    const shown = new Uint8Array(ROWS * COLS * 2);  // code page 437 byte and attribute per cell
    for (let i = 0; i < ROWS * COLS; ++i) {
      shown[2 * i] = 0x20;
      shown[2 * i + 1] = 0x07;
    }
    const shownCursor = {row: 1, col: 1, visible: false};
    const drawn = new Int32Array(ROWS * COLS);  // byte and attribute drawn in each cell
    let drawnCursor = -1;
    let shownOnce = false;  // whether the program has shown a screen yet
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d', {alpha: false});
    const textCopy = document.getElementById('screen-text');
    // The cell's size and a box line's thickness in device pixels, for device pixels of `ratio`
    // CSS pixels; the characters' baseline, and their inset in the cell; whether the characters
    // of a run are drawn in one call.
    const geometry = {cellW: CELL_WIDTH, cellH: CELL_HEIGHT, ratio: 0, line: 1, baseline: 12,
      inset: 0, runs: false};
    const advances = new Map();  // the width of each character drawn, in the font of the cells
    let frameQueued = false;
    let afterFrame = () => {};

    // Scales the screen to the room the page leaves it, in whole device pixels per cell, the
    // cells keeping their shape. A canvas of a new size is black, as blank cells are.
    function fit(room) {
      const ratio = window.devicePixelRatio || 1;
      const width = Math.max(1, room.width);
      const height = Math.max(1, room.height);
      const scale = Math.min(width / (COLS * CELL_WIDTH), height / (ROWS * CELL_HEIGHT));
      // The height follows from the width, so that small cells keep their shape too.
      const heightFor = (w) => Math.round(w * CELL_HEIGHT / CELL_WIDTH);
      let cellW = Math.max(4, Math.floor(CELL_WIDTH * scale * ratio));
      while (cellW > 4 && ROWS * heightFor(cellW) > height * ratio) --cellW;
      const cellH = heightFor(cellW);
      if (canvas.width === COLS * cellW && canvas.height === ROWS * cellH &&
          geometry.ratio === ratio) {
        return;  // the size it has: what it shows stays
      }
      canvas.width = COLS * cellW;
      canvas.height = ROWS * cellH;
      canvas.style.width = `${canvas.width / ratio}px`;
      canvas.style.height = `${canvas.height / ratio}px`;
      let size = Math.floor(cellH * 0.85);
      context.font = `${size}px ${FONT}`;
      const advance = context.measureText('M').width;
      if (advance > cellW) size = Math.floor(size * cellW / advance);
      context.font = `${size}px ${FONT}`;
      context.textAlign = 'left';
      context.textBaseline = 'alphabetic';
      if ('fontKerning' in context) context.fontKerning = 'none';
      const spacing = cellW - context.measureText('M').width;
      // Where the browser spaces the characters of a text, a run of them is one call.
      if ('letterSpacing' in context) context.letterSpacing = `${spacing}px`;
      Object.assign(geometry, {
        cellW, cellH, ratio, line: Math.max(1, Math.round(cellH / CELL_HEIGHT)),
        baseline: Math.round(cellH * 0.78), inset: spacing / 2,
        runs: Math.abs(parseFloat(context.letterSpacing) - spacing) < 0.01,
      });
      advances.clear();
      shapes.clear();
      fill = '';
      drawn.fill(BLANK);
      drawnCursor = -1;
      if (shownOnce) requestDraw();  // until the program shows a screen, the blank one is right
    }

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

    // A box drawing character's rectangles in a cell at (0, 0). A single line lies on
    // [c, c + line) across the cell's middle, a double one on the two lines beside it; where arms
    // of both kinds meet, each line runs on to the line of the other arm it joins, so that
    // corners and junctions close.
    function boxRects([up, right, down, left]) {
      const {cellW, cellH, line: t} = geometry;
      const rects = [];
      const cx = Math.floor((cellW - t) / 2);
      const cy = Math.floor((cellH - t) / 2);
      const across = (x0, x1, top) => rects.push([x0, top, x1 - x0, t]);
      const along = (y0, y1, leftEdge) => rects.push([leftEdge, y0, t, y1 - y0]);
      const doubleUpDown = up === 2 || down === 2;
      const doubleSides = left === 2 || right === 2;
      // Where a horizontal line at `side` (-1 above, +1 below the middle) meets the vertical
      // arms: the inner line of a double arm on that side, the outer one of a double arm
      // opposite.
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
      if (right === 1) across(doubleUpDown ? cx + t : cx, cellW, cy);
      if (left === 1) across(0, doubleUpDown ? cx : cx + t, cy);
      if (down === 1) along(doubleSides ? cy + t : cy, cellH, cx);
      if (up === 1) along(0, doubleSides ? cy : cy + t, cx);
      for (const side of [-1, 1]) {
        const offset = side * t;
        if (right === 2) across(meetX(side, cx + t, cx - t, cx), cellW, cy + offset);
        if (left === 2) across(0, meetX(side, cx, cx + 2 * t, cx + t), cy + offset);
        if (down === 2) along(meetY(side, cy + t, cy - t, cy), cellH, cx + offset);
        if (up === 2) along(0, meetY(side, cy, cy + 2 * t, cy + t), cx + offset);
      }
      return rects;
    }

    // A block character's rectangle in a cell at (0, 0).
    function blockRects([l, t, r, b]) {
      const {cellW, cellH} = geometry;
      const x0 = Math.floor(cellW * l);
      const y0 = Math.floor(cellH * t);
      return [[x0, y0, Math.floor(cellW * r) - x0, Math.floor(cellH * b) - y0]];
    }

    // The rectangles of a box or block character, worked out once for the cells' size.
    const shapes = new Map();
    function shapeOf(cp) {
      if (!shapes.has(cp)) {
        shapes.set(cp, cp in BOX_ARMS ? boxRects(BOX_ARMS[cp]) : blockRects(BLOCKS[cp]));
      }
      return shapes.get(cp);
    }

    function mix(a, b, share) {
      const channel = (colour, i) => parseInt(colour.slice(1 + 2 * i, 3 + 2 * i), 16);
      const out = [0, 1, 2].map((i) =>
        Math.round(channel(a, i) * share + channel(b, i) * (1 - share)));
      return `rgb(${out.join(',')})`;
    }

    // The colour to fill with; set only when it changes, as setting it costs as much as a fill.
    let fill = '';
    function setFill(colour) {
      if (colour === fill) return;
      context.fillStyle = colour;
      fill = colour;
    }

    // A character's own width (the browser measures it with the spacing of a run). The font is
    // a monospaced one: its letters, digits and signs of ASCII are as wide as its M.
    function advanceOf(glyph) {
      const cp = glyph.codePointAt(0);
      if (cp > 0x20 && cp < 0x7f) return geometry.cellW - 2 * geometry.inset;
      if (!advances.has(glyph)) {
        const spacing = geometry.runs ? 2 * geometry.inset : 0;
        advances.set(glyph, context.measureText(glyph).width - spacing);
      }
      return advances.get(glyph);
    }

    // What a frame paints, in three layers of few calls each: the backgrounds, a rectangle for
    // each stretch of a row in one colour; the box and block shapes, a path for each colour; the
    // characters, a call for each run of one colour in adjacent cells of a row (a blank continues
    // a run) and one for each character of another width. The cells do not overlap: the layers
    // give what painting cell after cell would.
    const layers = {
      fills: [],  // [colour, first cell, cells]
      shapes: new Map(),  // colour: [x, y, width, height, ...]
      texts: [],  // [colour, text, x, y]
      run: {start: -1, text: '', fg: ''},

      fill(index, colour) {
        const last = this.fills[this.fills.length - 1];
        if (last && last[0] === colour && last[1] + last[2] === index && index % COLS !== 0) {
          ++last[2];
        } else {
          this.fills.push([colour, index, 1]);
        }
      },
      shape(colour, x, y, rects) {
        if (!this.shapes.has(colour)) this.shapes.set(colour, []);
        const list = this.shapes.get(colour);
        for (const [rx, ry, w, h] of rects) list.push(x + rx, y + ry, w, h);
      },
      text(colour, text, x, y) {
        this.texts.push([colour, text, x, y]);
      },
      // Adds a character to the run, which it starts or continues; false when it cannot.
      addToRun(index, glyph, fg) {
        const run = this.run;
        if (run.text && (fg !== run.fg || index !== run.start + run.text.length)) this.endRun();
        if (!run.text) Object.assign(run, {start: index, fg});
        run.text += glyph;
      },
      continueRunWithBlank(index) {
        const run = this.run;
        if (!run.text || index !== run.start + run.text.length) return false;
        run.text += ' ';
        return true;
      },
      endRun() {
        const run = this.run;
        if (!run.text) return;
        const {cellW, cellH, baseline, inset} = geometry;
        this.text(run.fg, run.text.trimEnd(), (run.start % COLS) * cellW + inset,
            Math.floor(run.start / COLS) * cellH + baseline);
        run.text = '';
      },

      // Paints the layers; gives whether there was anything to paint.
      paint() {
        const {cellW, cellH} = geometry;
        const any = this.fills.length + this.shapes.size + this.texts.length > 0;
        for (const [colour, first, cells] of this.fills) {
          setFill(colour);
          context.fillRect((first % COLS) * cellW, Math.floor(first / COLS) * cellH,
              cells * cellW, cellH);
        }
        for (const [colour, rects] of this.shapes) {
          setFill(colour);
          context.beginPath();
          for (let i = 0; i < rects.length; i += 4) {
            context.rect(rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
          }
          context.fill();
        }
        for (const [colour, text, x, y] of this.texts) {
          setFill(colour);
          context.fillText(text, x, y);
        }
        this.fills.length = 0;
        this.shapes.clear();
        this.texts.length = 0;
        return any;
      },
    };

    // One cell's background (unless it shows it already: it was blank on it), and its character;
    // gives whether the run of characters goes on.
    function drawCell(index, before) {
      const {cellW, cellH, baseline} = geometry;
      const x = (index % COLS) * cellW;
      const y = Math.floor(index / COLS) * cellH;
      const attribute = shown[2 * index + 1];
      const background = (attribute >> 4) & 0x07;
      const fg = suite.vga[attribute & 0x0f];
      const bg = suite.vga[background];
      const glyph = suite.glyphs[shown[2 * index]];
      const cp = glyph.codePointAt(0);
      const blankBefore = before >> 8 === 0x20 && ((before >> 4) & 0x07) === background;
      if (!blankBefore || cp in SHADES) {
        layers.fill(index, cp in SHADES ? mix(fg, bg, SHADES[cp]) : bg);
      }
      if (cp === 0x20 || cp === 0xa0) return layers.continueRunWithBlank(index);
      if (cp in SHADES) return false;
      if (cp in BOX_ARMS || cp in BLOCKS) {
        layers.shape(fg, x, y, shapeOf(cp));
        return false;
      }
      const textWidth = cellW - 2 * geometry.inset;
      if (geometry.runs && Math.abs(advanceOf(glyph) - textWidth) < 0.01) {
        layers.addToRun(index, glyph, fg);
        return true;
      }
      layers.text(fg, glyph, x + (cellW - advanceOf(glyph)) / 2, y + baseline);
      return false;
    }

    function requestDraw() {
      if (frameQueued) return;
      frameQueued = true;
      requestAnimationFrame(draw);
    }

    // Draws the cells that changed since the last frame, and the cursor where it is shown.
    let lastDrawMs = -Infinity;  // when a frame last painted something
    function draw() {
      frameQueued = false;
      for (let i = 0; i < ROWS * COLS; ++i) {
        const cell = (shown[2 * i] << 8) | shown[2 * i + 1];
        if (i % COLS === 0) layers.endRun();
        if (drawn[i] !== cell || i === drawnCursor) {
          if (!drawCell(i, i === drawnCursor ? -1 : drawn[i])) layers.endRun();
          drawn[i] = cell;
        } else {
          layers.endRun();
        }
      }
      layers.endRun();
      const painted = layers.paint();
      if (painted || drawnCursor !== -1 || shownCursor.visible) lastDrawMs = performance.now();
      drawnCursor = -1;
      if (shownCursor.visible) {
        const {cellW, cellH, line} = geometry;
        const index = (shownCursor.row - 1) * COLS + (shownCursor.col - 1);
        setFill(suite.vga[shown[2 * index + 1] & 0x0f]);
        context.fillRect((index % COLS) * cellW,
            Math.floor(index / COLS) * cellH + cellH - 2 * line, cellW, line);
        drawnCursor = index;
      }
      afterFrame();
    }

    function text() {
      const rows = [];
      for (let row = 0; row < ROWS; ++row) {
        let line = '';
        for (let col = 0; col < COLS; ++col) line += suite.glyphs[shown[2 * (row * COLS + col)]];
        rows.push(line);
      }
      return rows;
    }

    function cells() {
      const rows = [];
      for (let row = 0; row < ROWS; ++row) {
        const line = [];
        for (let col = 0; col < COLS; ++col) {
          const i = row * COLS + col;
          const attribute = shown[2 * i + 1];
          line.push({ch: suite.glyphs[shown[2 * i]], fg: attribute & 0x0f,
            bg: (attribute >> 4) & 0x07});
        }
        rows.push(line);
      }
      return rows;
    }

    return {
      fit,
      // The program's screen: 25 x 80 cells of byte and attribute, the cursor at row and
      // column 1.., drawn where `visible`.
      show(newCells, row, col, visible) {
        shownOnce = true;
        shown.set(newCells);
        Object.assign(shownCursor, {row, col, visible});
        // After a frame's time without drawing, at once: the next frame would only show it
        // later; else with that frame, once for all that is shown until then.
        const idle = !frameQueued && geometry.ratio !== 0 &&
            performance.now() - lastDrawMs >= FRAME_MS;
        if (idle) {
          draw();
        } else {
          requestDraw();
        }
      },
      drawing: () => frameQueued,
      // `callback` runs after every frame drawn.
      onFrame(callback) {
        afterFrame = callback;
      },
      // The text copy for screen readers follows the screen where it is at rest.
      updateTextCopy() {
        const copy = text().map((row) => row.trimEnd()).join('\n');
        if (textCopy.textContent !== copy) textCopy.textContent = copy;
      },
      text,
      cells,
    };
  })();

  // --- The session: what the program is doing, and those waiting for it to fall idle. ---
  const session = (function () {
    let state = 'loading';
    let idleWaiters = [];
    let firstScreenMarked = false;
    const restart = document.getElementById('restart');

    // Idle once nothing is left to draw or to fit: a key row shown queues a fit of the screen.
    function isIdle() {
      return !screen.drawing() && !layout.fitting() && (state === 'waiting' || state === 'ended');
    }

    // Once the program waits (or has ended) and its screen is drawn: the text copy follows, and
    // those waiting for that moment go on.
    function settle() {
      if (!isIdle()) return;
      screen.updateTextCopy();
      if (!firstScreenMarked) {
        firstScreenMarked = true;  // for the benchmark
        performance.mark('schulprog-first-screen-drawn');
      }
      const waiters = idleWaiters;
      idleWaiters = [];
      waiters.forEach((resolve) => resolve());
    }

    function set(next) {
      state = next;
      settle();
    }

    // The menu runs until the last program ends; then the screen stays as it was left, and a
    // button starts the menu again.
    // A fault of any program's instance (a trap) ends the session as well: the images waiting
    // for the faulted one stay suspended, as nothing would wake them.
    let fail = () => {};
    async function run() {
      restart.hidden = true;
      set('running');
      const faulted = new Promise((resolve, reject) => {
        fail = reject;
      });
      try {
        await Promise.race([
          suite.module.ccall('schul_run_session', 'number', [], [], {async: true}), faulted]);
      } catch (error) {
        // The button still offers a new one.
        console.error('the session ended by an error:', error);
      }
      keys.showRow('none');
      restart.hidden = false;
      set('ended');
    }

    screen.onFrame(settle);
    return {
      state: () => state,
      isIdle,
      settle,
      whenIdle() {
        return isIdle() ? Promise.resolve() : new Promise((resolve) => idleWaiters.push(resolve));
      },
      run,
      fail: (error) => fail(error),
      waiting: () => set('waiting'),
      running: () => set('running'),
      failed: () => set('failed'),
    };
  })();

  // --- The beep: a queue of tones timed on the page's clock, each also scheduled in Web Audio
  // right after the one before it. The audio context starts on the first key or click. The
  // "Ton aus" switch (remembered in the browser) silences them; they keep their timing, so
  // that the programs wait for them as before. ---
  const tones = (function () {
    const LOG_LENGTH = 64;
    const SETTING = 'schulprog-sound';
    let audio = null;
    let audioNext = 0;  // audio time at which the last queued tone ends
    let sounding = new Set();  // the tones scheduled in Web Audio that have not ended
    let endMs = 0;  // page time at which the last queued tone ends
    let starts = [];  // page times of the tones that have not started yet
    const log = [];
    const soundSwitch = document.getElementById('sound');
    // Whether the sound is off, read from the storage once it is needed (and once the first
    // screen is there): the first reading of the storage takes milliseconds off the start.
    let muted = null;
    function isMuted() {
      if (muted === null) {
        try {
          muted = localStorage.getItem(SETTING) === 'off';
        } catch (error) {
          muted = false;  // no storage: the sound is on
        }
        soundSwitch.setAttribute('aria-pressed', String(muted));
      }
      return muted;
    }

    function startAudio() {
      if (isMuted()) return;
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

    function setMuted(off) {
      muted = off;
      soundSwitch.setAttribute('aria-pressed', String(muted));
      try {
        localStorage.setItem(SETTING, muted ? 'off' : 'on');
      } catch (error) {
        // not remembered: this visit only
      }
      if (muted) {
        sounding.forEach((source) => source.stop());
        sounding = new Set();
        audioNext = 0;
      } else {
        startAudio();
      }
    }
    soundSwitch.addEventListener('pointerdown', (event) => event.preventDefault());
    soundSwitch.addEventListener('click', () => setMuted(!isMuted()));

    function waiting() {
      const now = performance.now();
      starts = starts.filter((start) => start > now);
      return starts.length;
    }

    function schedule(samples, rate) {
      const buffer = audio.createBuffer(1, samples.length, rate);
      const channel = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; ++i) channel[i] = samples[i] / 32768;
      const source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      const at = Math.max(audio.currentTime + 0.02, audioNext);
      source.start(at);
      sounding.add(source);
      source.addEventListener('ended', () => sounding.delete(source));
      audioNext = at + buffer.duration;
      return at;
    }

    function queue(samples, rate) {
      const queuedAtMs = performance.now();
      const start = Math.max(queuedAtMs, endMs);
      const seconds = samples.length / rate;
      starts.push(start);
      endMs = start + seconds * 1000;
      const audioStart = audio && !isMuted() ? schedule(samples, rate) : null;
      log.push({queuedAtMs, atMs: start, audioStart, seconds, rate, samples});
      if (log.length > LOG_LENGTH) log.shift();
    }

    const afterMs = (ms) => new Promise((resolve) => setTimeout(resolve, Math.max(0, ms)));
    return {
      startAudio,
      showSetting: isMuted,
      waiting,
      queue,
      // Resolves when the next waiting tone has started.
      started() {
        waiting();
        return afterMs(starts.length ? starts[0] - performance.now() : 0);
      },
      finished: () => afterMs(endMs - performance.now()),
      log: () => log.slice(),
    };
  })();

  // --- The page's layout: the screen gets the room the hint and the keys leave it. ---
  const layout = (function () {
    const controls = document.getElementById('controls');
    const hint = document.getElementById('turn-hint');
    let queued = false;

    function fit() {
      const taken = controls.getBoundingClientRect().height + hint.getBoundingClientRect().height;
      screen.fit({width: window.innerWidth - 16, height: window.innerHeight - taken - 16});
    }
    function queueFit() {
      if (queued) return;
      queued = true;
      requestAnimationFrame(() => {
        queued = false;
        fit();
        session.settle();  // a fit that kept the size draws nothing
      });
    }
    window.addEventListener('resize', queueFit);
    return {fit, queueFit, fitting: () => queued};
  })();

  // --- The keyboard: keys wait in order until the program takes them. Keys typed before the
  // module has loaded wait as the browser gave them, and are mapped once it is there. On touch
  // screens a row of keys below the screen fits the program that runs: the menu's keys, the
  // cursor keys, the device's own keyboard through a text field, or that keyboard and the special
  // keys of the PC keyboard. ---
  const keys = (function () {
    const waitingKeys = [];
    const early = [];  // [key, code, modifier bits] of keys typed while the module loads
    let waiter = null;
    const touch = window.matchMedia('(pointer: coarse)').matches || 'ontouchstart' in window;
    let row = 'menu';  // the program's row: a name of ROWS

    function type(code) {
      if (waiter) {
        const resolve = waiter;
        waiter = null;
        session.running();
        resolve(code);
      } else {
        waitingKeys.push(code);
      }
    }

    // A key as the browser names it: given to the program, or kept until the module is there.
    // Gives whether the browser is to be kept from acting on it.
    function typeBrowserKey(key, code, bits) {
      const state = session.state();
      if (state === 'ended' || state === 'failed') return false;
      if (state === 'loading') {
        early.push([key, code, bits]);
        return false;
      }
      const mapped = mapKey(key, code, bits);
      if (mapped >= 0) type(mapped % TAKEN_FROM_BROWSER);
      return mapped >= TAKEN_FROM_BROWSER;
    }

    const modifiers = (event) => (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
        (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);

    window.addEventListener('keydown', (event) => {
      tones.startAudio();
      if (event.isComposing) return;
      if (typeBrowserKey(event.key, event.code, modifiers(event))) event.preventDefault();
    }, true);

    // On-screen keys never take the focus, so that a real keyboard's Enter or Space does not
    // press them and the device's keyboard stays open.
    function onScreenKey(button, key, code) {
      button.addEventListener('pointerdown', (event) => event.preventDefault());
      button.addEventListener('click', () => {
        tones.startAudio();
        typeBrowserKey(key, code, 0);
      });
    }
    onScreenKey(document.getElementById('f10'), 'F10', 'F10');

    // The rows: their keys, in one run or in blocks laid out as on the keyboard, and whether the
    // device's own keyboard comes with them (`field`). A key is [label, key, code, name for
    // screen readers, wide]; null is an empty place in a block. F10 is always there.
    const ROWS = {
      menu: {keys: [...'0123456789'].map((d) => [d, d, `Digit${d}`])
          .concat([['h', 'h', 'KeyH'], ['Leertaste', ' ', 'Space', '', true],
            ['Eingabe', 'Enter', 'Enter', '', true]])},
      arrows: {keys: [['←', 'ArrowLeft', 'ArrowLeft', 'Pfeil links'],
        ['↑', 'ArrowUp', 'ArrowUp', 'Pfeil hoch'], ['↓', 'ArrowDown', 'ArrowDown', 'Pfeil runter'],
        ['→', 'ArrowRight', 'ArrowRight', 'Pfeil rechts'], ['Pos1', 'Home', 'Home'],
        ['Ende', 'End', 'End'], ['Bild auf', 'PageUp', 'PageUp'], ['Bild ab', 'PageDown', 'PageDown'],
        ['Leertaste', ' ', 'Space', '', true], ['Eingabe', 'Enter', 'Enter', '', true]]},
      typing: {field: true},
      // The special keys a light can fall on, most of which a tablet's keyboard lacks, labelled
      // as in the keyboard picture and named as there: the Esc and function keys with the big
      // keys of the main block, then the editing keys beside the arrows.
      special: {field: true, blocks: [
        [['Esc', 'Escape', 'Escape', 'Esc-Taste'],
          ...[1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => [`F${n}`, `F${n}`, `F${n}`]),
          ['←', 'Backspace', 'Backspace', 'Rücktaste', true],
          ['Tab', 'Tab', 'Tab', 'Tabulatortaste', true], ['Leertaste', ' ', 'Space', '', true],
          ['◄┘', 'Enter', 'Enter', 'Eingabetaste', true]],
        [['Einfg', 'Insert', 'Insert'], ['Pos1', 'Home', 'Home'],
          ['Bild↑', 'PageUp', 'PageUp', 'Bild auf'], null,
          ['↑', 'ArrowUp', 'ArrowUp', 'Pfeil nach oben'], null,
          ['Entf', 'Delete', 'Delete'], ['Ende', 'End', 'End'],
          ['Bild↓', 'PageDown', 'PageDown', 'Bild ab'],
          ['←', 'ArrowLeft', 'ArrowLeft', 'Pfeil nach links'],
          ['↓', 'ArrowDown', 'ArrowDown', 'Pfeil nach unten'],
          ['→', 'ArrowRight', 'ArrowRight', 'Pfeil nach rechts']],
      ]},
      none: {},  // the session has ended
    };
    const keyRow = document.getElementById('keys');
    const typing = document.getElementById('typing');
    const typingField = document.getElementById('typing-field');

    function keyButton([label, key, code, spoken, wide]) {
      const button = document.createElement('button');
      button.type = 'button';
      button.tabIndex = -1;
      button.textContent = label;
      if (spoken) button.setAttribute('aria-label', spoken);
      if (wide) button.className = 'wide';
      button.dataset.key = key;
      onScreenKey(button, key, code);
      return button;
    }

    function buildRow({keys, blocks}) {
      const place = (key) => (key ? keyButton(key) : document.createElement('span'));
      keyRow.replaceChildren(...(keys || []).map(place), ...(blocks || []).map((block) => {
        const element = document.createElement('div');
        element.className = 'block';
        element.replaceChildren(...block.map(place));
        return element;
      }));
    }

    // The one writer of the row shown: its buttons, the field and its focus.
    function showRow(name) {
      row = name;
      const {keys, blocks, field} = ROWS[name];
      const buttons = touch && Boolean(keys || blocks);
      const withField = touch && Boolean(field);
      if (keyRow.dataset.row === (buttons ? name : '') && typing.hidden === !withField) return;
      if (buttons && keyRow.dataset.row !== name) buildRow(ROWS[name]);
      keyRow.dataset.row = buttons ? name : '';
      keyRow.hidden = !buttons;
      typing.hidden = !withField;
      if (withField) {
        typingField.focus({preventScroll: true});
      } else if (document.activeElement === typingField) {
        typingField.blur();
      }
      layout.queueFit();  // the screen gets the room the row leaves
    }

    // The device's keyboard: what it writes into the field becomes keys, a character each, and
    // what it deletes a Backspace each; the field is emptied between words. While a dead key
    // composes a character, only the character it gives counts.
    let fieldSeen = [];  // the field's characters as last turned into keys
    let deadKey = false;
    function typeFieldChange() {
      const now = Array.from(typingField.value);
      let same = 0;
      while (same < now.length && same < fieldSeen.length && now[same] === fieldSeen[same]) ++same;
      for (let i = same; i < fieldSeen.length; ++i) typeBrowserKey('Backspace', 'Backspace', 0);
      for (const ch of now.slice(same)) typeBrowserKey(ch === '\n' ? 'Enter' : ch, '', 0);
      fieldSeen = now;
    }
    function emptyField() {
      typingField.value = '';
      fieldSeen = [];
    }
    typingField.addEventListener('keydown', (event) => {
      if (event.key === 'Dead') deadKey = true;
    });
    typingField.addEventListener('input', (event) => {
      if (deadKey && event.isComposing) return;
      typeFieldChange();
      if (!event.isComposing) emptyField();
    });
    typingField.addEventListener('compositionend', () => {
      deadKey = false;
      typeFieldChange();
      emptyField();
    });
    // Kept focused while the row is shown, so that the device's keyboard stays.
    typingField.addEventListener('blur', () => setTimeout(() => {
      if (ROWS[row].field && document.hasFocus()) typingField.focus({preventScroll: true});
    }));

    // A tap on the screen is the space bar; with the device's keyboard, it brings that back.
    const canvas = document.getElementById('screen');
    canvas.addEventListener('pointerdown', (event) => event.preventDefault());
    canvas.addEventListener('click', () => {
      tones.startAudio();
      if (ROWS[row].field) {
        if (touch) typingField.focus({preventScroll: true});
        return;
      }
      typeBrowserKey(' ', 'Space', 0);
    });

    showRow('menu');  // the session starts with the menu
    return {
      // The oldest key, or -1.
      take: () => (waitingKeys.length ? waitingKeys.shift() : -1),
      // The oldest key, once there is one; with a timeout of 0 ms or more, -1 once that time
      // has passed first. Only a wait with a timeout sets a timer.
      next(timeoutMs) {
        if (waitingKeys.length) return Promise.resolve(waitingKeys.shift());
        return new Promise((resolve) => {
          let timer = null;
          waiter = (code) => {
            if (timer !== null) clearTimeout(timer);
            resolve(code);
          };
          if (timeoutMs >= 0) {
            timer = setTimeout(() => {
              waiter = null;
              session.running();
              resolve(-1);
            }, timeoutMs);
          }
          session.waiting();
        });
      },
      showRow,
      // The module has loaded: the keys typed meanwhile are the first session's.
      adoptEarlyKeys() {
        for (const [key, code, bits] of early.splice(0)) {
          const mapped = mapKey(key, code, bits);
          if (mapped >= 0) waitingKeys.push(mapped % TAKEN_FROM_BROWSER);
        }
      },
      // A new session starts with no keys of the last one.
      clear() {
        waitingKeys.length = 0;
      },
    };
  })();

  // --- The images: each program runs in an instance of the module of its own, as each program
  // on the PC has a process of its own, while the instance of the session or of the program's
  // caller waits for it to end. The screen passes from one to the next as the page keeps it. ---
  const images = (function () {
    let keptScreen = null;  // the module's screen model, as bytes

    // How an image ends: thrown out of its instance, past the frames it leaves behind.
    class Leaving {
      constructor(replacedBy, status) {
        this.replacedBy = replacedBy;
        this.status = status;
      }
    }

    return {
      keepScreen(bytes) {
        keptScreen = bytes;
      },
      keptScreen: () => keptScreen,
      // Resolves to how the image ended: {replacedBy (the program's index, or -1), status}.
      async run(program, depth) {
        const instance = await newInstance();
        instance.schulPage = page;
        try {
          await instance.ccall('schul_run_image', null, ['number', 'number'], [program, depth],
              {async: true});
        } catch (end) {
          if (end instanceof Leaving) return end;
          session.fail(end);
          throw end;
        }
        throw new Error('an image ended without leaving');
      },
      leave(replacedBy, status) {
        throw new Leaving(replacedBy, status);
      },
    };
  })();

  // --- What the module calls (console/web/web_platform.cpp). ---
  const page = {
    show: screen.show,
    takeKey: keys.take,
    nextKey: keys.next,
    tonesWaiting: tones.waiting,
    toneStarted: tones.started,
    tonesFinished: tones.finished,
    queueTone: tones.queue,
    showKeyRow: keys.showRow,
    keepScreen: images.keepScreen,
    keptScreen: images.keptScreen,
    runImage: images.run,
    leaveImage: images.leave,
  };

  // A trap in a program resumed after a wait comes out of the instance's wake-up, not out of
  // its call: the browser reports it as a promise nobody handled.
  window.addEventListener('unhandledrejection', (event) => {
    if (event.reason instanceof WebAssembly.RuntimeError) session.fail(event.reason);
  });

  document.getElementById('restart').addEventListener('click', () => {
    tones.startAudio();
    keys.clear();
    session.run();
  });

  window.schulprog = {
    screenText: screen.text,
    screenCells: screen.cells,
    state: session.state,
    whenIdle: session.whenIdle,
    tones: tones.log,
  };

  // The service worker keeps the page's files for visits without a network, once the first
  // screen is there. There is none for a page opened from a file, nor one from another machine
  // over plain http (browsers allow it only on https and for the machine itself).
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('the page is not kept for visits without a network:', error);
    });
  }

  // The screen is fitted in the first frame (keys.showRow queued that), so that the module's
  // code, fetched since the head of the page, starts compiling before it.
  loading.then((instance) => {
    adoptModule(instance);
    instance.schulPage = page;
    keys.adoptEarlyKeys();
    session.run();
    session.whenIdle().then(() => {
      tones.showSetting();
      keepForOffline();
    });
  }, async (file) => {
    // Opened as a file, the page keeps the message that says how to serve it; from a server it
    // says which file could not be loaded and why.
    const message = document.getElementById('message');
    if (location.protocol !== 'file:') message.textContent = await loadFailure(file);
    message.hidden = false;
    document.getElementById('controls').hidden = true;
    document.getElementById('turn-hint').hidden = true;
    session.failed();
  });

  // Why `file` could not be loaded, asked of the server once more: not there, refused, or there
  // but not a file the page can run.
  async function loadFailure(file) {
    const failed = 'Die Schulprogramme konnten nicht geladen werden: ';
    let response;
    try {
      response = await fetch(file, {cache: 'no-store'});
    } catch (error) {
      return `${failed}Die Datei ${file} kam nicht vom Webserver an (keine Verbindung).`;
    }
    if (response.status === 404 || response.status === 410) {
      return `${failed}Die Datei ${file} fehlt auf dem Webserver (Antwort ${response.status}).`;
    }
    if (!response.ok) {
      return `${failed}Der Webserver gibt die Datei ${file} nicht heraus ` +
          `(Antwort ${response.status}).`;
    }
    return `${failed}Die Datei ${file} ist beschädigt oder unvollständig. Bitte alle Dateien der ` +
        'Seite noch einmal zusammen auf den Webserver kopieren.';
  }
})();
