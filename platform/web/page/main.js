// The page: loads the game module, its pictures and the save files, then runs
// the game's fixed 60 frames a second from requestAnimationFrame, feeds it the
// pointer (touch, mouse or pen as the one pointer), letter keys, Backspace and
// Escape (and the phone's back gesture as Escape), plays its sounds and keeps
// its saves.
import { Painter, fontFamily, paintAhead } from './replay.js';
import { audioCreate } from './audio.js';
import { storeOpen } from './store.js';
import { clockStart } from './clock.js';

const seed = 1;

const loading = document.getElementById('loading');
const canvas = document.getElementById('game');

function say(text) {
  const p = document.getElementById('message');
  p.textContent = text;
  p.hidden = false;
}

// Shown over the game, and gone after a while; it takes no touches.
let notices = 0;
function notice(text) {
  ++notices;
  const n = document.getElementById('notice');
  n.textContent = text;
  n.hidden = false;
  setTimeout(() => n.classList.add('gone'), 7000);
}

// Calls fn with a NUL-terminated copy of s in the module's memory.
function withCString(m, s, fn) {
  const n = m.lengthBytesUTF8(s) + 1;
  const at = m._malloc(n);
  m.stringToUTF8(s, at, n);
  try {
    return fn(at);
  } finally {
    m._free(at);
  }
}

async function boot() {
  const early = window.tolvaEarly || {};
  const compiled = early.module || WebAssembly.compileStreaming(fetch('tolva.wasm'));
  const pack = (early.images || fetch('images.json')).then((r) => r.json()).then((p) => {
    paintAhead(canvas, p);
    return p;
  });
  const audio = audioCreate();
  let storageTrouble = false;
  const troubled = () => {
    if (storageTrouble) return;
    storageTrouble = true;
    notice('This browser is not keeping Tolva\'s saves: your progress will be lost when the page closes.');
  };
  const store = storeOpen(troubled, early.database);

  const host = {
    soundPlay: (name, loop) => audio.play(name, loop),
    soundGain: (voice, gain) => audio.gain(voice, gain),
    filePut: (name, bytes) => kept.put(name, bytes),
    fileRemove: (name) => kept.remove(name),
  };
  let kept = null;
  const m = await window.Tolva({
    tolvaHost: host,
    instantiateWasm(imports, receive) {
      compiled.then((mod) => WebAssembly.instantiate(mod, imports))
        .then((instance) => receive(instance), (e) => say('Tolva could not start: ' + e));
      return {};
    },
  });

  // The start in a few tasks rather than one long one: the page stays
  // responsive, and the browser may paint the loading screen between them.
  const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));
  await nextTask();
  performance.mark('tolva-module');
  // The font the core measures with, painted with: the very same bytes.
  const fontAt = m._tolva_web_font_data(), fontSize = m._tolva_web_font_size();
  const face = new FontFace(fontFamily, m.HEAPU8.slice(fontAt, fontAt + fontSize));
  const faceReady = face.load().then(() => document.fonts.add(face));

  kept = await store;
  performance.mark('tolva-saves');
  const loaded = new Map(kept.files);
  if (!kept.kept) troubled();
  for (const [name, bytes] of kept.files) {
    const at = m._malloc(bytes.length + 1);
    m.HEAPU8.set(bytes, at);
    withCString(m, name, (c) => m._tolva_web_file_load(c, at, bytes.length));
    m._free(at);
  }
  if (!m._tolva_web_start(seed, 1)) throw new Error('the game did not start');
  performance.mark('tolva-started');
  await nextTask();

  let dirty = true;  // the canvas must be painted again whatever the game says
  let resized = false;
  let wakeOnPicture = () => {};
  const painter = new Painter(canvas, m, await pack, () => {
    dirty = true;
    wakeOnPicture();
  });
  performance.mark('tolva-pictures');
  await faceReady;
  performance.mark('tolva-font');
  painter.layout();

  // The first frame is shown whole: its pictures are decoded before it is painted.
  m._tolva_web_frames(1);
  await nextTask();
  let at = m._tolva_web_draw();
  while (painter.paint(at)) await painter.loading();
  performance.mark('tolva-first-paint');
  dirty = false;
  loading.remove();
  performance.mark('tolva-first-frame');
  window.tolvaFirstFrame = performance.now();

  // --- frames (clock.js): a frame painted only when it changed ---
  let clockHeld = false;
  const clock = clockStart((n) => {
    if (resized) {
      resized = false;
      if (painter.layout()) dirty = true;
    }
    if (n === 0 && !dirty) return false;
    if (dirty) m._tolva_web_redraw();
    dirty = false;
    // A frame whose pictures are still loading is not painted; the painter asks for it again when they arrive.
    if (!m._tolva_web_frames(n)) return false;
    painter.paint(m._tolva_web_draw());
    return true;
  }, () => document.hidden || clockHeld);
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'keydown', 'resize', 'visibilitychange'])
    window.addEventListener(type, () => clock.wake(), { capture: true, passive: true });
  wakeOnPicture = () => clock.wake();

  // --- the pointer: the primary one, held from press to release ---
  let holder = null;
  const firstTouch = () => {
    audio.unlock();
    guardBack();
    if (navigator.storage && navigator.storage.persist && !firstTouch.asked) {
      firstTouch.asked = true;
      navigator.storage.persist().catch(() => {});
    }
  };
  const send = (action, e) => {
    const [x, y] = painter.toDesign(e.clientX, e.clientY);
    m._tolva_web_pointer(action, x, y);
  };
  canvas.addEventListener('pointerdown', (e) => {
    if (!e.isPrimary || holder !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
    e.preventDefault();
    holder = e.pointerId;
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch (err) {
      // Capture is a nicety: without it the release may fall outside, as on the desktop.
    }
    send(0, e);
    firstTouch();
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!e.isPrimary || (holder !== null && e.pointerId !== holder)) return;
    send(1, e);
  });
  const release = (e) => {
    if (e.pointerId !== holder) return;
    holder = null;
    send(2, e);
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', (e) => {
    // The system took the touch: it ends on nothing.
    if (e.pointerId !== holder) return;
    holder = null;
    m._tolva_web_pointer(2, -1, -1);
  });
  for (const type of ['contextmenu', 'selectstart', 'dragstart', 'dblclick'])
    document.addEventListener(type, (e) => e.preventDefault());
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

  // --- keys: letters, Backspace and Escape, as on the desktop ---
  window.addEventListener('keydown', (e) => {
    if (e.ctrlKey || e.metaKey || e.altKey) return;
    let key = -1;
    if (/^[a-zA-Z]$/.test(e.key)) key = e.key.toLowerCase().charCodeAt(0);
    else if (e.key === 'Backspace') key = 8;
    else if (e.key === 'Escape') key = 27;
    if (key < 0) return;
    e.preventDefault();
    firstTouch();
    m._tolva_web_key(key, e.repeat ? 1 : 0);
  });

  // --- the back gesture: one entry of our own over the page's, so that going
  // back lands on the page and acts as Escape, and the entry is put back ---
  function guardBack() {
    if (history.state && history.state.tolva === 'game') return;
    history.pushState({ tolva: 'game' }, '');
  }
  history.replaceState({ tolva: 'page' }, '');
  window.addEventListener('popstate', (e) => {
    if (e.state && e.state.tolva === 'game') return;
    m._tolva_web_key(27, 0);
    guardBack();
  });

  // --- hidden: no frames (requestAnimationFrame stops), no sound ---
  document.addEventListener('visibilitychange', () => {
    audio.hiddenSet(document.hidden);
  });
  // A new size or pixel ratio (a turned phone, a zoom) is fitted at the next frame.
  window.addEventListener('resize', () => {
    resized = true;
  });

  audio.make('sound_worker.js');
  painter.warm();
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});

  // For tests and benchmarks: the game as scripts see it.
  window.tolva = {
    module: m,
    painter,
    audio,
    state: () => JSON.parse(m.UTF8ToString(m._tolva_web_state())),
    script: (text) => withCString(m, text, (c) => m._tolva_web_script(c)),
    storageTrouble: () => storageTrouble,
    notices: () => notices,
    keeper: kept,
    // The save folder as the storage gave it at the start: name -> text (latin-1).
    loaded: () => Object.fromEntries([...loaded].map(([k, v]) => [k, Array.from(v, (c) => String.fromCharCode(c)).join('')])),
    // The game started again on an empty save folder in memory, without
    // sound and with its clock held: frames run only by scripts (tests).
    restart() {
      clockHeld = true;
      m._tolva_web_files_forget();
      m._tolva_web_start(seed, 0);
    },
    // Paints the current frame n times, for the replay's cost.
    replay(n) {
      const at2 = m._tolva_web_draw();
      let missing = 0;
      for (let i = 0; i < n; ++i) missing += painter.paint(at2, true);
      return missing;
    },
  };
}

if (typeof WebAssembly !== 'object') {
  say('Tolva needs WebAssembly, which this browser does not have. Try a current browser.');
} else {
  boot().catch((e) => say('Tolva could not start: ' + (e && e.message ? e.message : e)));
}
