// Driving the game's page in Debian's Chromium through puppeteer-core (no
// browser of its own is downloaded), for the browser tests and benchmarks.
import { createServer } from 'node:net';
import { createRequire } from 'node:module';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const puppeteer = require(process.env.NUBILO_PUPPETEER || 'puppeteer-core');

export async function launchBrowser() {
  // Nothing on the network but the loopback server: no updates, no reports.
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-default-apps',
    '--disable-sync', '--no-first-run', '--metrics-recording-only', '--disable-domain-reliability',
    '--disable-client-side-phishing-detection', '--no-pings', '--autoplay-policy=no-user-gesture-required'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.NUBILO_CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

// A port the system has just handed out and taken back.
export function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// The repository, the built page (NUBILO_WEB_DIR, build-web/) and the native
// simulator that makes reference frames (NUBILO_SIM).
export const top = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const web = process.env.NUBILO_WEB_DIR || join(top, 'build-web');
export const sim = process.env.NUBILO_SIM || join(web, 'host', 'tools', 'sim', 'nubilo-sim-snapshot');

// The native simulator's frame after tick t of a recording, as RGB bytes:
// the 640x480 frame, or with client ([w, h]) as a desktop window of that
// client size shows it. The PNG goes to folder.
export function simFrame(recording, t, folder, client = null) {
  const png = join(folder, `sim-${t}${client ? '-' + client.join('x') : ''}.png`);
  const args = ['--replay', recording, '--snapshot', String(t), png];
  if (client) args.push('--client', client.join('x'));
  execFileSync(sim, args, { stdio: ['ignore', 'ignore', 'inherit'] });
  return execFileSync('convert', [png, '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 26 });
}

// A loopback ranking server of the caller's own (lighttpd and the CGI
// programs, as scripts/ranking-server.sh runs them, serving the built page),
// on a fresh data folder named after prefix; resolves once it serves.
export async function startRankingServer(prefix) {
  const data = mkdtempSync(join(tmpdir(), prefix));
  const port = await freePort();
  const child = spawn(join(top, 'scripts', 'ranking-server.sh'), ['--port', String(port), '--data', data],
    { env: { ...process.env, NUBILO_WEB_DIR: web }, stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resolve, reject) => {
    let seen = '';
    child.stdout.on('data', (chunk) => {
      seen += chunk;
      if (seen.includes('Play in the browser')) resolve();
    });
    child.on('exit', (code) => reject(new Error('ranking server ended with ' + code + ': ' + seen)));
  });
  const origin = `http://127.0.0.1:${port}`;
  return { child, data, origin, base: origin + '/home/vendolin/' };
}

// Stops the server and removes its data folder.
export async function stopRankingServer(server) {
  if (!server) return;
  if (server.child.exitCode === null) {
    const ended = new Promise((resolve) => server.child.on('exit', resolve));
    server.child.kill('SIGTERM');
    await ended;
  }
  rmSync(server.data, { recursive: true, force: true });
}

// A click on the canvas at a pixel of the 640x480 frame.
export async function clickFrame(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { x: b.left, y: b.top, w: b.width, h: b.height };
  });
  const px = r.x + (x + 0.5) * r.w / 640, py = r.y + (y + 0.5) * r.h / 480;
  await page.mouse.move(px, py);
  await page.mouse.down();
  await new Promise((resolve) => setTimeout(resolve, 80));
  await page.mouse.up();
}

// Watches what the game presents: the page hands every present, changed or
// not, to nubiloFrameWatch with the canvas's whole image. Frames presented
// during the ticks asked for are kept, as RGB; the last one too unless
// keepLast is false (a benchmark's copy of every frame would cost more than
// the frame).
export async function frameHook(page, ticks = [], keepLast = true) {
  await page.evaluateOnNewDocument((wanted, keep) => {
    window.__frames = 0;
    window.__captured = {};
    window.__capturedSize = {};
    window.__lastFrame = null;
    window.__frameSize = null;
    window.__ticksAtLastFrame = -1;
    window.__firstFrameAt = 0;
    let lastAt = 0;
    const rgb = (data) => {
      const out = new Uint8Array(data.length / 4 * 3);
      for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
        out[j] = data[i];
        out[j + 1] = data[i + 1];
        out[j + 2] = data[i + 2];
      }
      return out;
    };
    // -1 until the program has loaded (its exports throw before that).
    const ticksNow = () => {
      try {
        return window.Module && Module._pageTicks ? Module._pageTicks() : -1;
      } catch (e) {
        return -1;
      }
    };
    Object.defineProperty(window, '__ticks', { get: ticksNow });
    window.__sinceLastFrame = () => performance.now() - lastAt;
    // Bytes to the test as base64: far faster than an array of numbers.
    window.__base64 = (a) => {
      let s = '';
      for (let i = 0; i < a.length; i += 8192) s += String.fromCharCode.apply(null, a.subarray(i, i + 8192));
      return btoa(s);
    };
    window.__frameRgb = () => window.__base64(rgb(window.__lastFrame));
    window.__capturedRgb = (t) => window.__base64(window.__captured[t]);
    window.nubiloFrameWatch = (image) => {
      if (!window.__frames) window.__firstFrameAt = performance.now();
      window.__frames++;
      lastAt = performance.now();
      window.__frameSize = [image.width, image.height];
      if (keep) window.__lastFrame = image.data.slice();
      const t = ticksNow();
      window.__ticksAtLastFrame = t;
      if (wanted.includes(t) && !(t in window.__captured)) {
        window.__captured[t] = rgb(image.data);
        window.__capturedSize[t] = [image.width, image.height];
      }
    };
  }, ticks, keepLast);
}

// The best score the page keeps, from its storage.
export async function readBest(page) {
  return page.evaluate(() => new Int32Array(Module.FS.readFile('/save/NB.dat').buffer.slice(0, 4))[0]);
}
