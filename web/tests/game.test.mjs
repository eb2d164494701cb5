// The web build in a real browser (Debian's chromium, headless, software WebGL): the page loads
// and draws, the bot plays level 1 to its finish, a screenshot shows the race with its HUD, a tap
// on a shape button switches the player's shape, the game follows the page's size, and the
// progress survives a reload (IndexedDB).
// Run by scripts/web-test (scripts/test and .ci/run call it when the web build is there).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { height, minutes, openGame, readTrace, startBrowser, traceTime, waitFor, width } from './harness.mjs';
import { decodePng, regionStats } from './png.mjs';

let session;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  if (session) await session.close();
});

const trace = '/tmp/trace.jsonl';

function raises(lines, channel) {
  return lines.filter((l) => l.kind === 'channel' && l.name === channel);
}

test('the bot plays level 1 to its finish, the race shows its HUD, and the progress survives a reload', async () => {
  // A fresh browser profile of its own: IndexedDB starts empty.
  const context = await session.browser.createBrowserContext();
  try {
    const { page, lines, errors } = await openGame(session, `seed=1&autoplay&fixed-step&levels=1&trace=${trace}`, { context });
    await waitFor('the first frames', async () => (await page.evaluate(() => Module.vorningFrames || 0)) > 10, minutes(2));

    // In the race (level 1 starts at about 3.2 s of game time; the buttons have settled by 6 s).
    await waitFor('8 s of game time', async () => (await traceTime(page, trace)) >= 8, minutes(3));
    const shot = decodePng(await page.screenshot({ type: 'png' }));
    assert.equal(shot.width, width);
    assert.equal(shot.height, height);
    const whole = regionStats(shot, 0, 0, width, height);
    assert.ok(whole.distinctColours > 200, `the picture is not blank (${whole.distinctColours} colours)`);
    // The HUD: the level bar at the top and the shape buttons at the bottom are drawn over the
    // scene; each band has detail of its own (not one flat colour).
    const top = regionStats(shot, 0, 0, width, Math.round(height * 0.12));
    const bottom = regionStats(shot, 0, Math.round(height * 0.8), width, height);
    assert.ok(top.distinctColours > 20, `the top of the HUD is drawn (${top.distinctColours} colours)`);
    assert.ok(bottom.distinctColours > 20, `the shape buttons are drawn (${bottom.distinctColours} colours)`);
    const t = await readTrace(page, trace);
    assert.ok(raises(t, 'LevelTitle').some((l) => l.value === 'LEVEL 1'), 'level 1 is on');

    const finish = await waitFor('the line of the finished level',
                                 async () => lines.find((l) => /^LEVEL 1: /.test(l)), minutes(10));
    assert.match(finish, /^LEVEL 1: (1st|2nd|3rd|4th), [0-9]+\.[0-9] s, shapes [a-z]+( > [a-z]+)*$/);
    await waitFor('the end of the run', async () => page.evaluate(() => Module.vorningRunEnded === true), minutes(1));
    const done = await readTrace(page, trace);
    assert.ok(done.some((l) => l.kind === 'prefs' && l.key === 'Demo_Levels' && l.value === 1),
              'the finished level is stored');
    await waitFor('the saves copied to IndexedDB', async () => page.evaluate(() => Module.vorningSaveIdle()), minutes(1));
    assert.deepEqual(errors, [], 'no error on the page');

    // The same page again: the store comes back from IndexedDB and the game goes on at level 2.
    await page.goto(session.base + `index.html?seed=1&autoplay&fixed-step&trace=${trace}`,
                    { waitUntil: 'load', timeout: minutes(2) });
    const title = await waitFor('the level shown after the reload', async () => {
      const titles = raises(await readTrace(page, trace), 'LevelTitle').filter((l) => l.value);
      return titles.length ? titles[titles.length - 1].value : null;
    }, minutes(3));
    assert.equal(title, 'LEVEL 2');
    await page.close();
  } finally {
    await context.close();
  }
});

test('after the consent tap the sound runs, and a tap on a shape button switches the player to that shape', async () => {
  const context = await session.browser.createBrowserContext();
  try {
    const { page, errors } = await openGame(session, `seed=4&fixed-step&trace=${trace}`, { context });
    // The consent form waits for the player: tap its "Accept" (centred, at two thirds of the
    // screen's height at 540 x 960).
    await waitFor('the consent form', async () =>
      (await readTrace(page, trace)).some((l) => l.kind === 'service' && l.call === 'show_form'), minutes(2));
    await page.touchscreen.tap(270, 635);
    const shown = await waitFor('the race (LEVEL 1 shown)', async () =>
      raises(await readTrace(page, trace), 'LevelTitle').find((l) => l.value === 'LEVEL 1'), minutes(3));
    // Sound: the browser lets the page's audio run after the first tap (the consent's).
    await waitFor('the sound running', () =>
      page.evaluate(() => Boolean(Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running')),
    minutes(1));
    // The shape buttons' reveal runs for about 2.3 s of game time after the level is shown. A
    // full-screen ad that comes up meanwhile (the app-open ad) waits for the player: its close
    // button (top right) is tapped.
    await waitFor('the shape buttons settled', async () => {
      const lines = await readTrace(page, trace);
      const ads = lines.filter((l) => l.kind === 'ad' && (l.op === 'presented' || l.op === 'dismissed'));
      if (ads.length && ads[ads.length - 1].op === 'presented') {
        await page.touchscreen.tap(487, 52);
        await new Promise((ok) => setTimeout(ok, 1000));
        return false;
      }
      return lines.length > 0 && lines[lines.length - 1].t >= shown.t + 4;
    }, minutes(3));
    // The start screen before the race: its "PLAY" (centred, below the upgrade cards).
    const clicks = async () => (await readTrace(page, trace)).filter((l) => l.kind === 'ui' && l.event === 'click');
    const played = await waitFor('the race started with PLAY', async () => {
      const c = (await clicks()).find((l) => /Play/i.test(l.path));
      if (c) return c;
      await page.touchscreen.tap(270, 740);
      await new Promise((ok) => setTimeout(ok, 1500));
      return null;
    }, minutes(2));
    await waitFor('the shape buttons settled', async () => {
      const lines = await readTrace(page, trace);
      return lines.length > 0 && lines[lines.length - 1].t >= played.t + 4;
    }, minutes(3));
    const before = raises(await readTrace(page, trace), 'ShapeChange_Player').length;
    // Button1, the right one of level 1's two (runner, car) at the bottom.
    await page.touchscreen.tap(350, 835);
    const switched = await waitFor('the switch after the tap', async () => {
      const changes = raises(await readTrace(page, trace), 'ShapeChange_Player');
      return changes.length > before ? changes[changes.length - 1] : null;
    }, minutes(1));
    assert.notEqual(switched.value, 'Human', 'the player left the runner for the tapped shape');
    const taps = (await readTrace(page, trace)).filter((l) => l.kind === 'ui' && l.event === 'click');
    assert.ok(taps.some((l) => l.path === 'Canvas/ShapeButtons/Button1'), 'the tap reached Button1');
    // The game follows the page's size (a phone turned, a window resized).
    await page.setViewport({ width: 600, height: 800, hasTouch: true });
    await waitFor('the canvas at the new size', () =>
      page.evaluate(() => Module.canvas.width === 600 && Module.canvas.height === 800), minutes(1));
    assert.deepEqual(errors, [], 'no error on the page');
    await page.close();
  } finally {
    await context.close();
  }
});
