// A player for the browser tests: taps what the screen offers, found by what the game shows
// (tapTargets: the buttons a tap reaches and where they are), never by fixed positions.
//
// Between races it goes the way a player on the way to the next level does: accepts the consent
// form, closes the full-screen ads (they wait for their close button), presses PLAY, and on the
// results takes the base reward ("CONTINUE", "No thanks"), passes on the rate prompt ("Later") and
// presses NEXT; it never taps what starts an ad. In the race it taps the shape buttons as a player
// who knows the level does: it watches its own racer on the level bar (the progress the game
// traces) and, a few steps before each stretch, taps the shape that crosses it (the runner on
// stairs, the boat on water, the car on flat ground when the level offers it); when its racer
// stands still it tries the other button, as a stuck player would.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { tap, tapTargets } from './harness.mjs';

const levelsDir = join(import.meta.dirname, '../../assets/levels');

// The level files (JSON with // comments), in play order.
function levelFile(number) {
  const name = readdirSync(levelsDir).sort().find((f) => f.startsWith(String(number).padStart(2, '0') + '_'));
  if (!name) throw new Error(`no level ${number} in ${levelsDir}`);
  const text = readFileSync(join(levelsDir, name), 'utf8').replace(/^\s*\/\/.*$/gm, '').replace(/\s\/\/[^"\n]*$/gm, '');
  return JSON.parse(text);
}

// The shape a player takes for a terrain, of those the level offers.
function shapeFor(terrain, shapes) {
  if (terrain === 'Water' && shapes.includes('Boat')) return 'Boat';
  if (terrain === 'Untagged' && shapes.includes('Car')) return 'Car';
  return 'Human';
}

// Per stretch: where it starts and ends on the level bar (0 to 100) and the shape for it.
export function racePlan(number) {
  const level = levelFile(number);
  const total = level.track.reduce((sum, s) => sum + s.length, 0);
  let at = 0;
  const stretches = level.track.map((s) => {
    const from = at;
    at += s.length;
    return { from: (100 * from) / total, to: (100 * at) / total, shape: shapeFor(s.terrain, level.shapes) };
  });
  return { shapes: level.shapes, stretches, unit: 100 / total };
}

const resultsButtons = [
  'Canvas/RateUs/RateUsPanel/Card/Later',
  'Canvas/LevelComplete/UnlockReward/Ok',
  'Canvas/LevelComplete/UnlockReward/NoThanks',
  'Canvas/LevelComplete/RewardMeter/NoThanks',
];

function lastChannel(lines, name) {
  for (let i = lines.length - 1; i >= 0; --i) {
    if (lines[i].kind === 'channel' && lines[i].name === name) return lines[i];
  }
  return null;
}

// One player on one page, reading its trace through `trace` (a TraceReader). `step()` looks once
// and taps at most once; `taps` lists what it tapped ({path, t}).
export class Player {
  constructor(page, trace, { next = true } = {}) {
    this.page = page;
    this.trace = trace;
    this.next = next;  // press NEXT on the results (else it stays on them)
    this.taps = [];
    this.lastTap = { path: '', t: -1 };
    this.plans = new Map();
    this.still = { progress: -1, since: 0 };
    this.hold = null;
  }

  async step() {
    const lines = await this.trace.read();
    const now = lines.length ? lines[lines.length - 1].t : 0;
    const targets = await tapTargets(this.page);
    const find = (path) => targets.find((t) => t.path === path && t.interactable);

    // The same button again only after half a second of game time (its response takes a frame or
    // a few; an ad's close is tapped until the ad goes).
    const press = async (target) => {
      if (!target) return false;
      if (this.lastTap.path === target.path && now - this.lastTap.t < 0.5) return true;
      await tap(this.page, target);
      this.lastTap = { path: target.path, t: now };
      this.taps.push({ path: target.path, label: target.label, t: now });
      return true;
    };

    const adClose = targets.find((t) => t.path.startsWith('ServiceCanvas/') && t.path.endsWith('/Close'));
    if (await press(adClose)) return;
    if (await press(targets.find((t) => t.path.startsWith('ServiceCanvas/') && t.path.endsWith('/Accept')))) return;
    for (const path of resultsButtons) {
      if (await press(find(path))) return;
    }
    if (this.next && (await press(find('Canvas/LevelComplete/Next')))) return;
    if (await press(find('Canvas/StartScreen/Play'))) return;
    await this.steer(lines, now, find, press);
  }

  async steer(lines, now, find, press) {
    const title = lastChannel(lines, 'LevelTitle');
    const level = title && /^LEVEL ([0-9]+)$/.exec(title.value || '');
    if (!level || !find('Canvas/ShapeButtons/Button0')) return;
    const number = Number(level[1]);
    if (!this.plans.has(number)) this.plans.set(number, racePlan(number));
    const plan = this.plans.get(number);
    const progress = lastChannel(lines, 'Progress_Player');
    const shape = lastChannel(lines, 'ShapeChange_Player');
    if (!progress || !shape || progress.t < title.t) return;
    const p = progress.value;
    const at = (q) => plan.stretches.find((s) => q < s.to) || plan.stretches[plan.stretches.length - 1];
    // On the runner's stretch (stairs) the runner until past it; on a vehicle's, a few steps
    // ahead whatever the next stretch needs (the level bar is a moment late, and a switch takes a
    // moment): the car stops at stairs, the boat where the water ends.
    const here = at(p);
    let want = plan.shapes.indexOf(here.shape === 'Human' ? 'Human' : at(p + 8 * plan.unit).shape);
    // Standing still (the level bar has not moved for two seconds): the other button, kept a while.
    if (Math.abs(p - this.still.progress) > 0.2 || p < 0.05) {
      this.still = { progress: p, since: now };
    } else if (now - this.still.since > 2) {
      this.hold = { shape: (plan.shapes.indexOf(shape.value) + 1) % plan.shapes.length, until: now + 3 };
      this.still.since = now;
    }
    if (this.hold && now < this.hold.until) want = this.hold.shape;
    if (plan.shapes.indexOf(shape.value) === want) return;
    // A switch asked for shows in a moment: the same button again only after a while.
    if (this.lastTap.path.endsWith(`/Button${want}`) && now - this.lastTap.t < 1.5) return;
    await press(find(`Canvas/ShapeButtons/Button${want}`));
  }

  // Plays until `done(lines)` gives something truthy, looking about four times a second (in real
  // time; what it waits for is the game's), or fails after `timeoutMs` saying what it saw.
  async playUntil(what, done, timeoutMs) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const lines = await this.trace.read();
      const value = await done(lines);
      if (value) return value;
      if (Date.now() > end) {
        const last = lines.length ? lines[lines.length - 1] : {};
        throw new Error(`timed out after ${Math.round(timeoutMs / 1000)} s playing until ${what}: game time ${last.t}, ` +
                        `last taps ${JSON.stringify(this.taps.slice(-6))}, ` +
                        `tappable ${JSON.stringify((await tapTargets(this.page)).map((t) => t.path))}`);
      }
      await this.step();
      await new Promise((ok) => setTimeout(ok, 250));
    }
  }
}
