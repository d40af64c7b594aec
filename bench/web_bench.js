// The browser build's figures (make bench-web, also run by make bench), in
// Debian's Chromium through playwright-core, headless, at a phone's size:
//   first_visit/<kind>   bytes a first visit transfers, gzip as a static host
//                        sends them, by kind (goal: 1 MB in all)
//   first_frame          navigation to the first frame painted, ms, median of
//                        fresh visits (goal: 250 ms) and of visits the
//                        service worker answers
//   replay/<page>        the draw list painted on the canvas at device pixel
//                        ratio 3, ms a frame, median of batches (goal: median
//                        1 ms); `with_raster` also reads a pixel back after
//                        each paint, which makes Chromium rasterise it
//   saves/close_at_once  a hint bought, the page closed at once: how often the
//                        new page has it
//   saves/killed         a browser killed while writing: files whole, and not
//                        older than the last write that had returned
//
//   node bench/web_bench.js SITE OUT.json
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { serve } = require('../tests/web/serve.js');
const b = require('../tests/web/browser.js');
const { killedBrowserRun } = require('../tests/web/kill.js');

const [site, out] = process.argv.slice(2);
const splashFrames = 480;
const median = (xs) => {
  const s = [...xs].sort((a, c) => a - c);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'tolva-web-bench-'));
process.on('exit', () => fs.rmSync(tmp, { recursive: true, force: true }));
const report = {};
const row = (name, value, unit, note = '') => {
  report[name] = { value, unit, note };
  console.log(`${name.padEnd(34)} ${String(value).padStart(12)} ${unit.padEnd(8)} ${note}`);
};

function kindOf(p) {
  if (/soundgen\.|sound_worker\.js/.test(p)) return 'sounds';
  if (/images\.json$|\.png$/.test(p)) return 'images';
  if (/\.(js|wasm|html)$|\/$/.test(p)) return 'code';
  return 'other';
}

async function firstVisit(browser, url, server) {
  const context = await browser.newContext(b.phone);
  server.log.length = 0;
  const page = await b.open(context, url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => window.tolva.audio.status().madeMs > 0, null, { timeout: 30000 });
  const madeMs = await page.evaluate(() => window.tolva.audio.status().madeMs);
  await page.waitForTimeout(300);
  const bytes = { code: 0, images: 0, font: 0, sounds: 0, other: 0 };
  for (const r of server.log) bytes[kindOf(r.path)] += r.bytes;
  // The font travels inside tolva.wasm: its share is the typeface's own gzip size.
  const ttf = '/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf';
  bytes.font = zlib.gzipSync(fs.readFileSync(ttf), { level: 9 }).length;
  bytes.code -= bytes.font;
  for (const k of ['code', 'images', 'font', 'sounds', 'other'])
    row(`first_visit/${k}`, bytes[k], 'bytes', k === 'font' ? '(inside tolva.wasm, counted out of code)' : '');
  const total = Object.values(bytes).reduce((a, c) => a + c, 0);
  row('first_visit/total', total, 'bytes', `goal <= 1048576; ${server.log.length} requests`);
  // The sounds as files instead: the generator's WAVs, gzip.
  const wavs = fs.mkdtempSync(path.join(tmp, 'wav-'));
  await new Promise((resolve, reject) => {
    const factory = require(path.resolve(site, 'soundgen.js'));
    factory({ wasmBinary: fs.readFileSync(path.resolve(site, 'soundgen.wasm')), print: () => {}, printErr: () => {} })
      .then((m) => {
        m.callMain(['/s']);
        let raw = 0, packed = 0;
        for (const f of m.FS.readdir('/s')) {
          if (!f.endsWith('.wav')) continue;
          const data = m.FS.readFile('/s/' + f);
          raw += data.length;
          packed += zlib.gzipSync(data, { level: 9 }).length;
        }
        row('sounds/as_wav_files', packed, 'bytes', `gzip; ${raw} bytes raw, what the generator saves`);
        resolve();
      }, reject);
  });
  fs.rmSync(wavs, { recursive: true, force: true });
  row('sounds/made_in_page', madeMs.toFixed(0), 'ms', 'in a worker, from its start to the last sound');
  await context.close();
}

async function firstFrame(browser, url) {
  const fresh = [], again = [];
  for (let i = 0; i < 9; ++i) {
    const context = await browser.newContext(b.phone);
    const page = await b.open(context, url);
    fresh.push(await page.evaluate(() => window.tolvaFirstFrame));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 10000 }).catch(() => {});
    await page.reload();
    await b.started(page);
    again.push(await page.evaluate(() => window.tolvaFirstFrame));
    await context.close();
  }
  row('first_frame/first_visit', median(fresh).toFixed(1), 'ms', `goal <= 250; ${fresh.map((x) => x.toFixed(0)).join(' ')}`);
  row('first_frame/offline_copy', median(again).toFixed(1), 'ms', `from the service worker; ${again.map((x) => x.toFixed(0)).join(' ')}`);
}

const pages = [
  ['mainmenu', `frames ${splashFrames}`],
  ['selectlevels', `frames ${splashFrames}\ntap-button selectlevels`],
  ['selectquiz', `frames ${splashFrames}\ntap-button selectlevels\ntap-button level0`],
  ['quizpage_three_lines', `frames ${splashFrames}\nopen-quiz 146`],
  ['hintshop', `frames ${splashFrames}\nopen-quiz 146\ntap-button buyquizhints`],
];

async function replay(browser, url) {
  for (const [name, setup] of pages) {
    const context = await browser.newContext(b.phone);
    const page = await b.open(context, url);
    const r = await page.evaluate(async (text) => {
      const t = window.tolva;
      t.restart();
      if (t.script(text + '\nframes 120') !== 0) return null;
      const at = t.module._tolva_web_draw();
      t.painter.paint(at);
      await t.painter.loading();
      t.replay(20);  // warm
      const batch = 50, plain = [], raster = [];
      for (let k = 0; k < 15; ++k) {
        let t0 = performance.now();
        t.replay(batch);
        plain.push((performance.now() - t0) / batch);
        t0 = performance.now();
        for (let i = 0; i < batch; ++i) {
          t.replay(1);
          t.painter.ctx.getImageData(0, 0, 1, 1);
        }
        raster.push((performance.now() - t0) / batch);
      }
      const cmds = t.module.HEAPF64[at >> 3];
      return { plain, raster, cmds, size: [t.painter.width, t.painter.height] };
    }, setup);
    if (!r) throw new Error(`${name}: the setup script failed`);
    row(`replay/${name}`, median(r.plain).toFixed(3), 'ms', `goal median <= 1; ${r.cmds} commands, ${r.size.join('x')} px`);
    row(`replay/${name}/with_raster`, median(r.raster).toFixed(3), 'ms', '');
    await context.close();
  }
}

async function survival(browser, url) {
  const trials = 20;
  let kept = 0;
  for (let i = 0; i < trials; ++i) {
    const context = await browser.newContext(b.phone);
    let page = await b.open(context, url);
    await page.evaluate((n) => {
      window.tolva.script(`frames ${n}\nopen-quiz 1\ntap-button buyquizhints\ntap-button hint0`);
    }, splashFrames);
    await page.close();
    page = await b.open(context, url);
    if (await page.evaluate(() => window.tolva.script('open-quiz 1\nexpect descriptionhintbought 1')) === 0) ++kept;
    await context.close();
  }
  row('saves/close_at_once', `${kept}/${trials}`, 'kept', 'a hint bought, the page closed at once');

  const kills = 10;
  let whole = 0, recent = 0;
  for (let i = 0; i < kills; ++i) {
    const r = await killedBrowserRun(url, path.join(tmp, `kill-${i}`), 100 + 90 * i);
    if (r.whole) ++whole;
    if (r.whole && r.atLeastReturned) ++recent;
  }
  row('saves/killed/whole', `${whole}/${kills}`, 'files', 'both files one whole version after a SIGKILL');
  row('saves/killed/not_older', `${recent}/${kills}`, 'files', 'not older than the last write that returned');
}

(async () => {
  const server = await serve(site);
  const browser = await b.launch();
  try {
    console.log(`Chromium ${browser.version()}, headless, ${b.phone.viewport.width}x${b.phone.viewport.height} ` +
      `CSS px at device pixel ratio ${b.phone.deviceScaleFactor}`);
    await firstVisit(browser, server.url, server);
    await firstFrame(browser, server.url);
    await replay(browser, server.url);
    await survival(browser, server.url);
  } finally {
    await browser.close();
    await server.close();
  }
  if (out) fs.writeFileSync(out, JSON.stringify(report, null, 2) + '\n');
})().catch((e) => {
  console.error(e && e.stack || e);
  process.exit(1);
});
