// The page's canvas at sizes other than the frame's: its pixels are the
// canvas box's device pixels, and the game averages its frame into them as a
// desktop window of that client size does (the native simulator's
// --snapshot T FILE --client WxH is the reference), also after a resize; the
// mouse is read from the frame pixel under it.
//   node --test tests/web/scaled_test.mjs
// NUBILO_WEB_DIR names the built page (build-web/), NUBILO_SIM the native
// simulator that makes the reference frames.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, copyFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, clickFrame, frameHook, startRankingServer, stopRankingServer, top, simFrame } from './page_driver.mjs';

const recording = join(top, 'tests', 'web', 'watch.replay');

let server, browser, base, data;

before(async () => {
  server = await startRankingServer('nubilo-scaled-');
  ({ data, base } = server);
  mkdirSync(join(data, 'www', 'home', 'vendolin'), { recursive: true });
  copyFileSync(recording, join(data, 'www', 'home', 'vendolin', 'watch.replay'));
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  await stopRankingServer(server);
});

// The simulator's frame after tick t as a window of a w x h client shows it, RGB.
function expectedFrame(t, w, h) {
  return simFrame(recording, t, data, [w, h]);
}

// The canvas's pixels and its box (CSS pixels) and the device pixel ratio.
async function canvasShape(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { width: c.width, height: c.height, boxW: r.width, boxH: r.height, ratio: devicePixelRatio };
  });
}

// The box is as many device pixels as the canvas has, to the layout's 64th of
// a CSS pixel (a box of 676 device pixels at ratio 1.5 is 450.65625 wide).
function assertShape(shape, width, height) {
  assert.deepEqual([shape.width, shape.height], [width, height]);
  const near = (box, pixels) => Math.abs(box * shape.ratio - pixels) <= shape.ratio / 64 + 1e-9;
  assert.ok(near(shape.boxW, width) && near(shape.boxH, height),
    `a ${width}x${height} canvas in a ${shape.boxW}x${shape.boxH} box at ratio ${shape.ratio}`);
}

async function captured(page, t) {
  const size = await page.evaluate((k) => window.__capturedSize[k], t);
  const rgb = Buffer.from(await page.evaluate((k) => window.__capturedRgb(k), t), 'base64');
  return { size, rgb };
}

// Each case: the viewport, the canvas it gives, and a second viewport the
// page is resized to while the recording plays (null: none).
const cases = [
  { name: 'half the frame', viewport: { width: 320, height: 300 }, canvas: [320, 240], then: null },
  { name: 'an odd size', viewport: { width: 452, height: 400 }, canvas: [452, 339], then: null },
  { name: 'device pixels at ratio 2', viewport: { width: 301, height: 280, deviceScaleFactor: 2 },
    canvas: [600, 450], then: null },
  { name: 'a resize from 1:1', viewport: { width: 640, height: 560 }, canvas: [640, 480],
    then: { viewport: { width: 500, height: 460 }, canvas: [500, 375] } },
];

for (const c of cases) {
  test(`the canvas at ${c.name} shows the frame averaged as a desktop window of its size`, async () => {
    const early = 20, late = 60;
    const page = await browser.newPage();
    await page.setViewport(c.viewport);
    await frameHook(page, [early, late]);
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(base + 'play.html?replay=/home/vendolin/watch.replay');
    await page.waitForFunction((t) => window.__capturedSize[t], { timeout: 60000 }, early);
    assertShape(await canvasShape(page), ...c.canvas);
    const last = c.then ? c.then.canvas : c.canvas;
    if (c.then) {
      await page.setViewport(c.then.viewport);
      await page.waitForFunction((w) => document.getElementById('canvas').width === w, { timeout: 5000 }, last[0]);
      assertShape(await canvasShape(page), ...last);
      assert.ok(await page.evaluate((t) => window.__ticks < t, late), 'resized before the late tick');
    }
    await page.waitForFunction((t) => window.__capturedSize[t], { timeout: 60000 }, late);
    for (const [t, size] of [[early, c.canvas], [late, last]]) {
      const got = await captured(page, t);
      assert.deepEqual(got.size, size, `size at tick ${t}`);
      assert.ok(got.rgb.equals(expectedFrame(t, ...size)), `frame of tick ${t} at ${size.join('x')}`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
}

test('on a canvas of device pixels at an odd size, START is where it is drawn', async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 452, height: 400, deviceScaleFactor: 1.5 });
  await frameHook(page);
  await page.goto(base + 'play.html');
  await page.waitForFunction(() => window.__frames > 1 && window.__sinceLastFrame() > 300, { timeout: 30000 });
  assertShape(await canvasShape(page), 676, 507);
  // Between the boxes nothing happens; on START a game starts.
  await clickFrame(page, 580, 115);
  await new Promise((resolve) => setTimeout(resolve, 400));
  assert.equal(await page.evaluate(() => window.__ticks), 0);
  await clickFrame(page, 580, 75);
  await page.waitForFunction(() => window.__ticks > 2, { timeout: 10000 });
  await page.close();
});
