// The browser build against a loopback ranking server (lighttpd and the CGI,
// as scripts/ranking-server.sh runs them), in Debian's headless Chromium:
//   node --test tests/web/browser_test.mjs
// NUBILO_WEB_DIR names the built page (build-web/), NUBILO_SIM the native
// simulator that makes the reference frames.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, copyFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, clickFrame, frameHook, readBest, startRankingServer, stopRankingServer, top, simFrame } from './page_driver.mjs';


let server, browser, base, data;

before(async () => {
  server = await startRankingServer('nubilo-web-');
  ({ data, base } = server);
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  await stopRankingServer(server);
});

async function openPage(path) {
  const page = await browser.newPage();
  // The canvas 640x480, one pixel a frame pixel (tests/web/scaled_test.mjs has the other sizes).
  await page.setViewport({ width: 640, height: 560 });
  await frameHook(page);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(base + path);
  await page.waitForFunction(() => window.__frames > 0, { timeout: 30000 });
  assert.deepEqual(errors, []);
  return page;
}

// The frame on the canvas now, as RGB bytes.
async function frameNow(page) {
  return Buffer.from(await page.evaluate(() => window.__frameRgb()), 'base64');
}

// One box of a 640x480 RGB frame.
function region(frame, x0, y0, x1, y1) {
  const out = [];
  for (let y = y0; y < y1; ++y) out.push(frame.subarray((y * 640 + x0) * 3, (y * 640 + x1) * 3));
  return Buffer.concat(out);
}

let afterGame = null;

test('a game with no input ends on the title with 90 and best 90, which a reload still shows', async () => {
  const page = await openPage('play.html');
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return r.width / r.height;
  });
  assert.equal(box, 4 / 3, 'the canvas box is the frame\'s 4:3');
  assert.deepEqual(await page.evaluate(() => window.__frameSize), [640, 480]);
  // The title's first present shows the picture alone, the next one its numbers.
  await page.waitForFunction(() => window.__frames > 1 && window.__sinceLastFrame() > 500, { timeout: 20000 });
  const titleBefore = await frameNow(page);
  await clickFrame(page, 580, 75);  // START
  await page.waitForFunction(() => window.__ticks > 1, { timeout: 10000 });
  await page.waitForFunction(() => {
    try { return new Int32Array(Module.FS.readFile('/save/NB.dat').buffer)[0] === 90; } catch (e) { return false; }
  }, { timeout: 60000 });
  // Back on the title, whose numbers are drawn after its first present.
  await page.waitForFunction(() => window.__ticksAtLastFrame === window.__ticks && window.__sinceLastFrame() > 500,
    { timeout: 20000 });
  afterGame = await frameNow(page);
  // The game's recording went where the desktop's goes, into the kept folder.
  const replays = await page.evaluate(() => Module.FS.readdir('/save/replays').filter((n) => n.endsWith('.replay')));
  assert.equal(replays.filter((n) => /^\d{8}-\d{6}-90\.replay$/.test(n)).length, 1, replays.join(' '));
  assert.notDeepEqual(region(afterGame, 540, 240, 640, 400), region(titleBefore, 540, 240, 640, 400));
  // What reaches IndexedDB (the page syncs every half second) survives a reload.
  await page.evaluate(() => new Promise((resolve) => Module.FS.syncfs(false, resolve)));
  await page.reload();
  await page.waitForFunction(() => window.__frames > 0, { timeout: 30000 });
  assert.equal(await readBest(page), 90);
  assert.deepEqual(await page.evaluate(() => Module.FS.readdir('/save/replays').filter((n) => n.endsWith('.replay'))),
    replays);
  await page.waitForFunction(() => window.__frames > 1, { timeout: 10000 });
  await page.waitForFunction(() => window.__sinceLastFrame() > 500, { timeout: 20000 });
  const reloaded = await frameNow(page);
  // The best box shows the same 90; the last score is 0 again.
  assert.deepEqual(region(reloaded, 540, 320, 640, 370), region(afterGame, 540, 320, 640, 370));
  assert.deepEqual(region(reloaded, 540, 240, 640, 290), region(titleBefore, 540, 240, 640, 290));
  await page.close();
});

test('a touch works as the mouse: a tap on START starts a game', async () => {
  const page = await openPage('play.html');
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { x: b.left, y: b.top, w: b.width, h: b.height };
  });
  // A tap between the boxes does nothing; one on START starts the game.
  await page.touchscreen.tap(r.x + 580 * r.w / 640, r.y + 115 * r.h / 480);
  await new Promise((resolve) => setTimeout(resolve, 400));
  assert.equal(await page.evaluate(() => window.__ticks), 0);
  await page.touchscreen.tap(r.x + 580 * r.w / 640, r.y + 75 * r.h / 480);
  await page.waitForFunction(() => window.__ticks > 2, { timeout: 10000 });
  await page.close();
});

test('SEND through the page\'s form stores the entry; Escape sends nothing', async () => {
  const page = await openPage('play.html');
  await clickFrame(page, 580, 155);  // SEND
  await page.waitForSelector('.box.dialog');
  const shown = await page.evaluate(() => ({
    caption: document.querySelector('.box.dialog .caption').textContent,
    labels: Array.from(document.querySelectorAll('.box.dialog .label')).map((e) => e.textContent),
    buttons: Array.from(document.querySelectorAll('.box.dialog button')).map((e) => e.textContent),
    fields: Array.from(document.querySelectorAll('.box.dialog input')).map((e) => [e.dataset.id, e.value, e.readOnly]),
    focused: document.activeElement.tagName,
  }));
  assert.equal(shown.caption, 'Send Score');
  assert.deepEqual(shown.labels, ['名前', '一言', 'BEST\nSCORE', 'HPアドレス', '（必須）']);
  assert.deepEqual(shown.buttons, ['CANSEL', 'SEND']);
  // No game in this run yet: the score sent is this run's best, 0.
  assert.deepEqual(shown.fields, [['1000', '', false], ['1001', '', false], ['1003', '0', true], ['1004', 'http://', false]]);
  assert.equal(shown.focused, 'DIV', 'no control has the focus at first');
  // Tab goes in template order: the buttons, the comment, the name.
  for (let i = 0; i < 4; ++i) await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.id), '1001');
  await page.keyboard.sendCharacter('雲乗り太郎');
  await page.click('.box.dialog input[data-id="1000"]');
  await page.keyboard.sendCharacter('やあ & こんにちは');
  await page.click('.box.dialog button:nth-of-type(2)');  // SEND
  await page.waitForSelector('.box.message');
  const message = await page.evaluate(() => document.querySelector('.box.message p').textContent);
  assert.equal(message, 'Send to\n\n' + base + 'ranking.html');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.querySelector('.box'));
  const entries = await (await fetch(base + 'ranking.json')).json();
  const list = Array.isArray(entries) ? entries : entries.entries || entries.ranking;
  assert.equal(list.length, 1);
  assert.equal(list[0].name, '雲乗り太郎');
  assert.equal(list[0].comment, 'やあ & こんにちは');
  assert.equal(list[0].score, 0);

  // Reopened: the name and address come back, the comment is empty; Escape closes unsent.
  await clickFrame(page, 580, 155);
  await page.waitForSelector('.box.dialog');
  assert.equal(await page.evaluate(() => document.querySelector('input[data-id="1001"]').value), '雲乗り太郎');
  assert.equal(await page.evaluate(() => document.querySelector('input[data-id="1000"]').value), '');
  // The fields keep their limits in code page 932 bytes: 79 for the comment,
  // 19 for the name (10 bytes there, 4 kanji more, and no half of a fifth).
  await page.click('.box.dialog input[data-id="1000"]');
  await page.keyboard.type('x'.repeat(85));
  assert.equal(await page.evaluate(() => document.querySelector('input[data-id="1000"]').value), 'x'.repeat(79));
  await page.click('.box.dialog input[data-id="1001"]');
  await page.keyboard.press('End');
  for (const c of '雲雲雲雲雲雲雲雲雲雲') await page.keyboard.sendCharacter(c);
  assert.equal(await page.evaluate(() => document.querySelector('input[data-id="1001"]').value), '雲乗り太郎雲雲雲雲');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('.box'));
  const again = await (await fetch(base + 'ranking.json')).json();
  assert.equal((Array.isArray(again) ? again : again.entries || again.ranking).length, 1);
  await page.close();
});

test('frames of a recording watched in the page are the simulator\'s, pixel for pixel', async () => {
  // At 11 and 110-119 the score shows two ones in a row, a pair the font
  // kerns: the page must place its digits as the desktop's SDL_ttf does.
  const ticks = [1, 2, 11, 50, 100, 110, 111, 115, 119, 150];
  const recording = join(top, 'tests', 'web', 'watch.replay');
  mkdirSync(join(data, 'www', 'home', 'vendolin'), { recursive: true });
  copyFileSync(recording, join(data, 'www', 'home', 'vendolin', 'watch.replay'));
  const expected = {};
  for (const t of ticks) expected[t] = simFrame(recording, t, data);
  const page = await browser.newPage();
  await page.setViewport({ width: 640, height: 560 });
  await frameHook(page, ticks);
  await page.goto(base + 'play.html?replay=/home/vendolin/watch.replay');
  await page.waitForFunction((n) => Object.keys(window.__captured).length === n, { timeout: 60000 }, ticks.length);
  for (const t of ticks) {
    const got = Buffer.from(await page.evaluate((k) => window.__capturedRgb(k), t), 'base64');
    // The last column and row are the frame's left-overs, shown as their neighbours.
    assert.ok(region(got, 0, 0, 639, 479).equals(region(expected[t], 0, 0, 639, 479)), `frame of tick ${t}`);
  }
  await page.close();
});
