// The page's scripts as shipped (tools/js_strip.js): code whose meaning hangs
// on line ends, spaces and comment-like text gives the same values stripped,
// and its comments are gone.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const { execFileSync } = require('child_process');

const fixture = fs.readFileSync(path.join(__dirname, 'fixtures', 'strip_tricky.js'), 'utf8');
const out = execFileSync(process.execPath, [path.join(__dirname, '..', '..', 'tools', 'js_strip.js')], {
  input: JSON.stringify([{ name: 'strip_tricky.js', module: false, text: fixture }]),
  env: Object.assign({}, process.env, { NODE_PATH: '/usr/share/nodejs' }),
});
const stripped = JSON.parse(out)[0].text;
const values = (text) => JSON.stringify(vm.runInNewContext(text));
assert.strictEqual(values(stripped), values(fixture));
assert.deepStrictEqual(JSON.parse(values(fixture)).f, 'undefined', 'the fixture still tests the line end after return');
for (const comment of ['a comment where', 'the line end makes', 'a prefix increment', '/*c*/'])
  assert.ok(!stripped.includes(comment), `"${comment}" is gone`);
assert.ok(stripped.includes('keeps /* its */ spaces') && stripped.includes("it\\'s /* still */ a string"), 'strings kept');
assert.ok(stripped.length < fixture.length * 0.7, 'smaller');
console.log('ok   js_strip');
