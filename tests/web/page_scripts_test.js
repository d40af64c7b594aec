// The page's scripts as shipped (tools/page_scripts.js): a module and its
// imports joined into one give the same values as the modules loaded one by
// one, and what cannot be joined faithfully stops the build; code whose
// meaning hangs on line ends, spaces and comment-like text gives the same
// values stripped, and its comments are gone.
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const vm = require('vm');
const { spawnSync } = require('child_process');

const fixtures = path.join(__dirname, 'fixtures');
const read = (name) => fs.readFileSync(path.join(fixtures, name), 'utf8');
// [{ name, text }] as the site gets them, or null and the message when the build stops.
function shipped(scripts) {
  const r = spawnSync(process.execPath, [path.join(__dirname, '..', '..', 'tools', 'page_scripts.js')], {
    input: JSON.stringify(scripts), env: Object.assign({}, process.env, { NODE_PATH: '/usr/share/nodejs' }),
  });
  return r.status === 0 ? { out: JSON.parse(r.stdout) } : { out: null, error: String(r.stderr) };
}

(async () => {
  // Joined: the same values as the two modules loaded by Node.
  const { seen: want } = await import(path.join(fixtures, 'join_main.mjs'));
  const joined = shipped([{ name: 'join_main.mjs', module: true, text: read('join_main.mjs'),
    imports: { './join_part.mjs': read('join_part.mjs') } }]);
  assert.ok(joined.out, joined.error);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tolva-join-'));
  fs.writeFileSync(path.join(dir, 'joined.mjs'), joined.out[0].text);
  const { seen: got } = await import(path.join(dir, 'joined.mjs'));
  fs.rmSync(dir, { recursive: true, force: true });
  assert.deepStrictEqual(got, want);
  assert.deepStrictEqual(want, { order: 'part,main', doubled: 20, counted: 2, hidden: 10 });

  // What joining would change stops the build.
  for (const [part, entry, why] of [
    ['export let n = 1;', "import { n } from './p.js';", /live binding/],
    ['export default 1;', "import { n } from './p.js';", /only exported declarations/],
    ['export default 1;', "import n from './p.js';", /only named imports/],
    ['export const n = 1;', "import * as p from './p.js';", /only named imports/],
    ["import { m } from './q.js';\nexport const n = m;", "import { n } from './p.js';", /imports \.\/q\.js: not joined/],
    ['export const n = 1;', 'const n = 1;', /does not import every module/],
  ]) {
    const r = shipped([{ name: 'e.js', module: true, text: entry, imports: { './p.js': part } }]);
    assert.ok(r.out === null && why.test(r.error), `refused for ${why}: ${r.error}`);
  }

  // Stripped: the same values, without the comments.
  const fixture = read('strip_tricky.js');
  const strip = shipped([{ name: 'strip_tricky.js', module: false, text: fixture }]);
  assert.ok(strip.out, strip.error);
  const stripped = strip.out[0].text;
  const values = (text) => JSON.stringify(vm.runInNewContext(text));
  assert.strictEqual(values(stripped), values(fixture));
  assert.strictEqual(JSON.parse(values(fixture)).f, 'undefined', 'the fixture still tests the line end after return');
  for (const comment of ['a comment where', 'the line end makes', 'a prefix increment', '/*c*/'])
    assert.ok(!stripped.includes(comment), `"${comment}" is gone`);
  assert.ok(stripped.includes('keeps /* its */ spaces') && stripped.includes("it\\'s /* still */ a string"), 'strings kept');
  assert.ok(stripped.length < fixture.length * 0.7, 'smaller');
  console.log('ok   page_scripts');
})().catch((e) => {
  console.error(e && e.stack || e);
  process.exit(1);
});
