// Lichterlesen in headless chromium: the menu's "2" starts it in the page, a few lights of the
// special keys are found by key events (each after a wrong special key, which beeps once), a
// light not found blinks with its hint, and F10 goes back to the menu. On a touch screen its row
// of special keys beside the device's own keyboard: laid out upright and sideways, and a round of
// the special keys played by its buttons alone.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {buildDir, launchBrowser, openSuite, serve, whenIdle} from './browser.mjs';

const artefacts = join(buildDir, 'test-artefacts');

const screenText = (page) => page.evaluate(() => window.schulprog.screenText());
const toneCount = (page) => page.evaluate(() => window.schulprog.tones().length);

async function press(page, key) {
  await page.keyboard.press(key);
  await whenIdle(page);
}

// The keys by their German names on the light's line, as the browser names them.
const kKeys = new Map([
  ['die Leertaste', ' '], ['die Eingabetaste', 'Enter'], ['die Rücktaste', 'Backspace'],
  ['die Tabulatortaste', 'Tab'], ['die Esc-Taste', 'Escape'], ['die Taste Einfg', 'Insert'],
  ['die Taste Entf', 'Delete'], ['die Taste Pos1', 'Home'], ['die Taste Ende', 'End'],
  ['die Taste Bild auf', 'PageUp'], ['die Taste Bild ab', 'PageDown'],
  ['der Pfeil nach oben', 'ArrowUp'], ['der Pfeil nach unten', 'ArrowDown'],
  ['der Pfeil nach links', 'ArrowLeft'], ['der Pfeil nach rechts', 'ArrowRight'],
  ...[1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => [`die Taste F${n}`, `F${n}`]),
]);
const kWrongKeys = ['ArrowLeft', 'Home', 'PageDown', 'F5', 'Delete'];

// The row of special keys on a touch screen, labelled as in the keyboard picture, in its order.
const kSpecialRow = ['Esc', 'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', '←', 'Tab',
  'Leertaste', '◄┘', 'Einfg', 'Pos1', 'Bild↑', '↑', 'Entf', 'Ende', 'Bild↓', '←', '↓', '→'];
const touchTablet = {width: 1024, height: 768, hasTouch: true, isMobile: true};

// The on-screen button a screen reader calls by the light's name without its article: "die
// Taste Bild ab" is the button "Bild ab" (labelled "Bild↓"), "die Taste F5" the button "F5".
async function buttonNamed(page, lightName) {
  const name = lightName.replace(/^(die Taste|die|der) /, '');
  for (const button of await page.$$('#keys button')) {
    if (await button.evaluate((b, n) => (b.getAttribute('aria-label') || b.textContent) === n, name)) {
      return button;
    }
  }
  return null;
}

// The light on the screen: its number and the name on its line, with the hint after a comma.
function lightOn(text) {
  const number = /Licht +(\d+) von 20/.exec(text[3]);
  if (!number) return null;
  const [name, hint] = text[5].trim().split(/, (.*)/);
  return {number: Number(number[1]), name, hint};
}

describe('Lichterlesen in a browser', () => {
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

  test('lights of the special keys found by key events, one blinking, and F10 back', async () => {
    const page = await openSuite(browser, server.url);
    await press(page, '2');
    let text = await screenText(page);
    assert.match(text[1], /L I C H T E R L E S E N/);
    assert.match(text.join('\n'), /Welche Stufe\?/);
    await press(page, '3');

    for (let number = 1; number <= 6; ++number) {
      text = await screenText(page);
      const light = lightOn(text);
      assert.ok(light, `a light on the screen:\n${text.join('\n')}`);
      assert.equal(light.number, number);
      assert.equal(light.hint, undefined, `no hint yet: ${text[5]}`);
      const key = kKeys.get(light.name);
      assert.ok(key, `a special key: ${light.name}`);
      const wrong = kWrongKeys.find((k) => k !== key);
      const tones = await toneCount(page);
      await press(page, wrong);
      assert.equal(await toneCount(page), tones + 1, `${wrong} beeps at ${light.name}`);
      assert.equal(lightOn(await screenText(page)).number, number, 'the light stays on');
      await press(page, key);
    }

    // The seventh light is left until it blinks and its line says where the key is.
    await page.waitForFunction(() => /, /.test(window.schulprog.screenText()[5]), {timeout: 15000});
    text = await screenText(page);
    const light = lightOn(text);
    assert.equal(light.number, 7);
    assert.ok(light.hint.length > 0);
    await page.screenshot({path: join(artefacts, 'lichterlesen-blinking.png')});
    await press(page, kKeys.get(light.name));
    assert.equal(lightOn(await screenText(page)).number, 8);

    await press(page, 'F10');
    text = await screenText(page);
    assert.match(text.join('\n'), /Abbruch mir der F10 - Taste/, 'the menu again');
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  // The screen at the top, then the special keys, the field for the device's keyboard and F10,
  // all inside the window, none over another, each label inside its button.
  for (const {name, viewport} of [
    {name: 'phone-upright', viewport: {width: 390, height: 844, deviceScaleFactor: 3}},
    {name: 'tablet-sideways', viewport: {width: 1024, height: 768}},
    {name: 'phone-sideways', viewport: {width: 844, height: 390, deviceScaleFactor: 3}},
  ]) {
    test(`on a touch screen of ${viewport.width} x ${viewport.height} the special keys and the device's keyboard fit below the screen`, async () => {
      const page = await openSuite(browser, server.url, {...viewport, hasTouch: true, isMobile: true});
      await (await page.$('#keys button:nth-child(3)')).tap();  // the menu's 2
      await whenIdle(page);
      assert.match((await screenText(page))[1], /L I C H T E R L E S E N/);
      const shown = await page.evaluate(() => {
        const box = (e) => {
          const r = e.getBoundingClientRect();
          return {top: r.top, bottom: r.bottom, left: r.left, right: r.right};
        };
        const buttons = [...document.querySelectorAll('#keys button, #f10')];
        return {
          screen: box(document.getElementById('screen')),
          field: {...box(document.getElementById('typing-field')),
            hidden: document.getElementById('typing').hidden},
          focused: document.activeElement.id,
          buttons: buttons.map((b) => ({label: b.textContent, ...box(b),
            overflows: b.scrollWidth > b.clientWidth || b.scrollHeight > b.clientHeight})),
        };
      });
      assert.deepEqual(shown.buttons.map((b) => b.label), [...kSpecialRow, 'F10']);
      assert.equal(shown.field.hidden, false, 'the field for the device\'s keyboard');
      assert.equal(shown.focused, 'typing-field', 'the field has the focus');
      if (viewport.height > viewport.width) {
        assert.ok(shown.screen.top <= 10, `the screen at the top: ${shown.screen.top}`);
      }
      for (const item of [...shown.buttons, {label: 'the field', ...shown.field}]) {
        assert.ok(item.top >= shown.screen.bottom, `${item.label} below the screen`);
        assert.ok(item.left >= 0 && item.right <= viewport.width && item.bottom <= viewport.height,
            `${item.label} inside the window: ${JSON.stringify(item)}`);
      }
      assert.deepEqual(shown.buttons.filter((b) => b.overflows).map((b) => b.label), [],
          'labels wider or higher than their buttons');
      const overlapping = shown.buttons.flatMap((a, i) => shown.buttons.slice(i + 1)
          .filter((b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
          .map((b) => `${a.label} and ${b.label}`));
      assert.deepEqual(overlapping, []);
      await page.screenshot({path: join(artefacts, `lichterlesen-touch-${name}.png`)});
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }

  test('on a touch screen a round of the special keys is played by the buttons alone, the field keeping the focus', async () => {
    const page = await openSuite(browser, server.url, touchTablet);
    await (await page.$('#keys button:nth-child(3)')).tap();  // the menu's 2
    await whenIdle(page);
    await page.keyboard.sendCharacter('3');  // the level, from the device's keyboard
    await whenIdle(page);
    const names = [];
    for (let number = 1; number <= 20; ++number) {
      const text = await screenText(page);
      const light = lightOn(text);
      assert.equal(light?.number, number, text.join('\n'));
      const button = await buttonNamed(page, light.name);
      assert.ok(button, `a button for ${light.name}`);
      names.push(light.name);
      if (number === 1) await page.screenshot({path: join(artefacts, 'lichterlesen-touch-light.png')});
      await button.tap();
      await whenIdle(page);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'typing-field',
          `the field keeps the focus after ${light.name}`);
    }
    const text = (await screenText(page)).join('\n');
    assert.match(text, /falsche Tasten\D*0\b/, `no wrong key:\n${text}`);
    assert.equal(await toneCount(page), 0, 'no beep');
    assert.ok(new Set(names).size >= 8, `lights on many keys: ${names}`);
    await page.screenshot({path: join(artefacts, 'lichterlesen-touch-result.png')});
    await (await page.$('#f10')).tap();
    await whenIdle(page);
    assert.match((await screenText(page)).join('\n'), /Abbruch mir der F10 - Taste/, 'the menu again');
    assert.equal(await page.$eval('#typing', (t) => t.hidden), true, 'the field is gone');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
