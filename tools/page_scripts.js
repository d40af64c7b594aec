// The page's scripts as the site ships them.
//
// Joined: a module and the modules it imports statically become one file, so
// that a phone asks for one script instead of six before the first frame
// (over HTTP/1.1 a host gives a page six connections, and the game module
// waited for one). Each imported module runs in a function of its own, in
// the order of the imports, and hands over what it exports; an import
// becomes a constant taken from it. Only what the page uses is supported:
// named imports of relative modules, and exports of functions, classes and
// constants (a joined module cannot give a live binding); anything else
// stops the build. A joined module runs inside the entry's scope: a global it
// reads by a name the entry also declares at its top would find the entry's
// (the page's modules read no such global; keep it so).
//
// Stripped: the same code without its comments and indentation (a third less
// to download). Nothing is renamed or rewritten: the text between two tokens
// (space and comments) becomes one line end where it held one, so that
// automatic semicolons fall where they fell, else one space where it held
// anything; the tokens themselves (strings, templates, regular expressions)
// are copied as they are. The result is parsed again and must give the same
// tokens.
//
//   node page_scripts.js < [{ "name": ..., "module": true|false, "text": ...,
//                             "imports": { "./x.js": TEXT, ... } (joined in, optional) }]
//   > [{ "name": ..., "text": ... }]
//
// Needs acorn (Debian's node-acorn, which emscripten brings): NODE_PATH=/usr/share/nodejs.
'use strict';
const acorn = require('acorn');

const parse = (text, module, extra = {}) =>
  acorn.parse(text, Object.assign({ ecmaVersion: 'latest', sourceType: module ? 'module' : 'script' }, extra));

function tokensOf(text, module) {
  const tokens = [];
  parse(text, module, { onToken: (t) => tokens.push(t) });
  return tokens;
}

// A module as the body of a function that returns its exports.
function wrapped(name, text) {
  const ast = parse(text, true);
  const names = [];
  let out = '', at = 0;
  for (const node of ast.body) {
    if (node.type === 'ImportDeclaration') throw new Error(`${name} imports ${node.source.value}: not joined`);
    if (node.type === 'ExportDefaultDeclaration' || node.type === 'ExportAllDeclaration' ||
        (node.type === 'ExportNamedDeclaration' && !node.declaration))
      throw new Error(`${name}: only exported declarations can be joined`);
    if (node.type !== 'ExportNamedDeclaration') continue;
    const d = node.declaration;
    if (d.type === 'VariableDeclaration') {
      if (d.kind !== 'const') throw new Error(`${name}: an exported ${d.kind} would be a live binding`);
      for (const v of d.declarations) {
        if (v.id.type !== 'Identifier') throw new Error(`${name}: an exported pattern`);
        names.push(v.id.name);
      }
    } else {
      names.push(d.id.name);
    }
    out += text.slice(at, node.start);  // the export keyword goes
    at = d.start;
  }
  out += text.slice(at);
  return `(() => {\n${out}\nreturn { ${names.join(', ')} };\n})()`;
}

function joined(name, text, imports) {
  const ast = parse(text, true);
  let out = '', at = 0, n = 0;
  for (const node of ast.body) {
    if (node.type !== 'ImportDeclaration') continue;
    const from = node.source.value;
    if (!(from in imports)) throw new Error(`${name} imports ${from}, which was not given`);
    const taken = node.specifiers.map((s) => {
      if (s.type !== 'ImportSpecifier') throw new Error(`${name}: only named imports of ${from} can be joined`);
      return s.imported.name === s.local.name ? s.local.name : `${s.imported.name}: ${s.local.name}`;
    });
    out += text.slice(at, node.start) + `const { ${taken.join(', ')} } = ${wrapped(from, imports[from])};`;
    at = node.end;
    ++n;
  }
  if (n !== Object.keys(imports).length) throw new Error(`${name} does not import every module given`);
  return out + text.slice(at);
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
      const text = f.imports ? joined(f.name, f.text, f.imports) : f.text;
      out.push({ name: f.name, text: strip(text, f.module) });
    } catch (e) {
      process.stderr.write(`page_scripts.js: ${f.name}: ${e.message}\n`);
      process.exit(1);
    }
  }
  process.stdout.write(JSON.stringify(out));
});
