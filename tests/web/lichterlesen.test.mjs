// Lichterlesen in headless chromium: the menu's "2" starts it in the page, a few lights of the
// special keys are found by key events (each after a wrong special key, which beeps once), a
// light not found blinks with its hint, and F10 goes back to the menu.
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
});
