// Screenshots of the browser build in Chromium at a phone's size (390 x 844
// CSS pixels, device pixel ratio 3, touch), played by touches: the main menu,
// the trophy room, the saves window (with its file buttons, as the page has
// files), a quiz with a few letters typed, the hint shop and the coin shop over it.
// With an engine named, the same screens in Firefox ESR or WebKitGTK (at the
// size each engine's driver can give: WebKitGTK's narrowest window is 447 CSS
// px, so it shows 480 x 854 at one device pixel a CSS pixel).
//
//   node tools/web_screenshots.js SITE OUTDIR [chromium|firefox|webkit]   (make web-screenshots)
'use strict';
const fs = require('fs');
const path = require('path');
const { serve } = require('../tests/web/serve.js');
const b = require('../tests/web/browser.js');
const engines = require('../tests/web/engines.js');

(async () => {
  const [site, out, engineName = 'chromium'] = process.argv.slice(2);
  fs.mkdirSync(out, { recursive: true });
  const server = await serve(site);
  const engine = await engines.launchEngine(engineName);
  try {
    const page = await engines.openGame(engine, server.url);
    await b.splashSkipped(page);
    const shot = async (name) => {
      await b.frames(page, 20);
      await b.painted(page);
      await b.frames(page, 2);
      await page.screenshot({ path: path.join(out, name) });
      console.log(path.join(out, name));
    };
    await shot('main-menu.png');
    await b.tapButton(page, 'achievements');
    await shot('trophy-room.png');
    await page.keyboard.press('Escape');
    await b.tapButton(page, 'backupsaves');
    await shot('saves-window.png');
    await b.tapButton(page, 'closebackupwindow');
    for (const f of ['selectlevels', 'level0', 'quiz2', 'keyboard9', 'keyboard10', 'keyboard21']) await b.tapButton(page, f);
    await shot('quiz.png');
    await b.tapButton(page, 'buyquizhints');
    await shot('hint-shop.png');
    await b.tapButton(page, 'iapshop');
    await shot('coin-shop.png');
    const errors = await page.errors();
    if (errors.length) throw new Error(errors.join('\n'));
  } finally {
    await engine.close();
    await engines.shutdown();
    await server.close();
  }
})().catch((e) => {
  console.error(e && e.stack || e);
  process.exit(1);
});
