// Helpers for the browser tests and benchmarks: Debian's Chromium through
// playwright-core, a phone's context, and the game's buttons tapped by touch
// where a player sees them.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('./serve.js');

const chromiumPath = process.env.TOLVA_CHROMIUM || '/usr/bin/chromium';
// Chromium's sandbox cannot start as root: only then is it switched off.
const chromiumArgs = () => (process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []);
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

function launch(extra = []) {
  return chromium.launch({ executablePath: chromiumPath, args: chromiumArgs().concat(extra) });
}

function launchPersistent(profile, options = {}, extra = []) {
  return chromium.launchPersistentContext(profile,
    Object.assign({ executablePath: chromiumPath, args: chromiumArgs().concat(extra) }, options));
}

// Opens the site and waits for the game's first frame; the page's errors are collected in page.errors.
async function open(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') page.errors.push(m.text());
  });
  await page.goto(url);
  await started(page);
  return page;
}

async function started(page) {
  await page.waitForFunction(() => window.tolvaFirstFrame && window.tolva, null, { timeout: 15000 });
}

const state = (page) => page.evaluate(() => window.tolva.state());
const frameNumber = (page) => page.evaluate(() => window.tolva.module._tolva_web_frame_number());

// Waits until the game has run n more frames by its own clock.
async function frames(page, n) {
  const from = await frameNumber(page);
  await page.waitForFunction((to) => window.tolva.module._tolva_web_frame_number() >= to, from + n, { polling: 'raf' });
}

// The splash's frames before the main menu; the splash run through at once by
// a script, and the menu's first frames painted.
const splashFrames = 480;
async function splashSkipped(page) {
  await page.evaluate((n) => window.tolva.script(`frames ${n}`), splashFrames);
  await frames(page, 2);
}

// The on-screen keys' letters, in the order of their buttons keyboard0, keyboard1, ...
const letters = 'qwertyuiopasdfghjklzxcvbnm';

// Types the open quiz's title as a player does: its letters on the on-screen keys.
async function typeTitle(page) {
  for (const ch of (await state(page)).quizname.toLowerCase())
    if (letters.includes(ch)) await tapButton(page, 'keyboard' + letters.indexOf(ch));
}

// From the main menu, by touch as a player goes: the level select, the first
// level, its first quiz, its title typed; then it is solved and paid for.
async function firstQuizSolvedByTouch(page) {
  assert.strictEqual((await state(page)).gamepage, 'mainmenu');
  for (const [button, next] of [['selectlevels', 'selectlevels'], ['level0', 'selectquiz'], ['quiz0', 'quizpage']]) {
    await tapButton(page, button);
    await waitPage(page, next);
  }
  assert.strictEqual((await state(page)).quiznumber, 0);
  await typeTitle(page);
  const s = await state(page);
  assert.strictEqual(s.quizsolved, 1, `typed ${s.playerguess}`);
  assert.strictEqual(s.monies, 110);
}

// null when the main menu's PLAY button shows its yellow where the native
// screenshot has it, else what the canvas holds there.
async function menuDrawn(page) {
  const [x, y] = await buttonCentre(page, 'selectlevels');
  const px = await page.evaluate(([dx, dy]) => {
    const p = window.tolva.painter;
    return Array.from(p.ctx.getImageData(Math.round((dx - 50) * p.scale), Math.round(dy * p.scale), 1, 1).data);
  }, [x, y - 25]);
  return px[0] > 200 && px[1] > 150 && px[2] < 120 ? null : `pixel ${px}`;
}

// The page's CSS pixel where a point of the design surface is drawn.
function toPage(page, x, y) {
  return page.evaluate(([dx, dy]) => {
    const p = window.tolva.painter, box = p.canvas.getBoundingClientRect();
    return [box.left + dx * p.scale * box.width / p.width, box.top + dy * p.scale * box.height / p.height];
  }, [x, y]);
}

// The centre of the top-most live button with this function, as the state file tells it.
async function buttonCentre(page, fn) {
  const s = await state(page);
  const found = s.entities.filter((e) => e.kind === 'button' && e.buttonfunction === fn);
  if (!found.length) throw new Error(`no button '${fn}' on page ${s.gamepage}`);
  found.sort((a, b) => a.depth - b.depth || b.id - a.id);
  const [l, t, r, b] = found[0].bbox;
  return [(l + r) / 2, (t + b) / 2];
}

// A touch on the button where it is drawn, then the frames that deliver it.
async function tapButton(page, fn) {
  const [x, y] = await buttonCentre(page, fn);
  const [px, py] = await toPage(page, x, y);
  await page.touchscreen.tap(px, py);
  await frames(page, 3);
}

async function waitPage(page, name) {
  await page.waitForFunction((n) => window.tolva.state().gamepage === n, name, { timeout: 5000 });
}

// Waits until fn() (run here, in the test, so that it may await the page) resolves to a truthy value, and
// returns that value. page.waitForFunction cannot do this: a promise it is given counts as truthy at once.
// A call that fails (the page navigating meanwhile) counts as not yet.
async function until(fn, what, timeout = 15000, every = 100) {
  const end = Date.now() + timeout;
  for (;;) {
    let v = null;
    try {
      v = await fn();
    } catch (e) { /* not yet */ }
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, every));
  }
}

// A suite's program: the site served, Chromium started, run(url, browser)
// played (it gives how many cases failed), both closed, and the exit status.
function suiteMain(site, run) {
  (async () => {
    const server = await serve(site);
    const browser = await launch();
    let failed = 0;
    try {
      failed = (await run(server.url, browser)) || 0;
    } finally {
      await browser.close();
      await server.close();
    }
    process.exit(failed ? 1 : 0);
  })().catch((e) => {
    console.error(e && e.stack || e);
    process.exit(1);
  });
}

// The frame the game drew last, painted once every picture it needs is in
// (a picture that cannot be had is left out by the painter).
async function painted(page) {
  await page.evaluate(async () => {
    const p = window.tolva.painter, at = window.tolva.module._tolva_web_draw();
    while (p.paint(at)) await p.loading();
  });
}

// Plays the named cases (every case when `only` is empty) one after another,
// each as fn(...args), and says ok or FAIL of each; returns how many failed.
async function casesRun(cases, only, args) {
  let failed = 0;
  for (const [name, fn] of Object.entries(cases)) {
    if (only.length && !only.includes(name)) continue;
    const t0 = Date.now();
    try {
      await fn(...args);
      console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
    } catch (e) {
      ++failed;
      console.log(`FAIL ${name}: ${e && e.stack || e}`);
    }
  }
  return failed;
}

// The screenshot script file cut at its screenshots: [name, the lines before it] for each.
function* screenChunks(script) {
  let chunk = [];
  for (const line of fs.readFileSync(script, 'utf8').split('\n')) {
    const shot = line.match(/^\s*screenshot\s+(\S+)/);
    if (!shot) {
      chunk.push(line);
      continue;
    }
    yield [shot[1], chunk.join('\n')];
    chunk = [];
  }
}

// Plays the screenshot script on the page (its clock held, from the first
// frame) and compares each screen with the native binary's screenshot of the
// same frame in dir: for each, the mean of every pixel's largest channel
// difference and the share of pixels off by more than 64.
async function screensAgainst(page, script, dir) {
  const results = [];
  for (const [shot, text] of screenChunks(script)) {
    const png = fs.readFileSync(path.join(dir, shot)).toString('base64');
    const d = await page.evaluate(async ([text, data]) => {
      if (window.tolva.script(text) !== 0) return null;
      const p = window.tolva.painter, at = window.tolva.module._tolva_web_draw();
      while (p.paint(at)) await p.loading();
      const img = new Image();
      img.src = 'data:image/png;base64,' + data;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = 480;
      c.height = 854;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const want = g.getImageData(0, 0, 480, 854).data, got = p.ctx.getImageData(0, 0, 480, 854).data;
      let sum = 0, far = 0;
      for (let i = 0; i < want.length; i += 4) {
        const diff = Math.max(Math.abs(want[i] - got[i]), Math.abs(want[i + 1] - got[i + 1]), Math.abs(want[i + 2] - got[i + 2]));
        sum += diff;
        if (diff > 64) ++far;
      }
      return { size: [p.width, p.height], mean: sum / (want.length / 4), far: far / (want.length / 4) };
    }, [text, png]);
    if (!d) throw new Error(`the script stopped before ${shot}`);
    if (d.size[0] !== 480 || d.size[1] !== 854) throw new Error(`${shot}: painted at ${d.size}, not 480 x 854`);
    results.push(Object.assign({ name: shot }, d));
  }
  return results;
}

module.exports = { until, letters, splashFrames, splashSkipped, typeTitle, firstQuizSolvedByTouch, menuDrawn, launch, launchPersistent, phone, open, started, state, frames, frameNumber, toPage, buttonCentre,
  tapButton, waitPage, chromiumPath, chromiumArgs, casesRun, screenChunks, screensAgainst, painted, suiteMain };
