// The page end to end in headless chromium: the start screen against the golden fixture, the
// road of one visit to the puzzle typed as key events, a few sparks of Funkenhatz, the on-screen
// F10, the keys the page keeps from the browser, the tones scheduled, and a missing module's
// report.
import assert from 'node:assert/strict';
import {mkdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {buildDir, launchBrowser, openSuite, serve, sourceDir, whenIdle} from './browser.mjs';

const artefacts = join(buildDir, 'test-artefacts');
const KEY_PAUSE_MS = 20;

// A golden screen fixture: 25 text rows, "--", the legend of attributes, 25 rows of attribute
// letters ('.' is 07). Gives 25 rows of 80 cells {ch, fg, bg}.
function fixtureCells(name) {
  const lines = readFileSync(join(sourceDir, 'tests/fixtures', name), 'utf8').split('\n');
  assert.equal(lines[25], '--', `${name}: no "--" after 25 rows`);
  const legend = {'.': 0x07};
  for (const entry of lines[26].replace('attributes:', '').trim().split(/\s+/).filter(Boolean)) {
    const [letter, value] = entry.split('=');
    legend[letter] = parseInt(value, 16);
  }
  return lines.slice(0, 25).map((text, row) => {
    const chars = Array.from(text.padEnd(80, ' '));
    const attributes = lines[27 + row];
    return chars.map((ch, col) => {
      const a = legend[attributes[col]];
      return {ch, fg: a & 0x0f, bg: (a >> 4) & 0x07};
    });
  });
}

// Differences between two screens of cells, as "row R col C: got ... want ..." lines.
function cellDifferences(got, want) {
  const out = [];
  for (let r = 0; r < 25; ++r) {
    for (let c = 0; c < 80; ++c) {
      const g = got[r][c];
      const w = want[r][c];
      if (g.ch !== w.ch || g.fg !== w.fg || g.bg !== w.bg) {
        out.push(`row ${r + 1} col ${c + 1}: got ${JSON.stringify(g)} want ${JSON.stringify(w)}`);
      }
    }
  }
  return out;
}

const screenText = (page) => page.evaluate(() => window.schulprog.screenText());
const screenCells = (page) => page.evaluate(() => window.schulprog.screenCells());
const state = (page) => page.evaluate(() => window.schulprog.state());
const toneCount = (page) => page.evaluate(() => window.schulprog.tones().length);

async function press(page, ...keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await new Promise((resolve) => setTimeout(resolve, KEY_PAUSE_MS));
  }
  await whenIdle(page);
}

async function expectStartScreen(page, when) {
  const differences = cellDifferences(await screenCells(page), fixtureCells('menu_start.txt'));
  assert.deepEqual(differences.slice(0, 10), [], `${when}: the start screen differs`);
}

// The puzzle's board as the page shows it: values by position 1..16 (1..15 the tiles 11..25,
// 16 the gap), read from the label of each 5 x 6 cell.
function boardOf(rows) {
  const board = [];
  for (let index = 0; index < 16; ++index) {
    const labelRow = 5 * Math.floor(index / 4) + 3;
    const labelCol = 6 * (index % 4) + 33;
    const label = rows[labelRow - 1].slice(labelCol - 1, labelCol + 1);
    if (label === '  ') board.push(16);
    else if (/^\d\d$/.test(label)) board.push(Number(label) - 10);
    else return null;
  }
  return board;
}

function neighbourOfGap(board) {
  const gap = board.indexOf(16);
  const row = Math.floor(gap / 4);
  const col = gap % 4;
  const neighbours = [[row - 1, col], [row + 1, col], [row, col - 1], [row, col + 1]]
      .filter(([r, c]) => r >= 0 && r < 4 && c >= 0 && c < 4);
  const [r, c] = neighbours[0];
  return 4 * r + c;
}

// Funkenhatz's field on the page: where the cursor (a block, or the spark inside it) and the
// spark stand, as {row, col} of the field (rows 6..21, columns 3..78 of the screen).
function sparkField(cells) {
  const view = {cursor: null, spark: null};
  for (let row = 1; row <= 16; ++row) {
    for (let col = 1; col <= 76; ++col) {
      const {ch, fg, bg} = cells[row + 4][col + 1];
      if ((ch === '█' && fg === 7 && bg === 0) || (ch === '*' && fg === 0 && bg === 7)) view.cursor = {row, col};
      if ((ch === '*' && fg === 14 && bg === 0) || (ch === '*' && fg === 0 && bg === 7)) view.spark = {row, col};
    }
  }
  return view;
}

// "Funke  3 von 15" on row 4: the number of the spark alight.
const sparkNumber = (text) => Number(text[3].slice(69, 71));

describe('the suite in a browser', () => {
  let server;
  let browser;
  before(async () => {
    mkdirSync(artefacts, {recursive: true});
    server = await serve();
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    server?.close();
  });

  test('the start screen is the golden one, cell for cell and colour for colour', async () => {
    const page = await openSuite(browser, server.url);
    assert.equal(await state(page), 'waiting');
    await expectStartScreen(page, 'on opening');
    const text = await screenText(page);
    assert.equal(text.length, 25);
    assert.ok(text.every((row) => row.length === 80), 'every row has 80 characters');
    const spoken = await page.$eval('#screen-text', (e) => [e.textContent, e.getAttribute('aria-live')]);
    assert.equal(spoken[1], 'polite');
    assert.equal(spoken[0], text.map((row) => row.trimEnd()).join('\n'));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the canvas draws blank cells in their background and box lines through every cell', async () => {
    const page = await openSuite(browser, server.url);
    const drawn = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const width = canvas.width;
      const w = width / 80;
      const h = canvas.height / 25;
      const pixels = canvas.getContext('2d').getImageData(0, 0, width, canvas.height).data;
      const rgb = (x, y) => {
        const i = 4 * (y * width + x);
        return '#' + [0, 1, 2].map((k) => pixels[i + k].toString(16).padStart(2, '0')).join('');
      };
      const cells = window.schulprog.screenCells();
      const blanks = [];
      cells.forEach((row, r) => row.forEach((cell, c) => {
        if (cell.ch === ' ') blanks.push([r, c, cell.bg, rgb(c * w + Math.floor(w / 2), r * h + Math.floor(h / 2))]);
      }));
      // Each pixel column across a run of single or double lines: the pixel rows of the cell
      // row in the foreground colour.
      const runs = [];
      cells.forEach((row, r) => {
        const text = row.map((cell) => cell.ch).join('');
        for (const match of text.matchAll(/═+|─+/g)) {
          const columns = [];
          for (let x = match.index * w; x < (match.index + match[0].length) * w; ++x) {
            const lit = [];
            for (let y = r * h; y < (r + 1) * h; ++y) if (rgb(x, y) === '#aaaaaa') lit.push(y - r * h);
            columns.push(lit.join(','));
          }
          runs.push({row: r + 1, col: match.index + 1, lines: match[0][0] === '═' ? 2 : 1, columns});
        }
      });
      return {blanks, runs, w, h};
    });
    assert.ok(Number.isInteger(drawn.w) && Number.isInteger(drawn.h), 'whole device pixels per cell');
    const vga = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa'];
    const wrong = drawn.blanks.filter(([, , bg, pixel]) => pixel !== vga[bg]);
    assert.deepEqual(wrong.slice(0, 5), [], 'blank cells show their background');
    assert.equal(drawn.runs.length, 13, 'the frames have 7 runs of double lines and 6 of single');
    const bands = (column) => column.split(',').map(Number)
        .filter((y, i, ys) => i === 0 || y !== ys[i - 1] + 1).length;
    for (const run of drawn.runs) {
      const first = run.columns[0];
      assert.equal(first === '' ? 0 : bands(first), run.lines, `row ${run.row} col ${run.col}: lines`);
      const gaps = run.columns.filter((column) => column !== first);
      assert.equal(gaps.length, 0, `row ${run.row} col ${run.col}: the lines run on through every column`);
    }
    await page.close();
  });

  test('the screen fits the window in whole pixels per cell, its shape kept', async () => {
    const page = await openSuite(browser, server.url, {width: 1280, height: 800});
    const geometry = () => page.$eval('#screen', (canvas) => {
      const box = canvas.getBoundingClientRect();
      return {w: canvas.width / 80, h: canvas.height / 25, left: box.left, top: box.top,
        right: box.right, bottom: box.bottom, windowW: innerWidth, windowH: innerHeight};
    });
    for (const viewport of [null, {width: 480, height: 800}, {width: 1600, height: 500}]) {
      if (viewport) {
        await page.setViewport(viewport);
        await page.waitForFunction(() => new Promise((resolve) => requestAnimationFrame(() => resolve(true))));
        await whenIdle(page);
      }
      const g = await geometry();
      const where = JSON.stringify(viewport || 'first');
      assert.ok(Number.isInteger(g.w) && Number.isInteger(g.h), `${where}: whole pixels per cell`);
      assert.ok(Math.abs(g.w / g.h - 9 / 16) < 0.06, `${where}: cells of ${g.w} x ${g.h}`);
      assert.ok(g.left >= 0 && g.top >= 0 && g.right <= g.windowW && g.bottom <= g.windowH,
          `${where}: the screen lies inside the window`);
      assert.ok(g.right - g.left > g.windowW * 0.8 || g.bottom - g.top > g.windowH * 0.6,
          `${where}: the screen fills the window's width or most of its height`);
    }
    await expectStartScreen(page, 'after resizing');
    await page.close();
  });

  test('one visit to the puzzle and back, typed as key events', async () => {
    const page = await openSuite(browser, server.url);
    await press(page, '4');
    let text = await screenText(page);
    assert.match(text.join('\n'), /ZAHLENRUCKEL/);
    assert.match(text.join('\n'), /auf Tastendruck kann's losgehen!/);
    assert.equal(await toneCount(page), 1, 'the title screen beeps once');

    await press(page, 'x');
    text = await screenText(page);
    assert.match(text[1], /Zug Nr {2}0 /);
    assert.match(text[22], /welche Nummer in die Lücke \?/);
    const board = boardOf(text);
    assert.ok(board, `a board of 16 cells:\n${text.join('\n')}`);
    await page.screenshot({path: join(artefacts, 'puzzle-board.png')});

    const tile = neighbourOfGap(board);
    const label = String(board[tile] + 10);
    await press(page, label[0], label[1]);
    text = await screenText(page);
    assert.match(text[1], /Zug Nr {2}1 /, `after typing ${label}`);
    const moved = boardOf(text);
    assert.equal(moved[board.indexOf(16)], board[tile], `tile ${label} is in the gap`);
    assert.equal(moved[tile], 16, 'the gap is where the tile was');

    await press(page, 'F10');
    await expectStartScreen(page, 'the second menu');
    const tonesBefore = await toneCount(page);
    await press(page, 'F10');
    assert.ok((await screenText(page)).every((row) => row.trim() === ''), 'a blank screen');
    assert.equal(await state(page), 'waiting', 'the first menu waits after its child');
    assert.equal(await toneCount(page) - tonesBefore, 1, 'one beep on return');

    await press(page, 'F10');
    assert.equal(await state(page), 'ended');
    assert.ok((await screenText(page)).every((row) => row.trim() === ''), 'the screen left blank');
    assert.equal(await page.$eval('#restart', (b) => b.hidden), false, '"Neu starten" is shown');
    assert.equal(await page.$eval('#restart', (b) => b.textContent), 'Neu starten');
    await page.screenshot({path: join(artefacts, 'ended.png')});
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('the on-screen F10 ends the menu, and "Neu starten" starts it again', async () => {
    const page = await openSuite(browser, server.url);
    await page.click('#f10');
    await whenIdle(page);
    assert.equal(await state(page), 'ended');
    assert.ok((await screenText(page)).every((row) => row.trim() === ''));
    await page.click('#restart');
    await whenIdle(page);
    assert.equal(await state(page), 'waiting');
    await expectStartScreen(page, 'after "Neu starten"');
    assert.equal(await page.$eval('#restart', (b) => b.hidden), true);
    await page.close();
  });

  test('on a touch screen the page has the digits, and a tap types one', async () => {
    const desk = await openSuite(browser, server.url);
    assert.equal(await desk.$eval('#digits', (d) => d.hidden), true, 'no digits without touch');
    await desk.close();
    const page = await openSuite(browser, server.url,
        {width: 800, height: 1200, hasTouch: true, isMobile: true});
    const digits = await page.$$eval('#digits button', (buttons) => buttons.map((b) => b.textContent));
    assert.deepEqual(digits, ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9']);
    const [four] = await page.$$('#digits button:nth-child(5)');
    await four.tap();
    await whenIdle(page);
    assert.match((await screenText(page)).join('\n'), /ZAHLENRUCKEL/);
    await page.tap('#f10');  // starts the game like any key
    await whenIdle(page);
    assert.match((await screenText(page))[1], /Zug Nr {2}0 /);
    await page.screenshot({path: join(artefacts, 'touch-board.png')});
    await page.close();
  });

  test('keys the suite reads are kept from the browser; F11, F12 and Ctrl keys are not', async () => {
    const page = await openSuite(browser, server.url);
    await page.evaluate(() => {
      window.keptFromBrowser = [];
      window.addEventListener('keydown', (e) => window.keptFromBrowser.push([e.key, e.defaultPrevented]));
    });
    await press(page, 'F10', 'F11', 'F12');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyW');
    await page.keyboard.up('Control');
    const kept = await page.evaluate(() => window.keptFromBrowser);
    assert.deepEqual(kept, [['F10', true], ['F11', false], ['F12', false], ['Control', false],
      ['w', false]]);
    await page.close();
  });

  test('tones are square waves of 799.7 Hz, 0.247 s long, queued without a gap', async () => {
    const page = await openSuite(browser, server.url);
    await page.keyboard.press('x');
    await page.keyboard.press('y');
    await page.keyboard.press('z');
    await whenIdle(page);
    const tones = await page.evaluate(() => window.schulprog.tones().map((t) => {
      let changes = 0;
      for (let i = 1; i < t.samples.length; ++i) {
        if ((t.samples[i] >= 0) !== (t.samples[i - 1] >= 0)) ++changes;
      }
      return {atMs: t.atMs, audioStart: t.audioStart, seconds: t.seconds,
        hz: changes / 2 / t.seconds};
    }));
    assert.equal(tones.length, 3, 'three wrong keys, three beeps');
    const length = 144 * 2048 / 1193180;
    for (const [i, tone] of tones.entries()) {
      assert.ok(Math.abs(tone.seconds - length) < 1e-4, `tone ${i} lasts ${tone.seconds} s`);
      assert.ok(Math.abs(tone.hz - 1193180 / 1492) < 8, `tone ${i} has ${tone.hz} Hz`);
      if (i === 0) continue;
      const before = tones[i - 1];
      assert.ok(Math.abs(tone.atMs - (before.atMs + before.seconds * 1000)) < 0.01,
          `tone ${i} starts when tone ${i - 1} ends`);
      assert.notEqual(tone.audioStart, null, 'the audio context started on the first key');
      assert.ok(Math.abs(tone.audioStart - (before.audioStart + before.seconds)) < 1e-6,
          `tone ${i} is scheduled right after tone ${i - 1}`);
    }
    await page.close();
  });

  test('a page whose module cannot be loaded says so instead of a blank screen', async () => {
    const broken = await serve(buildDir, {missing: ['schulprog.wasm']});
    try {
      const page = await browser.newPage();
      await page.goto(broken.url);
      await page.waitForFunction(() => window.schulprog && window.schulprog.state() === 'failed');
      const message = await page.$eval('#message', (m) => [m.hidden, m.textContent]);
      assert.equal(message[0], false);
      assert.match(message[1], /konnten nicht geladen werden/);
      await page.close();
    } finally {
      broken.close();
    }
  });

  test('at most 32 tones wait: the program waits to queue the next one until one has started', async () => {
    const page = await openSuite(browser, server.url);
    for (let i = 0; i < 40; ++i) await page.keyboard.press('x');
    await page.waitForFunction(() => window.schulprog.tones().length === 40, {timeout: 20000});
    const tones = await page.evaluate(() => window.schulprog.tones().map((t) => [t.queuedAtMs, t.atMs]));
    // Right after each tone was queued: the tones, it included, that had not started yet.
    const mostWaiting = Math.max(...tones.map(([queuedAt], i) =>
      tones.slice(0, i + 1).filter(([, start]) => start > queuedAt).length));
    assert.equal(mostWaiting, 32, 'the most tones waiting at once');
    await page.close();
  });

  test('Funkenhatz: the title, sparks caught by every cursor key, and F10 back to the menu', async () => {
    const page = await openSuite(browser, server.url);
    await press(page, '3');
    const title = cellDifferences(await screenCells(page), fixtureCells('funkenhatz_title.txt'));
    assert.deepEqual(title.slice(0, 10), [], 'the title screen differs');
    await press(page, '1');
    for (const [number, catchKey] of [[1, 'Enter'], [2, 'Space'], [3, 'Enter']]) {
      const text = await screenText(page);
      assert.equal(sparkNumber(text), number, text.join('\n'));
      const {spark} = sparkField(await screenCells(page));
      assert.ok(spark, `spark ${number} is lit:\n${text.join('\n')}`);
      // To the corners by the jumps, then along the row and the column to the spark.
      await press(page, 'Home', 'PageUp');
      assert.deepEqual(sparkField(await screenCells(page)).cursor, {row: 1, col: 1}, 'Pos1, Bild auf');
      await press(page, 'End', 'PageDown');
      assert.deepEqual(sparkField(await screenCells(page)).cursor, {row: 16, col: 76}, 'Ende, Bild ab');
      await press(page, ...Array(76 - spark.col).fill('ArrowLeft'), ...Array(16 - spark.row).fill('ArrowUp'));
      assert.deepEqual(sparkField(await screenCells(page)).cursor, spark, 'the arrows');
      await press(page, 'ArrowRight', 'ArrowLeft', 'ArrowDown', 'ArrowUp');
      await press(page, catchKey);
      assert.equal(sparkNumber(await screenText(page)), number + 1, `spark ${number} caught`);
    }
    assert.equal(await toneCount(page), 0, 'no key beeped');
    await page.screenshot({path: join(artefacts, 'funkenhatz-field.png')});
    await press(page, 'F10');
    await expectStartScreen(page, 'back from Funkenhatz');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('Funkenhatz: a spark of the second level goes out while the page waits for no key', async () => {
    const page = await openSuite(browser, server.url);
    await press(page, '3', '2');
    assert.equal(sparkNumber(await screenText(page)), 1);
    const lit = Date.now();
    await page.waitForFunction(() => window.schulprog.screenText()[3].slice(69, 71) === ' 2',
        {timeout: 30000});
    const glow = Date.now() - lit;
    assert.ok(glow >= 4000, `the spark glowed ${glow} ms`);
    assert.equal(await state(page), 'waiting');
    assert.equal(await toneCount(page), 0);
    await page.close();
  });

  for (const {key, module} of [{key: 'h', module: 'hilfen.tbc'}, {key: '1', module: 'tippfix.tbc'}]) {
    test(`a missing module (${module}) gives the error report and ends the menu`, async () => {
      const page = await openSuite(browser, server.url);
      await press(page, key);
      assert.equal(await state(page), 'ended');
      const text = await screenText(page);
      const row = text.findIndex((line) => line.startsWith('Error 53  at pgm-ctr: '));
      assert.equal(row, 23, `the report on row 24:\n${text.join('\n')}`);
      assert.match(text[row], /^Error 53 {2}at pgm-ctr: \d+ +$/);
      const cells = (await screenCells(page))[row];
      assert.ok(cells.slice(0, 8).every((c) => c.fg === 7 && c.bg === 0), 'the report is 7 on 0');
      assert.equal(await page.$eval('#restart', (b) => b.hidden), false);
      await page.close();
    });
  }
});
