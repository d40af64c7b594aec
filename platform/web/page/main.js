// The page: loads the game module, its pictures and the save files, then runs
// the game's fixed 60 frames a second (clock.js), feeds it the
// pointer (touch, mouse or pen as the one pointer), letter keys, Backspace and
// Escape (and the phone's back gesture as Escape), plays its sounds and keeps
// its saves, while it is the one page that owns them (owner.js).
import { Painter, fontFamily, decodeAhead, sizeAhead } from './replay.js';
import { audioCreate } from './audio.js';
import { storeOpen, saveFolder } from './store.js';
import { clockStart } from './clock.js';
import { ownerCreate } from './owner.js';
// After the first frame (not needed to show it): the screen reader's layer
// (a11y.js), the clipboard and files of the backup code (backup.js) and the
// watch for a new build (update.js).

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
    decodeAhead(p);
    return p;
  });
  // Where the module is still on its way a while after the pictures (a slow
  // connection, a first visit), the canvas gets its first fill meanwhile; a
  // module that is in by then (a repeat visit) finds a main thread free of it.
  let moduleIn = false;
  compiled.then(() => { moduleIn = true; }, () => {});
  pack.then(() => setTimeout(() => {
    if (!moduleIn) sizeAhead(canvas);
  }, 250), () => {});
  const audio = audioCreate();
  let storageTrouble = false;
  const troubled = () => {
    if (storageTrouble) return;
    storageTrouble = true;
    notice('This browser is not keeping Tolva\'s saves: your progress will be lost when the page closes.');
  };
  // The saves are read only once this page owns them; it stops when another page takes them.
  const folder = saveFolder();
  const owner = ownerCreate(folder);
  let stopped = false;
  // The screen reader's layer: a stand-in until a11y.js has arrived after the first frame.
  let layer = { tick() {}, place() {}, stop() {} };
  owner.onLost(() => {
    stopped = true;
    if (kept) {
      kept.commit();  // what the last frames wrote goes before the connection closes
      kept.close();
    }
    audio.hiddenSet(true);
    layer.stop();
  });
  const store = owner.claim().then(() => storeOpen(troubled, early.database, folder));

  const host = {
    soundPlay: (name, loop) => audio.play(name, loop),
    soundGain: (voice, gain) => audio.gain(voice, gain),
    // Kept with the frame's other writes: committed together after the frames (kept.commit).
    filePut: (name, bytes) => kept.stage(name, bytes),
    fileRemove: (name) => kept.unstage(name),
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
  if (stopped) kept.close();  // another page took the saves while these were read
  performance.mark('tolva-saves');
  const loaded = new Map(kept.files);
  if (!kept.kept) troubled();
  for (const [name, bytes] of kept.files) {
    const at = m._malloc(bytes.length + 1);
    m.HEAPU8.set(bytes, at);
    withCString(m, name, (c) => m._tolva_web_file_load(c, at, bytes.length));
    m._free(at);
  }
  // What was kept aside is only a name to the game: it never reads those, and never takes their names.
  for (const name of kept.aside) withCString(m, name, (c) => m._tolva_web_file_load(c, 0, 0));
  if (kept.large.length)
    notice(`A saved file was too large to read. It is kept aside in this browser as ${kept.large.join(', ')}, and Tolva goes on without it.`);
  if (!m._tolva_web_start(seed, 1)) throw new Error('the game did not start');
  m._tolva_web_page_services();
  performance.mark('tolva-started');
  await nextTask();

  let dirty = true;  // the canvas must be painted again whatever the game says
  let resized = false;
  let wakeOnPicture = () => {};
  const painter = new Painter(canvas, m, await pack, () => {
    dirty = true;
    wakeOnPicture();
  });
  // Less motion when the player's system asks for it: drawing only, never the game's frames or saves.
  const lessMotion = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
  const motionSet = () => m._tolva_web_motion_reduced(lessMotion && lessMotion.matches ? 1 : 0);
  motionSet();
  if (lessMotion && lessMotion.addEventListener) lessMotion.addEventListener('change', motionSet);
  performance.mark('tolva-pictures');
  await faceReady;
  performance.mark('tolva-font');
  painter.layout();

  // The first frame is shown whole: its pictures are decoded before it is painted.
  m._tolva_web_frames(1);
  kept.commit();
  await nextTask();
  let at = m._tolva_web_draw();
  while (painter.paint(at)) await painter.loading();
  performance.mark('tolva-first-paint');
  dirty = false;
  canvas.classList.add('shown');
  loading.remove();
  performance.mark('tolva-first-frame');
  window.tolvaFirstFrame = performance.now();

  // --- frames (clock.js): a frame painted only when it changed ---
  let clockHeld = false, updating = false;
  const clock = clockStart((n) => {
    if (resized) {
      resized = false;
      if (painter.layout()) dirty = true;
      layer.place();
    }
    if (n === 0 && !dirty) return false;
    if (dirty) m._tolva_web_redraw();
    dirty = false;
    // A frame whose pictures are still loading is not painted; the painter asks for it again when they arrive.
    // What the frames wrote goes to the storage in one transaction.
    const changed = m._tolva_web_frames(n) !== 0;
    kept.commit();
    if (changed) painter.paint(m._tolva_web_draw());
    layer.tick(changed);
    return changed;
  }, () => document.hidden || clockHeld || stopped || updating);
  // A screen reader's activation arrives as a click on the layer's element.
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'keydown', 'click', 'resize', 'visibilitychange'])
    window.addEventListener(type, () => clock.wake(), { capture: true, passive: true });
  wakeOnPicture = () => clock.wake();

  // --- the pointer: the primary one, held from press to release ---
  let holder = null;
  // Each press may be the one the browser lets sound start on (a touch's end
  // counts where its start does not): sound asks at every press and release.
  const firstTouch = () => {
    audio.unlock();
    guardBack();
    // A browser without the storage manager keeps the saves all the same: nothing to ask.
    if (!firstTouch.asked && navigator.storage && typeof navigator.storage.persist === 'function') {
      firstTouch.asked = true;
      Promise.resolve().then(() => navigator.storage.persist()).catch(() => {});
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
  // Every press and release, on the surface or in the bars beside it (which
  // reach no canvas), is a moment the browser may let sound start.
  window.addEventListener('pointerdown', () => firstTouch(), { capture: true, passive: true });
  window.addEventListener('pointerup', () => audio.unlock(), { capture: true, passive: true });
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
    if (key < 0 || stopped) return;
    e.preventDefault();
    firstTouch();
    m._tolva_web_key(key, e.repeat ? 1 : 0);
  });

  // --- the back gesture: one entry of our own over the page's, so that going
  // back lands on the page and acts as Escape, and the entry is put back. Only
  // in a page of its own: inside another page's frame the entry would be the
  // other page's history, and its back button would never leave. ---
  let topLevel = false;
  try {
    topLevel = window.top === window;
  } catch (e) { /* a frame of another origin */ }
  function guardBack() {
    if (!topLevel || (history.state && history.state.tolva === 'game')) return;
    history.pushState({ tolva: 'game' }, '');
  }
  if (topLevel) history.replaceState({ tolva: 'page' }, '');
  window.addEventListener('popstate', (e) => {
    if (stopped || (e.state && e.state.tolva === 'game')) return;
    m._tolva_web_key(27, 0);
    guardBack();
  });

  // --- hidden: no frames (requestAnimationFrame stops), no sound ---
  document.addEventListener('visibilitychange', () => {
    audio.hiddenSet(document.hidden || stopped);
    kept.commit();
  });
  // A new size or pixel ratio (a turned phone, a zoom) is fitted at the next frame.
  window.addEventListener('resize', () => {
    resized = true;
  });

  audio.make('sound_worker.js');
  painter.warm();
  // The game plays on without them if they cannot be fetched (the connection
  // lost right after the first frame): they come with the next visit.
  const later = await Promise.all([import('./a11y.js'), import('./backup.js'), import('./update.js')])
    .catch((e) => console.warn('Tolva: a part of the page did not load:', e));
  let updates = null;
  if (later) {
    const [{ accessLayer }, { backupHost }, { updatesWatch }] = later;
    layer = accessLayer(m, painter, () => firstTouch());
    if (stopped) layer.stop();
    else layer.tick(true);
    Object.assign(host, backupHost(m, withCString));
    // A new build is taken at the main menu, with no save on its way.
    const atPause = () => !stopped && !clockHeld && kept.idle() &&
      JSON.parse(m.UTF8ToString(m._tolva_web_state())).gamepage === 'mainmenu';
    updates = updatesWatch(atPause, () => owner.owns() && !stopped, (on) => {
      updating = on;
      if (!on) clock.wake();
    }, () => kept.idle());
  }

  // For tests and benchmarks: the game as scripts see it.
  window.tolva = {
    module: m,
    painter,
    audio,
    state: () => JSON.parse(m.UTF8ToString(m._tolva_web_state())),
    script: (text) => {
      const r = withCString(m, text, (c) => m._tolva_web_script(c));
      kept.commit();
      return r;
    },
    storageTrouble: () => storageTrouble,
    notices: () => notices,
    keeper: kept,
    // What the screen reader is given: the controls as named, every note said.
    access: layer,
    owner,
    updates,
    // The save folder as the storage gave it at the start: name -> text (latin-1).
    loaded: () => Object.fromEntries([...loaded].map(([k, v]) => [k, Array.from(v, (c) => String.fromCharCode(c)).join('')])),
    // The game started again on an empty save folder in memory, without
    // sound and with its clock held: frames run only by scripts (tests).
    restart() {
      clockHeld = true;
      m._tolva_web_files_forget();
      m._tolva_web_start(seed, 0);
      kept.commit();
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
  boot().catch((e) => say(typeof window.Tolva !== 'function'
    ? 'Tolva could not load its files. Check the connection, then reload the page.'
    : 'Tolva could not start: ' + (e && e.message ? e.message : e)));
}
