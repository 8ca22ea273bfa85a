// The page around the suite's module (schulprog.js): the 80 x 25 terminal (xterm.js, drawn on a
// canvas so that box and block characters fill their cells), the keyboard and the on-screen
// keys, the beep through Web Audio, and the screen as text for screen readers and tests.
//
// window.schulprog, for scripts and tests:
//   screenText()   the 25 rows shown, each a string of 80 characters
//   screenCells()  the 25 rows shown, each 80 cells {ch, fg, bg}: the character, the foreground
//                  0..15 and the background 0..7 of the PC palette
//   state()        "loading", "running", "waiting" (for a key) or "ended"
//   whenIdle()     a promise, resolved once the program waits for a key or has ended and the
//                  terminal shows everything it was given
//   tones()        the tones queued so far (the last 64): {atMs, audioStart, seconds, rate,
//                  samples}
'use strict';

(function () {
  const ROWS = 25;
  const COLS = 80;
  // The VGA text palette, PC colour order; colour 6 is brown.
  const VGA = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
  // PC colour of each of the 16 ANSI colours.
  const PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15];
  const hex = (rgb) => '#' + rgb.toString(16).padStart(6, '0');
  const KEY_F10 = 256 + 68;
  const TAKEN_FROM_BROWSER = 65536;
  const TONE_LOG_LENGTH = 64;

  let module = null;
  let state = 'loading';
  let idleWaiters = [];

  // --- The terminal.
  const ansi = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white'];
  const theme = {foreground: hex(VGA[7]), background: hex(VGA[0]), cursor: hex(VGA[7])};
  ansi.forEach((name, i) => {
    theme[name] = hex(VGA[PC_OF_ANSI[i]]);
    theme['bright' + name[0].toUpperCase() + name.slice(1)] = hex(VGA[PC_OF_ANSI[i + 8]]);
  });
  const term = new Terminal({
    cols: COLS, rows: ROWS, scrollback: 0, fontSize: 16, lineHeight: 1, letterSpacing: 0,
    fontFamily: '"DejaVu Sans Mono", Consolas, Menlo, "Liberation Mono", "Courier New", monospace',
    theme, disableStdin: true, cursorBlink: false, cursorStyle: 'underline', customGlyphs: true,
    drawBoldTextInBrightColors: false, minimumContrastRatio: 1, allowTransparency: false,
  });
  term.open(document.getElementById('terminal'));
  term.loadAddon(new CanvasAddon.CanvasAddon());

  // Scales the screen to the window, its 80 x 25 cells keeping their shape.
  function fit() {
    const screen = document.querySelector('#terminal .xterm-screen');
    const controls = document.getElementById('controls');
    if (!screen) return;
    for (let pass = 0; pass < 2; ++pass) {
      const shown = screen.getBoundingClientRect();
      const width = window.innerWidth - 8;
      const height = window.innerHeight - controls.getBoundingClientRect().height - 8;
      if (shown.width === 0 || shown.height === 0) return;
      const scale = Math.min(width / shown.width, height / shown.height);
      const size = Math.max(6, Math.floor(term.options.fontSize * scale * 4) / 4);
      if (size === term.options.fontSize) return;
      term.options.fontSize = size;
    }
  }
  let fitQueued = false;
  window.addEventListener('resize', () => {
    if (fitQueued) return;
    fitQueued = true;
    requestAnimationFrame(() => { fitQueued = false; fit(); });
  });

  // --- The screen as text.
  let writesPending = 0;
  const screenTextElement = document.getElementById('screen-text');

  function shownLine(row) {
    const buffer = term.buffer.active;
    return buffer.getLine(buffer.viewportY + row);
  }

  function screenText() {
    const rows = [];
    for (let row = 0; row < ROWS; ++row) {
      const line = shownLine(row);
      rows.push((line ? line.translateToString(false) : '').padEnd(COLS).slice(0, COLS));
    }
    return rows;
  }

  function pcColour(isDefault, isPalette, isRgb, value, fallback) {
    if (isDefault) return fallback;
    if (isPalette) return value < 16 ? PC_OF_ANSI[value] : -1;
    if (isRgb) return VGA.indexOf(value);
    return -1;
  }

  function screenCells() {
    const rows = [];
    for (let row = 0; row < ROWS; ++row) {
      const line = shownLine(row);
      const cells = [];
      for (let col = 0; col < COLS; ++col) {
        const cell = line && line.getCell(col);
        if (!cell) {
          cells.push({ch: ' ', fg: 7, bg: 0});
          continue;
        }
        cells.push({
          ch: cell.getChars() || ' ',
          fg: pcColour(cell.isFgDefault(), cell.isFgPalette(), cell.isFgRGB(), cell.getFgColor(), 7),
          bg: pcColour(cell.isBgDefault(), cell.isBgPalette(), cell.isBgRGB(), cell.getBgColor(), 0),
        });
      }
      rows.push(cells);
    }
    return rows;
  }

  function isIdle() {
    return writesPending === 0 && (state === 'waiting' || state === 'ended');
  }

  function settle() {
    if (writesPending !== 0) return;
    const text = screenText().map((row) => row.trimEnd()).join('\n');
    if (screenTextElement.textContent !== text) screenTextElement.textContent = text;
    if (!isIdle()) return;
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
  const touch = window.matchMedia('(pointer: coarse)').matches || 'ontouchstart' in window;
  digits.hidden = !touch;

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
    const now = performance.now();
    const start = Math.max(now, tonesEndMs);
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
    toneLog.push({atMs: start, audioStart, seconds, rate, samples});
    if (toneLog.length > TONE_LOG_LENGTH) toneLog.shift();
  }

  function afterMs(ms) {
    return new Promise((resolve) => setTimeout(resolve, Math.max(0, ms)));
  }

  const page = {
    show(bytes) {
      ++writesPending;
      term.write(bytes, () => {
        --writesPending;
        settle();
      });
    },
    takeKey() {
      return keys.length ? keys.shift() : -1;
    },
    nextKey() {
      if (keys.length) return Promise.resolve(keys.shift());
      return new Promise((resolve) => {
        keyWaiter = resolve;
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
    await module.ccall('schul_run_session', 'number', [], [], {async: true});
    setState('ended');
    restart.hidden = false;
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
  createSchulprog({schulPage: page}).then((instance) => {
    module = instance;
    runSession();
  });
})();
