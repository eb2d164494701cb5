// The web build's benchmarks, one line each (scripts/bench runs this when build/web is there):
//   goal web-size:  what the page downloads (wasm, scripts, data, page) gzipped, MB (target < 3)
//   goal web-start: from navigation to the game's first frame, s (target < 3; median of 3 loads)
//   goal web-frame: the 99th percentile of a frame's time in the page over level 1 played by the
//                   bot, in headless chromium on software WebGL at 540 x 960, ms (target < 16.7)
// and, as figures, the time between frames the browser shows (its display pace included) and the
// frames per second over the level.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { buildDir, minutes, openGame, readTrace, startBrowser, waitFor } from './harness.mjs';

function goal(name, measured, unit, op, target) {
  const met = op === '<' ? measured < target : measured > target;
  const line = `goal ${name}: ${Number(measured.toPrecision(3))} ${unit} (target ${op} ${target}) ${met ? 'met' : 'not met'}`;
  console.log(line);
  return met;
}
function figure(name, measured, unit, note) {
  console.log(`figure ${name}: ${Number(measured.toPrecision(3))} ${unit} (${note})`);
}
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

let allMet = true;

// Size: every file the page fetches, each gzipped as a server would send it.
let gz = 0;
for (const f of ['index.html', 'vorning.js', 'vorning.worker.js', 'vorning.wasm', 'vorning.data']) {
  gz += gzipSync(readFileSync(join(buildDir, f)), { level: 9 }).length;
}
allMet = goal('web-size', gz / 1e6, 'MB', '<', 3) && allMet;

const session = await startBrowser();
try {
  // Start: three fresh loads (each its own browser profile, nothing cached).
  const starts = [];
  for (let i = 0; i < 3; ++i) {
    const context = await session.browser.createBrowserContext();
    const { page } = await openGame(session, 'seed=1&fixed-step', { context });
    starts.push(await waitFor('the first frame', () => page.evaluate(() => Module.vorningFirstFrameAt), minutes(2)));
    await context.close();
  }
  allMet = goal('web-start', percentile(starts, 50) / 1000, 's', '<', 3) && allMet;

  // Frames: level 1 played by the bot, from the race's start to its finish.
  const context = await session.browser.createBrowserContext();
  const trace = '/tmp/trace.jsonl';
  const { page, lines } = await openGame(session, `seed=1&autoplay&fixed-step&levels=1&trace=${trace}`, { context });
  await waitFor('the race', async () =>
    (await readTrace(page, trace)).some((l) => l.kind === 'channel' && l.name === 'LevelTitle' && l.value === 'LEVEL 1'),
  minutes(3));
  await page.evaluate(() => {
    Module.vorningFrameTimes = [];
    window.vorningIntervals = [];
    let last = performance.now();
    const tick = (now) => {
      window.vorningIntervals.push(now - last);
      last = now;
      if (!Module.vorningRunEnded) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    window.vorningRaceStart = performance.now();
  });
  await waitFor('the finish', async () => lines.some((l) => /^LEVEL 1: /.test(l)), minutes(10));
  const { times, intervals, seconds } = await page.evaluate(() => ({
    times: Module.vorningFrameTimes, intervals: window.vorningIntervals.slice(1),
    seconds: (performance.now() - window.vorningRaceStart) / 1000,
  }));
  allMet = goal('web-frame', percentile(times, 99), 'ms', '<', 16.7) && allMet;
  figure('web-frame-interval', percentile(intervals, 99), 'ms', `99th percentile between shown frames, median ${percentile(intervals, 50).toFixed(1)} ms`);
  figure('web-fps', times.length / seconds, 'frames/s', `over level 1, ${times.length} frames`);
  await context.close();
} finally {
  await session.close();
}
process.exitCode = allMet ? 0 : 1;
