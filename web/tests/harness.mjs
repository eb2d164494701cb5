// What the browser tests share: the page served on 127.0.0.1, Debian's chromium headless on
// software WebGL (SwiftShader), the game's console lines and its trace file read from the page.
//
// The game runs with --fixed-step (every frame is 1/60 s of game time, whatever the frame rate),
// so what it does at a game time is the same on a fast or a slow machine; the tests wait on game
// time and on what the game says, with generous limits in real time.
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';
import { startServer } from '../serve.mjs';

export const buildDir = resolve(process.env.WEB_BUILD_DIR || join(import.meta.dirname, '../../build/web'));
export const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
export const width = 540;
export const height = 960;
// Real-time limits: a software-rendered page on 2 busy cores runs well below 60 frames a second.
export const slowFactor = Number(process.env.WEB_TEST_SLOW || 1);
export const minutes = (m) => m * 60_000 * slowFactor;

export function checkBuild() {
  for (const f of ['index.html', 'vorning.js', 'vorning.wasm', 'vorning.data']) {
    if (!existsSync(join(buildDir, f))) throw new Error(`${join(buildDir, f)} is missing: run scripts/web first`);
  }
}

export async function startBrowser() {
  checkBuild();
  const server = await startServer(buildDir, 0);
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    protocolTimeout: minutes(5),
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           `--window-size=${width},${height}`, '--no-first-run', '--no-default-browser-check',
           '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
           '--disable-backgrounding-occluded-windows'],
  });
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    browser, base,
    async close() {
      await browser.close();
      await new Promise((ok) => server.close(ok));
    },
  };
}

// A page of the game with the given flags (query string), its console lines collected.
export async function openGame(session, query, { context } = {}) {
  const owner = context || session.browser;
  const page = await owner.newPage();
  await page.setViewport({ width, height, hasTouch: true, isMobile: false });
  const lines = [];
  const errors = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(session.base + 'index.html?' + query, { waitUntil: 'load', timeout: minutes(2) });
  const game = { page, lines, errors };
  current = game;
  return game;
}

// The page a failed wait reports on: its frames, its last lines and errors.
let current = null;
async function describeGame() {
  if (!current) return '';
  let frames = '?';
  try {
    frames = await current.page.evaluate(() => (typeof Module !== 'undefined' && Module.vorningFrames) || 0);
  } catch (e) {
    frames = `unknown (${e.message})`;
  }
  return `\n  the page had drawn ${frames} frames` +
         `\n  its last lines: ${JSON.stringify(current.lines.slice(-8))}` +
         `\n  its errors: ${JSON.stringify(current.errors.slice(-4))}`;
}

// Waits until `check()` gives something truthy (polled), or fails saying what was waited for.
export async function waitFor(what, check, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) {
      throw new Error(`timed out after ${Math.round(timeoutMs / 1000)} s waiting for ${what}${await describeGame()}`);
    }
    await new Promise((ok) => setTimeout(ok, 250));
  }
}

// The trace the game writes in the page's memory file system, as objects.
export async function readTrace(page, path) {
  const text = await page.evaluate((p) => {
    try {
      return Module.FS.readFile(p, { encoding: 'utf8' });
    } catch {
      return '';
    }
  }, path);
  return text.split('\n').filter((l) => l.trim()).map((l) => JSON.parse(l));
}

// The game time the trace has reached.
export async function traceTime(page, path) {
  const t = await readTrace(page, path);
  return t.length ? t[t.length - 1].rt : -1;
}

export async function frameCount(page) {
  return page.evaluate(() => (typeof Module !== 'undefined' && Module.vorningFrames) || 0);
}

// The trace as it grows, read a piece at a time (only what was added since the last read, up to
// its last full line): `read()` gives every line so far. A reload starts a new trace: make a new
// reader then.
export class TraceReader {
  constructor(page, path) {
    this.page = page;
    this.path = path;
    this.offset = 0;
    this.lines = [];
  }

  async read() {
    const piece = await this.page.evaluate((p, from) => {
      try {
        const size = Module.FS.stat(p).size;
        if (size <= from) return { next: from, text: '' };
        const stream = Module.FS.open(p, 'r');
        const bytes = new Uint8Array(size - from);
        Module.FS.read(stream, bytes, 0, bytes.length, from);
        Module.FS.close(stream);
        const end = bytes.lastIndexOf(10) + 1;  // up to the last full line
        return { next: from + end, text: new TextDecoder().decode(bytes.subarray(0, end)) };
      } catch {
        return { next: from, text: '' };
      }
    }, this.path, this.offset);
    this.offset = piece.next;
    for (const l of piece.text.split('\n')) {
      if (l.trim()) this.lines.push(JSON.parse(l));
    }
    return this.lines;
  }
}

// What a player can tap now, and one UI object by its path, in the page's coordinates (the game
// answers: web/pre.js).
export async function tapTargets(page) {
  return page.evaluate(() => (typeof Module !== 'undefined' && Module.vorningTapTargets ? Module.vorningTapTargets() : []));
}
export async function uiObject(page, path) {
  return page.evaluate((p) => (typeof Module !== 'undefined' && Module.vorningUiObject ? Module.vorningUiObject(p) : { found: false }), path);
}
// A finger's tap at the centre of what tapTargets gave.
export async function tap(page, target) {
  await page.touchscreen.tap(Math.round(target.centreX), Math.round(target.centreY));
}
