// The clipboard and the player's files for the game's backup code: the
// Clipboard API where the browser allows it, and where it does not a small
// window of the page's own with the code in a text field, selected for the
// system's copy, or an empty one to paste into; a file saved by a download and
// one opened by the file picker. What the player hands over goes to the game
// through _tolva_web_text_arrived.

const mostBytes = 65536;  // the game looks at no more than this

// Keeps the page's game keys, its text-selection guard and its context-menu
// guard away from the window's own fields.
function shielded(el) {
  for (const type of ['keydown', 'keyup', 'selectstart', 'contextmenu', 'dragstart', 'dblclick', 'touchmove'])
    el.addEventListener(type, (e) => e.stopPropagation());
  return el;
}

function panel(title, text, buttons) {
  const back = shielded(document.createElement('div'));
  back.className = 'tolva-backup';
  back.setAttribute('role', 'dialog');
  back.setAttribute('aria-label', title);
  back.style.cssText = 'position:fixed;inset:0;display:flex;align-items:center;justify-content:center;' +
    'background:rgba(6,22,26,.78);z-index:10;font:16px/1.4 sans-serif;color:#fff';
  const box = document.createElement('div');
  box.style.cssText = 'background:#103C44;border:3px solid #13262C;border-radius:18px;padding:16px;' +
    'width:min(86vw,24em);display:flex;flex-direction:column;gap:10px';
  const head = document.createElement('div');
  head.textContent = title;
  head.style.cssText = 'font-weight:bold';
  const field = document.createElement('textarea');
  field.value = text;
  field.rows = 6;
  field.spellcheck = false;
  field.autocapitalize = 'off';
  field.style.cssText = 'width:100%;box-sizing:border-box;font:15px/1.4 monospace;border-radius:8px;padding:8px;' +
    'user-select:text;-webkit-user-select:text';
  const row = document.createElement('div');
  row.style.cssText = 'display:flex;gap:10px;justify-content:flex-end';
  const close = () => back.remove();
  for (const [label, act] of buttons) {
    const b = document.createElement('button');
    b.textContent = label;
    b.style.cssText = 'font:bold 16px sans-serif;padding:8px 14px;border-radius:10px;border:2px solid #13262C;' +
      'background:#FFC83D;color:#13262C';
    b.addEventListener('click', () => {
      act(field.value);
      close();
    });
    row.append(b);
  }
  field.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') close();
  });
  box.append(head, field, row);
  back.append(box);
  document.body.append(back);
  field.focus();
  if (text) field.select();
  return field;
}

export function backupHost(m, withCString) {
  const give = (text) => {
    const t = String(text).slice(0, mostBytes + 1);
    withCString(m, t, (c) => m._tolva_web_text_arrived(c, m.lengthBytesUTF8(t)));
  };
  const showCode = (code) => panel('Your backup code: copy it and keep it', code, [['Done', () => {}]]);
  const askCode = () => panel('Paste your backup code', '', [['Cancel', () => {}], ['Restore', give]]);
  return {
    clipboardWrite(code) {
      if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(code).catch(() => showCode(code));
      else
        showCode(code);
    },
    clipboardRead() {
      if (navigator.clipboard && navigator.clipboard.readText)
        navigator.clipboard.readText().then((t) => (t.trim() ? give(t) : askCode()), askCode);
      else
        askCode();
    },
    fileSave(name, text) {
      const url = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
      const a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.append(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
    },
    fileOpen() {
      const input = document.createElement('input');
      input.type = 'file';
      input.accept = '.txt,text/plain';
      input.addEventListener('change', () => {
        const file = input.files && input.files[0];
        if (file) file.slice(0, mostBytes + 1).text().then(give, () => give(''));
      });
      input.click();
    },
  };
}
