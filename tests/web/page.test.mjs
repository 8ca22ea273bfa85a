// The page end to end in headless chromium: the start screen against the golden fixture, the
// road of one visit to the puzzle typed as key events, a few sparks of Funkenhatz, the on-screen
// keys of each program on touch screens and the layout of a phone, the keys the page keeps from
// the browser and those typed while it loads, the tones scheduled and the sound switch, the
// reports of a page that cannot load, and the other shipped modules: the help and a drill of
// Fingerrennen (Lichterlesen has tests of its own, lichterlesen.test.mjs).
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';
import {after, before, describe, test} from 'node:test';

import {artefacts, buildDir, cellDifferences, expectStartScreen, fixtureCells, keyEchoDir,
  launchBrowser, openSuite, press, screenCells, screenText, serve, state, whenIdle} from './browser.mjs';

const toneCount = (page) => page.evaluate(() => window.schulprog.tones().length);

// A touch screen of a tablet held sideways.
const touchTablet = {width: 1024, height: 768, hasTouch: true, isMobile: true};
const MENU_ROW = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'h', 'Leertaste', 'Eingabe'];

// The labels of the on-screen keys shown, F10 last.
const rowLabels = (page) => page.$$eval('#keys:not([hidden]) button, #f10:not([hidden])',
    (buttons) => buttons.map((b) => b.textContent));

async function tapKey(page, label) {
  const buttons = await page.$$('#keys button, #f10');
  for (const button of buttons) {
    if (await button.evaluate((b) => b.textContent) === label) {
      await button.tap();
      await whenIdle(page);
      return;
    }
  }
  assert.fail(`no on-screen key ${label}`);
}

// What the key-echo module's program shows: the bytes of each key it got, a row each.
async function echoed(page) {
  const text = await screenText(page);
  assert.equal(text[0].trim(), 'Tasten:', `the key-echo program:\n${text.join('\n')}`);
  const rows = text.slice(1).map((row) => row.trim());
  return rows.slice(0, rows.indexOf(''));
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
  let echoServer;  // the page with the key-echo module's programs
  let browser;
  before(async () => {
    mkdirSync(artefacts, {recursive: true});
    server = await serve();
    echoServer = await serve(keyEchoDir);
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    server?.close();
    echoServer?.close();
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
    const drawn = await page.evaluate((vga) => {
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
      // The middle of each letter's ink across its cell, as a share of the cell's width.
      const centres = [];
      cells.forEach((row, r) => row.forEach((cell, c) => {
        if (!/[A-Za-z0-9äöüÄÖÜß]/.test(cell.ch)) return;
        const inked = [];
        for (let x = c * w; x < (c + 1) * w; ++x) {
          for (let y = r * h; y < (r + 1) * h; ++y) {
            if (rgb(x, y) !== vga[cell.bg]) {
              inked.push(x - c * w + 0.5);
              break;
            }
          }
        }
        const centre = inked.length ? (inked[0] + inked[inked.length - 1]) / 2 / w : null;
        centres.push({row: r + 1, col: c + 1, ch: cell.ch, centre});
      }));
      return {blanks, runs, centres, w, h};
    }, ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa']);
    assert.ok(Number.isInteger(drawn.w) && Number.isInteger(drawn.h), 'whole device pixels per cell');
    const vga = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa'];
    const wrong = drawn.blanks.filter(([, , bg, pixel]) => pixel !== vga[bg]);
    assert.deepEqual(wrong.slice(0, 5), [], 'blank cells show their background');
    assert.equal(drawn.runs.length, 13, 'the frames have 7 runs of double lines and 6 of single');
    const offCentre = drawn.centres.filter((c) => c.centre === null || Math.abs(c.centre - 0.5) > 0.2);
    assert.ok(drawn.centres.length > 150, 'the start screen has its letters');
    assert.deepEqual(offCentre.slice(0, 5), [], 'each letter is drawn in the middle of its cell');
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

  test('a program\'s fault ends the session with the screen it left, and "Neu starten" starts the menu again', async () => {
    const page = await openSuite(browser, echoServer.url);
    await press(page, '1');  // a training program's name: the key-echo program, a child
    await press(page, 'a');
    const left = await screenText(page);
    await press(page, '~');
    assert.equal(await state(page), 'ended');
    assert.deepEqual(await screenText(page), left);
    assert.equal(await page.$eval('#restart', (b) => b.hidden), false, '"Neu starten" is shown');
    await page.click('#restart');
    await whenIdle(page);
    assert.equal(await state(page), 'waiting');
    await expectStartScreen(page, 'after "Neu starten"');
    await press(page, '1', 'b');
    assert.match((await screenText(page)).join('\n'), /62/, 'the key-echo program runs again');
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

  test('on a touch screen the menu and the puzzle have the menu\'s keys, and a tap on the screen is the space bar', async () => {
    const desk = await openSuite(browser, server.url);
    assert.deepEqual(await desk.$eval('#controls', (c) => [c.querySelector('#keys').hidden,
      c.querySelector('#typing').hidden, c.querySelector('#f10').hidden]), [true, true, false],
    'without touch only F10');
    await desk.close();
    const page = await openSuite(browser, server.url, touchTablet);
    assert.deepEqual(await rowLabels(page), [...MENU_ROW, 'F10'], 'the menu');
    await page.tap('#keys button:nth-child(5)');  // 4
    await whenIdle(page);
    assert.match((await screenText(page)).join('\n'), /auf Tastendruck kann's losgehen!/);
    assert.deepEqual(await rowLabels(page), [...MENU_ROW, 'F10'], 'the puzzle');
    await page.tap('#screen');
    await whenIdle(page);
    assert.match((await screenText(page))[1], /Zug Nr {2}0 /, 'the tap started the game');
    await page.screenshot({path: join(artefacts, 'touch-board.png')});
    await page.close();
  });

  // Held upright the screen is at the top and a hint says to turn the device; held sideways
  // there is no hint. The keys lie below the screen, inside the window, either way.
  for (const {viewport, name, hint} of [
    {viewport: {width: 390, height: 844}, name: 'phone-upright', hint: true},
    {viewport: {width: 844, height: 390}, name: 'phone-sideways', hint: false},
  ]) {
    test(`a phone of ${viewport.width} x ${viewport.height}: the screen, ${hint ? 'the hint' : 'no hint'} and the keys`, async () => {
      const page = await openSuite(browser, server.url,
          {...viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 3});
      const box = (selector) => page.$eval(selector, (e) => {
        const r = e.getBoundingClientRect();
        return {top: r.top, bottom: r.bottom, left: r.left, right: r.right, shown: r.height > 0};
      });
      const screenBox = await box('#screen');
      const hintBox = await box('#turn-hint');
      const keysBox = await box('#controls');
      assert.equal(hintBox.shown, hint, 'the hint');
      if (hint) {
        assert.equal(await page.$eval('#turn-hint', (e) => e.textContent),
            'Tipp: Das Gerät quer halten, dann wird die Schrift größer.');
        assert.ok(screenBox.top <= 10, `the screen at the top: ${screenBox.top}`);
        assert.ok(screenBox.right - screenBox.left >= viewport.width - 20, 'the screen spans the width');
        assert.ok(hintBox.top >= screenBox.bottom && keysBox.top >= hintBox.bottom, 'the hint, then the keys');
      }
      assert.ok(keysBox.top >= screenBox.bottom, 'the keys below the screen');
      assert.ok(keysBox.bottom <= viewport.height && keysBox.right <= viewport.width, 'inside the window');
      assert.equal(await rowLabels(page).then((labels) => labels.length), MENU_ROW.length + 1);
      await page.screenshot({path: join(artefacts, `${name}.png`)});
      // Not a wall: the suite takes keys as before.
      await page.tap('#keys button:nth-child(5)');
      await whenIdle(page);
      assert.match((await screenText(page)).join('\n'), /ZAHLENRUCKEL/);
      await page.close();
    });
  }

  for (const {row, key} of [{row: 'the menu\'s', key: null}, {row: 'the cursor keys\'', key: '3'}]) {
    test(`held upright, every label of ${row} row fits its key`, async () => {
      const page = await openSuite(browser, key ? echoServer.url : server.url,
          {width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3});
      if (key) await press(page, key);
      const overflowing = await page.$$eval('#keys button, #f10, #sound', (buttons) => buttons
          .filter((b) => b.scrollWidth > b.clientWidth).map((b) => b.textContent));
      assert.deepEqual(overflowing, []);
      await page.close();
    });
  }

  for (const {label, gives} of [
    {label: 'Eingabe', gives: 'a beep'},
    {label: 'Leertaste', gives: 'a beep'},
    {label: 'h', gives: 'the help'},
  ]) {
    test(`the menu's on-screen ${label} gives ${gives}`, async () => {
      const page = await openSuite(browser, server.url, touchTablet);
      const before = await toneCount(page);
      await tapKey(page, label);
      if (gives === 'a beep') {
        assert.equal(await toneCount(page) - before, 1);
        assert.equal(await state(page), 'waiting');
      } else {
        assert.match((await screenText(page))[2], /H I L F E {3}Z U {3}D E N {3}P R O G R A M M E N/);
      }
      await page.close();
    });
  }

  test('the cursor-key program gets the arrows, Pos1, Ende, Bild auf, Bild ab, Leertaste and Eingabe', async () => {
    const page = await openSuite(browser, echoServer.url, touchTablet);
    await press(page, '3');
    assert.deepEqual(await rowLabels(page), ['←', '↑', '↓', '→', 'Pos1', 'Ende', 'Bild auf',
      'Bild ab', 'Leertaste', 'Eingabe', 'F10']);
    assert.deepEqual(await page.$$eval('#keys button', (b) => b.slice(0, 4).map((e) => e.ariaLabel)),
        ['Pfeil links', 'Pfeil hoch', 'Pfeil runter', 'Pfeil rechts']);
    for (const label of ['←', '↑', '↓', '→', 'Pos1', 'Ende', 'Bild auf', 'Bild ab', 'Leertaste', 'Eingabe']) {
      await tapKey(page, label);
    }
    assert.deepEqual(await echoed(page), ['00 4B', '00 48', '00 50', '00 4D', '00 47', '00 4F',
      '00 49', '00 51', '20', '0D']);
    await page.screenshot({path: join(artefacts, 'touch-arrows.png')});
    await tapKey(page, 'F10');
    await expectStartScreen(page, 'back from the cursor-key program');
    assert.deepEqual(await rowLabels(page), [...MENU_ROW, 'F10'], 'the menu\'s keys again');
    await page.close();
  });

  test('a wait for a key with a deadline gives the key that comes in time, or nothing once the time is up', async () => {
    const page = await openSuite(browser, echoServer.url);
    await press(page, '3');
    await press(page, 'F1');
    await page.waitForFunction(() => window.schulprog.screenText()[1].startsWith('F1 --'), {timeout: 2000});
    await whenIdle(page);
    assert.equal(await state(page), 'waiting', 'the program waits for keys as before');
    await page.keyboard.press('F1');
    await page.keyboard.press('a');
    await whenIdle(page);
    await press(page, 'b');
    assert.deepEqual(await echoed(page), ['F1 --', 'F1 61', '62']);
    await page.close();
  });

  test('the typing programs get the device\'s keyboard: its characters, umlauts, Enter and Backspace as keys', async () => {
    const page = await openSuite(browser, echoServer.url, touchTablet);
    await press(page, '1');
    assert.deepEqual(await rowLabels(page), ['F10'], 'no row of buttons, F10 stays');
    assert.equal(await page.$eval('#typing', (t) => t.hidden), false, 'the text field is shown');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'typing-field', 'and focused');
    // Characters that come without a key event, as a tablet's keyboard gives them.
    for (const ch of ['ä', 'ß', 'A']) await page.keyboard.sendCharacter(ch);
    await press(page, 'Enter', 'Backspace');
    // A keyboard that composes words: each character once, a deletion as Backspace.
    const cdp = await page.createCDPSession();
    for (const text of ['h', 'ha', 'h']) {
      await cdp.send('Input.imeSetComposition', {text, selectionStart: text.length, selectionEnd: text.length});
    }
    await cdp.send('Input.insertText', {text: 'h'});
    await page.tap('#screen');  // brings the keyboard back, types nothing
    await whenIdle(page);
    assert.deepEqual(await echoed(page), ['84', 'E1', '41', '0D', '08', '68', '61', '08']);
    assert.equal(await page.$eval('#typing-field', (f) => f.value), '', 'the field is emptied');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'typing-field');
    await page.screenshot({path: join(artefacts, 'touch-typing.png')});
    await tapKey(page, 'F10');
    await expectStartScreen(page, 'back from the typing program');
    assert.equal(await page.$eval('#typing', (t) => t.hidden), true, 'the text field is gone');
    await page.close();
  });

  // Each button of the special keys as the real key: its Key string's bytes (the program's screen
  // has room for 23 rows of them, so in two visits; F1 shows as the deadline's end, "F1 --").
  test('the special keys\' buttons give the real keys, and the device\'s keyboard keeps its field', async () => {
    const page = await openSuite(browser, echoServer.url, touchTablet);
    const visits = [
      [['Escape', '1B'], ['F1', 'F1 --'],
        ...[2, 3, 4, 5, 6, 7, 8, 9].map((n) => [`F${n}`, `00 ${(0x3a + n).toString(16).toUpperCase()}`]),
        ['Backspace', '08'], ['Tab', '09'], [' ', '20'], ['Enter', '0D']],
      [['Insert', '00 52'], ['Home', '00 47'], ['PageUp', '00 49'], ['ArrowUp', '00 48'],
        ['Delete', '00 53'], ['End', '00 4F'], ['PageDown', '00 51'], ['ArrowLeft', '00 4B'],
        ['ArrowDown', '00 50'], ['ArrowRight', '00 4D']],
    ];
    for (const keys of visits) {
      await press(page, '2');
      assert.equal(await page.$$eval('#keys button', (b) => b.length), 24, 'the special keys\' row');
      for (const [i, [key]] of keys.entries()) {
        await page.tap(`#keys button[data-key="${key}"]`);
        await page.waitForFunction((row) => window.schulprog.screenText()[row].trim() !== '', {}, i + 1);
        await whenIdle(page);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'typing-field',
            `the field keeps the focus after ${key}`);
      }
      await page.keyboard.sendCharacter('ö');  // the device's keyboard, still there
      await whenIdle(page);
      assert.deepEqual(await echoed(page), [...keys.map(([, bytes]) => bytes), '94']);
      assert.equal(await page.$eval('#typing-field', (f) => f.value), '', 'no button typed into the field');
      await tapKey(page, 'F10');
      await expectStartScreen(page, 'back from the special keys');
    }
    await page.close();
  });

  // While the module loads, keys wait in order for the menu, as in a terminal's input queue.
  for (const {typed, shows} of [
    {typed: ['4', 'x'], shows: (text) => /Zug Nr {2}0 /.test(text[1])},
    {typed: ['x', '4'], shows: (text) => /auf Tastendruck kann's losgehen!/.test(text.join('\n'))},
    {typed: ['button f10'], shows: (text, ended) => ended && text.every((row) => row.trim() === '')},
  ]) {
    test(`keys typed while the page loads reach the menu in order: ${typed.join(', ')}`, async () => {
      const slow = await serve(buildDir, {delayMs: {'schulprog.wasm': 400}});
      try {
        const page = await browser.newPage();
        await page.goto(slow.url, {waitUntil: 'domcontentloaded'});
        for (const key of typed) {
          if (key.startsWith('button ')) await page.click(`#${key.slice(7)}`);
          else await page.keyboard.press(key);
        }
        assert.equal(await state(page), 'loading', 'the keys were typed before the module was there');
        await whenIdle(page);
        const text = await screenText(page);
        assert.ok(shows(text, await state(page) === 'ended'), `after ${typed}:\n${text.join('\n')}`);
        await page.close();
      } finally {
        slow.close();
      }
    });
  }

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

  for (const {file, how, says} of [
    {file: 'schulprog.js', how: 'missing', says: /Die Datei schulprog\.js fehlt auf dem Webserver/},
    {file: 'schulprog.js', how: 'broken', says: /Die Datei schulprog\.js ist beschädigt/},
    {file: 'schulprog.wasm', how: 'missing', says: /Die Datei schulprog\.wasm fehlt auf dem Webserver/},
    {file: 'schulprog.wasm', how: 'broken', says: /Die Datei schulprog\.wasm ist beschädigt/},
  ]) {
    test(`a page with ${file} ${how} says what could not be loaded instead of a black screen`, async () => {
      const damaged = await serve(buildDir, {[how]: [file]});
      try {
        const page = await browser.newPage();
        await page.goto(damaged.url);
        await page.waitForFunction(() => window.schulprog && window.schulprog.state() === 'failed');
        const [hidden, message] = await page.$eval('#message', (m) => [m.hidden, m.textContent]);
        assert.equal(hidden, false, 'the message is shown');
        assert.match(message, /^Die Schulprogramme konnten nicht geladen werden/);
        assert.match(message, says);
        assert.equal(await page.$eval('#controls', (c) => c.hidden), true, 'no keys under it');
        await page.close();
      } finally {
        damaged.close();
      }
    });
  }

  test('a page opened from a file says that it has to come from a web server', async () => {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(join(buildDir, 'index.html')).href);
    await page.waitForFunction(() => window.schulprog && window.schulprog.state() === 'failed');
    const [hidden, message] = await page.$eval('#message', (m) => [m.hidden, m.textContent]);
    assert.equal(hidden, false);
    assert.match(message, /konnten nicht geladen werden\. Die Seite\s+muss von einem Webserver kommen/);
    await page.close();
  });

  for (const sound of ['on', 'off']) {
    test(`at most 32 tones wait, the sound ${sound}: the program waits to queue the next one until one has started`, async () => {
      const context = await browser.createBrowserContext();
      const page = await openSuite(context, server.url);
      if (sound === 'off') await page.click('#sound');
      for (let i = 0; i < 40; ++i) await page.keyboard.press('x');
      await page.waitForFunction(() => window.schulprog.tones().length === 40, {timeout: 20000});
      const tones = await page.evaluate(() => window.schulprog.tones().map((t) => [t.queuedAtMs, t.atMs, t.audioStart]));
      // Right after each tone was queued: the tones, it included, that had not started yet.
      const mostWaiting = Math.max(...tones.map(([queuedAt], i) =>
        tones.slice(0, i + 1).filter(([, start]) => start > queuedAt).length));
      assert.equal(mostWaiting, 32, 'the most tones waiting at once');
      assert.equal(tones.filter(([, , audioStart]) => audioStart !== null).length, sound === 'on' ? 40 : 0,
          'the tones sounded');
      await context.close();
    });
  }

  test('"Ton aus" silences the beep and is remembered by the browser', async () => {
    const context = await browser.createBrowserContext();
    const first = await openSuite(context, server.url);
    const pressed = (page) => page.$eval('#sound', (b) => [b.textContent, b.getAttribute('aria-pressed')]);
    assert.deepEqual(await pressed(first), ['Ton aus', 'false']);
    await press(first, 'x');
    await first.click('#sound');
    await press(first, 'y');
    assert.deepEqual(await pressed(first), ['Ton aus', 'true']);
    assert.deepEqual(await first.evaluate(() => window.schulprog.tones().map((t) => t.audioStart !== null)),
        [true, false], 'the first beep sounded, the second not');
    await first.close();
    const again = await openSuite(context, server.url);
    assert.deepEqual(await pressed(again), ['Ton aus', 'true'], 'still off on the next visit');
    await press(again, 'x');
    await again.click('#sound');
    await press(again, 'y');
    assert.deepEqual(await again.evaluate(() => window.schulprog.tones().map((t) => t.audioStart !== null)),
        [false, true], 'on again');
    await context.close();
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
      // A step off the spark and back, inward from an edge of the field (a step into the frame
      // beeps and stays).
      await press(page, ...(spark.col < 76 ? ['ArrowRight', 'ArrowLeft'] : ['ArrowLeft', 'ArrowRight']),
          ...(spark.row < 16 ? ['ArrowDown', 'ArrowUp'] : ['ArrowUp', 'ArrowDown']));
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

  test('Funkenhatz on a touch screen: the cursor keys\' row moves the cursor, F10 goes back to the menu\'s keys', async () => {
    const page = await openSuite(browser, server.url, touchTablet);
    await tapKey(page, '3');
    assert.deepEqual(await rowLabels(page), ['←', '↑', '↓', '→', 'Pos1', 'Ende', 'Bild auf',
      'Bild ab', 'Leertaste', 'Eingabe', 'F10']);
    await press(page, '1');
    const cursor = async () => sparkField(await screenCells(page)).cursor;
    for (const {taps, at} of [
      {taps: ['Pos1', 'Bild auf'], at: {row: 1, col: 1}},
      {taps: ['→', '↓'], at: {row: 2, col: 2}},
      {taps: ['←', '↑'], at: {row: 1, col: 1}},
      {taps: ['Ende', 'Bild ab'], at: {row: 16, col: 76}},
    ]) {
      for (const label of taps) await tapKey(page, label);
      assert.deepEqual(await cursor(), at, `after ${taps.join(', ')}`);
    }
    await page.screenshot({path: join(artefacts, 'touch-funkenhatz.png')});
    await tapKey(page, 'F10');
    await expectStartScreen(page, 'back from Funkenhatz');
    assert.deepEqual(await rowLabels(page), [...MENU_ROW, 'F10']);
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

  // The page runs every module the suite ships: no menu key ends in Error 53.
  test('h shows the help, which names the browser\'s storage for results; any key goes back', async () => {
    const page = await openSuite(browser, server.url);
    await press(page, 'h');
    const text = await screenText(page);
    assert.match(text[2], /H I L F E {3}Z U {3}D E N {3}P R O G R A M M E N/);
    assert.match(text.join('\n'), /1\. Fingerrennen: Zehn-Finger-Schreiben in Lektionen/);
    assert.match(text.join('\n'), /Ergebnisse: der Speicher dieses Browsers/);
    await press(page, 'x');
    await expectStartScreen(page, 'back from the help');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('1 runs Fingerrennen: one drill of the first lesson, its results kept, F10 back', async () => {
    const page = await openSuite(browser, server.url);
    await press(page, '1');
    assert.match((await screenText(page))[1], /\*{5} {2}F I N G E R R E N N E N {2}\*{5}/);
    await press(page, 'Enter');
    assert.match((await screenText(page))[6], /^ ║ {2}1 {2}Grundreihe links: a s d f/);
    await press(page, 'Enter');
    let text = await screenText(page);
    assert.match(text[4], /Lektion 1: Grundreihe links: a s d f/);
    const lines = [];
    for (let i = 0; i < 4; ++i) {
      text = await screenText(page);
      const line = text[6].slice(3).replace(/¶.*$/, '');
      assert.match(line, /^[asdf ]+$/, `line ${i + 1} to type:\n${text.join('\n')}`);
      assert.match(text[9], /linker (kleiner Finger|Ringfinger|Mittelfinger|Zeigefinger)/);
      lines.push(line);
      if (i === 0) {
        // A wrong key first: it beeps and counts.
        await press(page, 'j');
        assert.equal(await toneCount(page), 1);
        assert.equal((await screenText(page))[7].slice(3, 4), 'j');
        const cell = (await screenCells(page))[7][3];
        assert.equal(cell.bg, 4, 'the wrong key in red');
        await page.screenshot({path: join(artefacts, 'fingerrennen-drill.png')});
      }
      await page.keyboard.type(line, {delay: 5});
      await press(page, 'Enter');
    }
    text = await screenText(page);
    const characters = lines.reduce((n, line) => n + line.length + 1, 0);
    assert.match(text.join('\n'),
        new RegExp(`Fehler: +\\d,\\d %  \\(1 falsche Taste bei ${characters} Zeichen\\)`));
    assert.match(text.join('\n'), /Bestanden! Höchstens 3 % Fehler sind erlaubt\./);
    assert.match(text.join('\n'), /Gespeichert in fingerrennen\.txt, Ort: der Speicher dieses Browsers\./);
    await page.screenshot({path: join(artefacts, 'fingerrennen-result.png')});
    const kept = await page.evaluate(() => window.localStorage.getItem('schulprog/fingerrennen.txt'));
    assert.match(kept, /^lektion\.1\.bestanden = \d{4}-\d\d-\d\d$/m);
    assert.match(kept, /^taste\.a\.anschlaege = \d+$/m);
    await press(page, 'F10');
    await expectStartScreen(page, 'back from Fingerrennen');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
