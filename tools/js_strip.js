// The page's scripts as the site ships them: the same code without its
// comments and indentation (a third less to download before the first frame
// on a phone). Nothing is renamed or rewritten: the text between two tokens
// (space and comments) becomes one line end where it held one, so that
// automatic semicolons fall where they fell, else one space where it held
// anything; the tokens themselves (strings, templates, regular expressions)
// as they are. The result is parsed again and must give the same tokens.
//
//   node js_strip.js < [{ "name": ..., "module": true|false, "text": ... }]
//   > [{ "name": ..., "text": ... }]
//
// Needs acorn (Debian's node-acorn, which emscripten brings): NODE_PATH=/usr/share/nodejs.
'use strict';
const acorn = require('acorn');

function tokensOf(text, module) {
  const tokens = [];
  acorn.parse(text, {
    ecmaVersion: 'latest', sourceType: module ? 'module' : 'script', allowHashBang: true,
    onToken: (t) => tokens.push(t),
  });
  return tokens;
}

function strip(text, module) {
  const tokens = tokensOf(text, module);
  let out = '', at = 0;
  for (const t of tokens) {
    if (t.type === acorn.tokTypes.eof) break;
    const gap = text.slice(at, t.start);
    if (out !== '' && gap !== '') out += /[\n\r\u2028\u2029]/.test(gap) ? '\n' : ' ';
    out += text.slice(t.start, t.end);
    at = t.end;
  }
  out += '\n';
  const same = (a, b) => a.length === b.length && a.every((t, i) => t.type === b[i].type &&
    JSON.stringify(t.value) === JSON.stringify(b[i].value));
  if (!same(tokens, tokensOf(out, module))) throw new Error('the stripped text reads differently');
  return out;
}

let input = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', (d) => { input += d; });
process.stdin.on('end', () => {
  const files = JSON.parse(input);
  const out = [];
  for (const f of files) {
    try {
      out.push({ name: f.name, text: strip(f.text, f.module) });
    } catch (e) {
      process.stderr.write(`js_strip.js: ${f.name}: ${e.message}\n`);
      process.exit(1);
    }
  }
  process.stdout.write(JSON.stringify(out));
});
