// Watching a verified run: a recorded game posted to a loopback ranking
// server (lighttpd and both CGI programs, as scripts/ranking-server.sh runs
// them) and verified there, opened from its row on ranking.html in Debian's
// headless Chromium, plays in the page as the native simulator plays it.
//   node --test tests/web/watch_test.mjs
// NUBILO_WEB_DIR names the built page (build-web/), NUBILO_SIM the native
// simulator that makes the reference frames.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, frameHook, startRankingServer, stopRankingServer, top, simFrame } from './page_driver.mjs';


let server, browser, origin, base, data;

before(async () => {
  server = await startRankingServer('nubilo-watch-');
  ({ data, base } = server);
  origin = server.origin;
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  await stopRankingServer(server);
});

// A form body as the game sends it: every value byte but the unreserved ones
// as %XX (the server reads '+' as itself).
async function postForm(script, fields) {
  const body = Object.entries(fields).map(([k, v]) => k + '=' + encodeURIComponent(v)).join('&');
  const response = await fetch(base + 'cgi-bin/cgi3/' + script, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body,
  });
  return { status: response.status, text: await response.text() };
}

// A 640x480 RGB frame without its last column and row, the frame's left-overs
// the page shows as their neighbours.
function inner(frame) {
  const out = [];
  for (let y = 0; y < 479; ++y) out.push(frame.subarray(y * 640 * 3, (y * 640 + 639) * 3));
  return Buffer.concat(out);
}

// A box of a 640x480 RGB frame, and the frame with that box blanked.
function region(frame, x0, y0, x1, y1) {
  const out = [];
  for (let y = y0; y < y1; ++y) out.push(frame.subarray((y * 640 + x0) * 3, (y * 640 + x1) * 3));
  return Buffer.concat(out);
}
function without(frame, x0, y0, x1, y1) {
  const out = Buffer.from(frame);
  for (let y = y0; y < y1; ++y) out.fill(0, (y * 640 + x0) * 3, (y * 640 + x1) * 3);
  return out;
}

// The title once its numbers are drawn: no tick since the last present, and
// half a second without one.
async function titleFrame(page) {
  await page.waitForFunction(() => window.__frames > 1 && window.__ticksAtLastFrame === window.__ticks &&
    window.__sinceLastFrame() > 500, { timeout: 60000 });
  return Buffer.from(await page.evaluate(() => window.__frameRgb()), 'base64');
}

test('a verified run on the ranking page opens in the page and plays as the simulator plays it', async () => {
  // watch.replay's game ends on its 160th tick; the game records no tick after
  // the end, and the server verifies only a recording that ends there.
  const lines = readFileSync(join(top, 'tests', 'web', 'watch.replay'), 'latin1').split('\n');
  const recording = lines.slice(0, 161).join('\n') + '\n';
  const finalScore = 160;
  const file = join(data, 'run.replay');
  writeFileSync(file, recording, 'latin1');

  // The entry, then its recording from the same address, as the game sends them.
  const entry = await postForm('nbranking.cgi', { score: String(finalScore), name: 'ann', url: '', comm: '' });
  assert.equal(entry.status, 200, entry.text);
  const run = await postForm('nbreplay.cgi', { name: 'ann', score: String(finalScore), replay: recording });
  assert.deepEqual(run, { status: 200, text: 'verified\n' });
  const rows = await (await fetch(base + 'ranking.json')).json();
  assert.equal(rows.length, 1);
  assert.equal(rows[0].verified, true);
  assert.equal(await (await fetch(origin + rows[0].replay)).text(), recording);

  // The reference: the simulator's frames, and the title of a page where no
  // game was played.
  const ticks = [1, 2, 80, 159];
  const expected = {};
  for (const t of ticks) expected[t] = simFrame(file, t, data);
  // The canvas 640x480 in both pages, one pixel a frame pixel.
  const fresh = await browser.newPage();
  await fresh.setViewport({ width: 640, height: 560 });
  await frameHook(fresh);
  await fresh.goto(base + 'play.html');
  const freshTitle = await titleFrame(fresh);
  await fresh.close();

  const page = await browser.newPage();
  await page.setViewport({ width: 640, height: 560 });
  await frameHook(page, ticks);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(base + 'ranking.html');
  const link = await page.$eval('td.run a', (a) => ({ text: a.textContent, href: a.getAttribute('href') }));
  assert.deepEqual(link, { text: '\u2714 verified', href: 'play.html?replay=' + encodeURIComponent(rows[0].replay) });
  await Promise.all([page.waitForNavigation(), page.click('td.run a')]);
  assert.equal(page.url(), base + link.href);

  await page.waitForFunction((n) => Object.keys(window.__captured).length === n, { timeout: 60000 }, ticks.length);
  for (const t of ticks) {
    const got = Buffer.from(await page.evaluate((k) => window.__capturedRgb(k), t), 'base64');
    assert.ok(inner(got).equals(inner(expected[t])), `frame of tick ${t}`);
  }
  // The game ends on its last tick, falls and goes to the title, which shows
  // its score as the last one and leaves the best as it was.
  const title = await titleFrame(page);
  assert.equal(await page.evaluate(() => window.__ticks), finalScore);
  assert.ok(without(title, 540, 240, 640, 290).equals(without(freshTitle, 540, 240, 640, 290)), 'the title');
  assert.notDeepEqual(region(title, 540, 240, 640, 290), region(freshTitle, 540, 240, 640, 290), 'the last score');
  assert.deepEqual(errors, []);
  await page.close();
});
