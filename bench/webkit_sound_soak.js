// Page loads in WebKitGTK (its MiniBrowser, driven as tests/web/engines.js
// drives it), each watched until the sounds are made or the page has said it
// plays without them: a count of visits whose sound worker had to be started
// again, and of silent ones. Windows are opened afresh every few loads (a
// first visit) and reloaded in between (a visit from the offline copy).
//
//   node webkit_sound_soak.js SITE [LOADS] [JSON_OUT]
'use strict';
const fs = require('fs');
const path = require('path');
const { serve } = require('../tests/web/serve.js');
const b = require('../tests/web/browser.js');
const engines = require('../tests/web/engines.js');

const [site, loadsArg, out] = process.argv.slice(2);
const loads = Number(loadsArg || 100);
const perWindow = 5;

(async () => {
  const server = await serve(site);
  const engine = await engines.launchEngine('webkit');
  const tally = { loads: 0, whole: 0, restarted: 0, silent: 0, failures: [], madeMs: [] };
  let page = null;
  try {
    for (let i = 0; i < loads; ++i) {
      if (i % perWindow === 0) {
        if (page) await page.close();
        page = await engines.openGame(engine, server.url);
      } else {
        await page.reload();
        await b.started(page);
      }
      const s = await page.waitForFunction(() => {
        const a = window.tolva.audio.status();
        return a.silent || (a.made > 0 && !a.making);
      }, null, { timeout: 120000 }).then(() => page.evaluate(() => window.tolva.audio.status()));
      ++tally.loads;
      if (s.silent) ++tally.silent;
      else ++tally.whole;
      if (s.failures.length) {
        ++tally.restarted;
        tally.failures.push(...s.failures);
      }
      tally.madeMs.push(Math.round(s.madeMs));
      process.stdout.write(`\rload ${i + 1}/${loads}: ${tally.whole} with every sound, ${tally.restarted} restarted, ${tally.silent} silent`);
    }
  } finally {
    if (page) await page.close().catch(() => {});
    await engine.close();
    await engines.shutdown();
    await server.close();
  }
  const sorted = tally.madeMs.slice().sort((x, y) => x - y);
  const summary = { loads: tally.loads, whole: tally.whole, restarted: tally.restarted, silent: tally.silent,
    failures: tally.failures, madeMsMedian: sorted[Math.floor(sorted.length / 2)], madeMsWorst: sorted[sorted.length - 1] };
  console.log('\n' + JSON.stringify(summary, null, 1));
  if (out) fs.writeFileSync(path.resolve(out), JSON.stringify(summary, null, 1) + '\n');
  process.exit(tally.silent || tally.whole !== tally.loads ? 1 : 0);
})();
