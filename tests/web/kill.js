// A browser killed in the middle of writing: Chromium started on a profile of
// its own, the page writing two files of the save folder over and over (large
// files, each version numbered and closed by its number), a SIGKILL at a
// chosen moment, then Chromium started again on the profile and the files the
// page finds at its start read back.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const { chromium } = require('playwright-core');
const b = require('./browser.js');

const fileBytes = 48 * 1024;

function startChromium(profile) {
  return new Promise((resolve, reject) => {
    const p = spawn(b.chromiumPath, b.chromiumArgs().concat(['--headless=new', '--disable-gpu',
      '--remote-debugging-port=0', `--user-data-dir=${profile}`, '--no-first-run', 'about:blank']),
    { stdio: ['ignore', 'ignore', 'pipe'] });
    let err = '';
    p.stderr.on('data', (d) => {
      err += d;
      const m = err.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) resolve({ process: p, ws: m[1] });
    });
    p.on('exit', () => reject(new Error('chromium exited: ' + err.slice(-400))));
  });
}

// A version's text: "version N", filler, then "end N".
function checkWhole(name, text) {
  const m = /^version (\d+)\n/.exec(text);
  if (!m) return { problem: `${name} does not start with a version` };
  const n = Number(m[1]);
  if (!text.endsWith(`end ${n}\n`) || text.length !== fileBytes) return { problem: `${name}: version ${n} is cut (${text.length} bytes)` };
  return { version: n };
}

async function killedBrowserRun(url, profile, killAfterMs) {
  fs.mkdirSync(profile, { recursive: true });
  let c = await startChromium(profile);
  let browser = await chromium.connectOverCDP(c.ws);
  let context = browser.contexts()[0];
  let page = await b.open(context, url);
  await page.evaluate((size) => {
    const text = (n, name) => {
      const head = `version ${n}\n`, tail = `end ${n}\n`;
      return head + name.repeat(Math.ceil(size / name.length)).slice(0, size - head.length - tail.length) + tail;
    };
    const bytes = (s) => Uint8Array.from(s, (ch) => ch.charCodeAt(0));
    window.returned = 0;
    let n = 0;
    const write = () => {
      ++n;
      window.tolva.keeper.put('kill-a', bytes(text(n, 'a')));
      window.tolva.keeper.put('kill-b', bytes(text(n, 'b')));
      window.returned = n;
      setTimeout(write, 2);
    };
    write();
  }, fileBytes);
  await page.waitForTimeout(killAfterMs);
  const returned = await page.evaluate(() => window.returned);
  c.process.kill('SIGKILL');
  await new Promise((r) => c.process.once('exit', r));
  browser.close().catch(() => {});

  c = await startChromium(profile);
  browser = await chromium.connectOverCDP(c.ws);
  context = browser.contexts()[0];
  page = await b.open(context, url);
  const files = await page.evaluate(() => window.tolva.loaded());
  await browser.close();
  c.process.kill('SIGKILL');
  const result = { whole: true, atLeastReturned: true, returned, found: [] };
  for (const name of ['kill-a', 'kill-b']) {
    if (!(name in files)) {
      Object.assign(result, { whole: false, problem: `${name} is missing` });
      continue;
    }
    const r = checkWhole(name, files[name]);
    if (r.problem) Object.assign(result, { whole: false, problem: r.problem });
    else {
      result.found.push(r.version);
      if (r.version < returned) result.atLeastReturned = false;
    }
  }
  return result;
}

module.exports = { killedBrowserRun, startChromium };
