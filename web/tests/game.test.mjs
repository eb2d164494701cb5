// The web build in a real browser (Debian's chromium, headless, software WebGL): the address passes
// the game's flags (the bot plays); a player plays with taps (found by what the game shows, never
// by fixed positions: player.mjs) from the consent form through level 2: the sound runs after the
// first tap, a screenshot shows the race with its HUD, taps on the shape buttons switch the shape,
// the results' buttons and NEXT (the interstitial after it closed) lead on, level 2's results
// show; the progress survives a reload (IndexedDB) and the game follows the page's size.
// Run by scripts/web-test (scripts/test and .ci/run call it when the web build is there).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { height, minutes, openGame, startBrowser, TraceReader, uiObject, waitFor, width } from './harness.mjs';
import { Player } from './player.mjs';
import { decodePng, regionStats } from './png.mjs';

let session;
before(async () => {
  session = await startBrowser();
});
after(async () => {
  if (session) await session.close();
});

const trace = '/tmp/trace.jsonl';

test('the address passes the game\'s flags: with ?autoplay the bot starts the race and switches shapes', async () => {
  const context = await session.browser.createBrowserContext();
  try {
    const { page, errors } = await openGame(session, `seed=1&autoplay&fixed-step&trace=${trace}`, { context });
    const reader = new TraceReader(page, trace);
    // No tap of ours: the bot answers the consent form, presses PLAY and taps a shape button.
    const clicks = (t) => t.filter((l) => l.kind === 'ui' && l.event === 'click').map((l) => l.path);
    const seen = await waitFor('the bot\'s first shape switch', async () => {
      const t = await reader.read();
      return clicks(t).some((p) => p.startsWith('Canvas/ShapeButtons/')) && clicks(t);
    }, minutes(3));
    assert.ok(seen.includes('Canvas/StartScreen/Play'), `the bot pressed PLAY (${seen})`);
    assert.ok((await reader.read()).some((l) => l.kind === 'channel' && l.name === 'LevelTitle' && l.value === 'LEVEL 1'),
              'level 1 is on');
    assert.deepEqual(errors, [], 'no error on the page');
    await page.close();
  } finally {
    await context.close();
  }
});

test('a player plays from the consent form through level 2 with taps, and the progress survives a reload', async () => {
  // A fresh browser profile of its own: IndexedDB starts empty.
  const context = await session.browser.createBrowserContext();
  try {
    const { page, lines, errors } = await openGame(session, `seed=4&fixed-step&trace=${trace}`, { context });
    let reader = new TraceReader(page, trace);
    const player = new Player(page, reader);
    const channel = (name, value) => (l) => l.kind === 'channel' && l.name === name && (value === undefined || l.value === value);

    // The consent form waits for the player's tap on its "Accept"; the sound runs after it (the
    // browser lets a page's sound run from the first tap on).
    await player.playUntil('the consent form answered', (t) =>
      t.some((l) => l.kind === 'service' && l.call === 'form_closed'), minutes(2));
    assert.ok(player.taps.some((x) => x.path.endsWith('/Accept') && x.label === 'Accept'), 'the tap went to "Accept"');
    await waitFor('the sound running', () =>
      page.evaluate(() => Boolean(Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running')),
    minutes(1));

    // Level 1: PLAY on its start screen, then the shape buttons; the race seen part way.
    await player.playUntil('level 1 under way', (t) =>
      t.some(channel('LevelTitle', 'LEVEL 1')) && (t.findLast(channel('Progress_Player'))?.value ?? 0) > 10, minutes(4));
    assert.ok(player.taps.some((x) => x.path === 'Canvas/StartScreen/Play' && x.label === 'PLAY'), 'PLAY was tapped');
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
    // The sounds of the race: clips played after the tap.
    assert.ok((await reader.read()).some((l) => l.kind === 'audio' && (l.event === 'play' || l.event === 'oneShot')),
              'sounds were played');

    // To the finish and through the results: NEXT, and the interstitial after it closed.
    await player.playUntil('level 2 under way', (t) => {
      const title = t.findLast(channel('LevelTitle'));
      return title && title.value === 'LEVEL 2' && t.some((l) => l.t > title.t && channel('Progress_Player')(l) && l.value > 5);
    }, minutes(8));
    const tapped = (path) => player.taps.some((x) => x.path === path);
    assert.ok(tapped('Canvas/LevelComplete/RewardMeter/NoThanks'), 'the reward meter was answered');
    assert.ok(tapped('Canvas/LevelComplete/Next'), 'NEXT was tapped');
    // Level 1's shapes were switched by taps: the runner and the car both taken.
    const t1 = await reader.read();
    const level2At = t1.findLast(channel('LevelTitle', 'LEVEL 2')).t;
    const shapes1 = t1.filter((l) => channel('ShapeChange_Player')(l) && l.t < level2At).map((l) => l.value);
    assert.ok(shapes1.includes('Car') && shapes1.includes('Human'), `level 1 raced as runner and car (${shapes1})`);
    assert.ok(t1.some((l) => l.kind === 'ui' && l.event === 'click' && l.path === 'Canvas/ShapeButtons/Button1'),
              'a tap reached the car\'s button');
    const inters = t1.filter((l) => l.kind === 'ad' && l.format === 'interstitial' && (l.op === 'presented' || l.op === 'dismissed'));
    assert.ok(inters.some((l) => l.op === 'dismissed'), `the interstitial after NEXT came and was closed (${JSON.stringify(inters.map((l) => l.op))})`);

    // Level 2 to its finish and its results, where the player stays.
    player.next = false;
    await player.playUntil('the results of level 2', async () => {
      const title = await uiObject(page, 'Canvas/LevelComplete/Header/Title');
      return title.found && title.active && title.text === 'LEVEL 2 COMPLETE';
    }, minutes(8));
    const t2 = await reader.read();
    const shapes2 = t2.filter((l) => channel('ShapeChange_Player')(l) && l.t > level2At).map((l) => l.value);
    assert.ok(shapes2.includes('Boat'), `level 2 raced with the boat (${shapes2})`);
    assert.ok(t2.some((l) => l.kind === 'prefs' && l.key === 'Demo_Levels' && l.value === 2), 'the finished level is stored');
    await waitFor('the saves copied to IndexedDB', async () => page.evaluate(() => Module.vorningSaveIdle()), minutes(1));
    // The effects came made with the page (its sound bank), not synthesised at its start.
    assert.ok(t2.some((l) => l.kind === 'log' && l.level === 'info' && l.text.startsWith('Sounds from /vorning-sounds.bin')),
              'the sound bank was taken');
    assert.deepEqual(lines.filter((l) => /sound bank/i.test(l)), [], 'no complaint about the sound bank');
    assert.deepEqual(errors, [], 'no error on the page');

    // The same page again: the store comes back from IndexedDB and the game goes on at level 3.
    await page.goto(session.base + `index.html?seed=4&fixed-step&trace=${trace}`, { waitUntil: 'load', timeout: minutes(2) });
    reader = new TraceReader(page, trace);
    const again = new Player(page, reader);
    const title = await again.playUntil('the level shown after the reload', (t) => {
      const shown = t.filter(channel('LevelTitle')).filter((l) => l.value);
      return shown.length ? shown[shown.length - 1].value : null;
    }, minutes(3));
    assert.equal(title, 'LEVEL 3');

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
