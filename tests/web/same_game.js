// The same game on both bindings: one script played by the native headless
// binary and by the browser build's module under Node, each in a folder of its
// own from an empty save folder. Every file the native run leaves (state files,
// save files, the draw list at every screenshot; not the PNGs, which only the
// native binding paints) must be in the other folder with the same bytes, and
// the module's run must leave nothing else.
//
//   node same_game.js NATIVE_BINARY SITE SCRIPT
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { playWasm, playNative } = require('./play_node.js');

function filesUnder(root, skip) {
  const out = [];
  (function walk(rel) {
    for (const e of fs.readdirSync(path.join(root, rel), { withFileTypes: true })) {
      const r = path.join(rel, e.name);
      if (e.isDirectory()) walk(r);
      else if (!skip(r)) out.push(r);
    }
  })('');
  return out.sort();
}

async function main() {
  const [native, site, script] = process.argv.slice(2);
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'tolva-same-game-'));
  const nativeDir = path.join(top, 'native'), webDir = path.join(top, 'web');
  let failed = false;
  try {
    playNative(native, nativeDir, script, { drawDumps: true });
    const web = await playWasm(site, webDir, script);
    if (web.rc !== 0) throw new Error(`module run: status ${web.rc}\n${web.errors}`);

    const expected = filesUnder(nativeDir, (r) => r.endsWith('.png'));
    const got = filesUnder(webDir, () => false);
    if (!expected.some((r) => r.endsWith('.draws')) && /^\s*screenshot\s/m.test(fs.readFileSync(script, 'utf8')))
      throw new Error('the native run wrote no draw lists');
    for (const r of expected) {
      if (!got.includes(r)) {
        console.error(`missing in the module's run: ${r}`);
        failed = true;
        continue;
      }
      const a = fs.readFileSync(path.join(nativeDir, r)), b = fs.readFileSync(path.join(webDir, r));
      if (!a.equals(b)) {
        let at = 0;
        while (at < a.length && at < b.length && a[at] === b[at]) ++at;
        const line = a.subarray(0, at).toString().split('\n').length;
        console.error(`${r} differs from byte ${at} (line ${line}):\n  native: ${a.subarray(at, at + 120)}\n  module: ${b.subarray(at, at + 120)}`);
        failed = true;
      }
    }
    for (const r of got)
      if (!expected.includes(r)) {
        console.error(`only in the module's run: ${r}`);
        failed = true;
      }
    console.log(`${path.basename(script)}: ${expected.length} files compared`);
  } finally {
    if (!failed) fs.rmSync(top, { recursive: true, force: true });
    else console.error(`both runs kept in ${top}`);
  }
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(String(e && e.stack || e));
  process.exit(1);
});
