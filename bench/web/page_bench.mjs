// Figures of the browser build served by a loopback ranking server, in
// Debian's headless Chromium (a benchmark, not a test: it prints, it does
// not judge):
//   node bench/web/page_bench.mjs [LOADS [WIDTHS]]
// - load: navigation start to the first title frame on the canvas, LOADS
//   fresh loads (default 5), median and range;
// - transferred: the bytes on the wire for everything the page loads
//   (compressed where the server compresses), and each file's share;
// - per tick: the page's main-thread busy time (DevTools' TaskDuration) over
//   the ticks of a watched recording, divided by the ticks, with the canvas
//   WIDTHS wide (default 640,800,1280: 1:1, 1.25 and 2 times the frame).
// Environment as for tests/web/browser_test.mjs.
import { mkdirSync, copyFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, frameHook, startRankingServer, stopRankingServer, top } from '../../tests/web/page_driver.mjs';

const loads = Number(process.argv[2] || 5);
// Canvas widths (CSS pixels, one device pixel each) for the per-tick figure.
const sizes = (process.argv[3] || '640,800,1280').split(',').map(Number);

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
}

async function main() {
  const server = await startRankingServer('nubilo-web-bench-');
  const { data, base } = server;
  mkdirSync(join(data, 'www', 'home', 'vendolin'), { recursive: true });
  copyFileSync(join(top, 'tests', 'web', 'watch.replay'), join(data, 'www', 'home', 'vendolin', 'watch.replay'));
  const browser = await launchBrowser();
  try {
    // Load to the first frame, each load in a fresh context (nothing cached).
    const times = [];
    let bytes = null;
    for (let i = 0; i < loads; ++i) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 800, height: 660 });
      await frameHook(page, [], false);
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      const sizes = {};
      const urls = {};
      cdp.on('Network.responseReceived', (e) => { urls[e.requestId] = e.response.url; });
      cdp.on('Network.loadingFinished', (e) => { sizes[e.requestId] = e.encodedDataLength; });
      await page.goto(base + 'play.html');
      await page.waitForFunction(() => window.__frames > 0, { timeout: 30000 });
      times.push(await page.evaluate(() => window.__firstFrameAt));
      await new Promise((r) => setTimeout(r, 300));
      if (!bytes) {
        bytes = {};
        for (const id of Object.keys(sizes)) if (urls[id]) bytes[urls[id].replace(base, '')] = sizes[id];
      }
      await context.close();
    }
    console.log(`load to the first title frame: median ${median(times).toFixed(0)} ms ` +
      `(${Math.min(...times).toFixed(0)}-${Math.max(...times).toFixed(0)} ms, ${loads} loads)`);
    const total = Object.values(bytes).reduce((a, b) => a + b, 0);
    console.log(`transferred: ${(total / 1e6).toFixed(2)} MB in ${Object.keys(bytes).length} files`);
    for (const [name, n] of Object.entries(bytes).sort((a, b) => b[1] - a[1]))
      console.log(`  ${name.padEnd(16)} ${(n / 1e3).toFixed(1).padStart(8)} kB`);

    // Main-thread time per tick while a recording plays, at canvases of
    // several sizes (the frame averaged into each as into a desktop window).
    for (const width of sizes) {
      const page = await browser.newPage();
      await page.setViewport({ width, height: width * 3 / 4 + 80 });
      await frameHook(page, [], false);
      const cdp = await page.createCDPSession();
      await cdp.send('Performance.enable');
      const metric = async (name) => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
      await page.goto(base + 'play.html?replay=/home/vendolin/watch.replay');
      // Polled by time: a poll every animation frame would add its own calls to what is measured.
      await page.waitForFunction(() => window.__ticks >= 10, { timeout: 30000, polling: 100 });
      const t0 = await page.evaluate(() => window.__ticks);
      const busy0 = await metric('TaskDuration'), script0 = await metric('ScriptDuration');
      await page.waitForFunction(() => window.__ticks >= 130, { timeout: 60000, polling: 100 });
      const t1 = await page.evaluate(() => window.__ticks);
      const busy1 = await metric('TaskDuration'), script1 = await metric('ScriptDuration');
      const canvas = await page.evaluate(() => window.__frameSize.join('x'));
      const ticks = t1 - t0;
      console.log(`main thread per tick, ${canvas} canvas: ${((busy1 - busy0) * 1000 / ticks).toFixed(2)} ms busy, ` +
        `${((script1 - script0) * 1000 / ticks).toFixed(2)} ms of it script (${ticks} ticks)`);
      await page.close();
    }
  } finally {
    await browser.close();
    await stopRankingServer(server);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
