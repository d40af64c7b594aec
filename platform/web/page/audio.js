// Sound through Web Audio. The sounds are not downloaded: the game's own
// generator (tools/soundgen.cpp, built for the browser) makes them in a worker
// on the first visit to the page, the same samples as the desktop's files.
// Browsers allow sound only after a first touch or key: until then, and until
// the sounds are made, the game's requests are remembered (the looping music,
// at its latest gain) or dropped (a click). A browser may not count a press as
// one that allows sound (some do not count Escape, or a touch's start): every
// later press asks again until the sound runs. The music loops sample-exact,
// at the sounds' own rate. Nothing plays while the page is hidden.
//
// A worker that fails (an error, a refused start, no word for too long) is
// started again; after `tries` failures the game plays on without sound and
// says so in the log.

const soundCount = 17;  // 0..14, correct_guess, wrong_guess
export function audioCreate({ tries = 3, startMs = 10000, makeMs = 60000 } = {}) {
  let ctx = null;
  let unlocked = false;
  let silent = false, finished = false;
  const failures = [];  // why each try of the worker failed
  let hidden = false;
  // name -> { rate, channels: [Int16Array] }, from the worker; each goes once
  // its AudioBuffer is made, so that a sound is in one of the two, never both.
  const pcm = new Map();
  const buffers = new Map();  // name -> AudioBuffer
  const made = () => pcm.size + buffers.size;
  const voices = new Map();   // id -> { name, loop, gain, node, source }
  let nextVoice = 1;
  let worker = null;
  let making = 0, madeMs = 0;  // when the worker was started, and how long it took

  const bufferOf = (name) => {
    if (!ctx) return null;
    let b = buffers.get(name);
    if (b) return b;
    const p = pcm.get(name);
    if (!p) return null;
    b = ctx.createBuffer(p.channels.length, p.channels[0].length, p.rate);
    p.channels.forEach((c, i) => {
      const samples = b.getChannelData(i);
      for (let k = 0; k < c.length; ++k) samples[k] = c[k] / 32768;
    });
    buffers.set(name, b);
    pcm.delete(name);
    return b;
  };

  const start = (v) => {
    if (v.source || !ctx) return;
    const b = bufferOf(v.name);
    if (!b) return;
    v.node = ctx.createGain();
    v.node.gain.value = v.gain;
    v.node.connect(ctx.destination);
    const s = ctx.createBufferSource();
    s.buffer = b;
    s.loop = v.loop;
    s.connect(v.node);
    s.onended = () => {
      if (!v.loop) voices.delete(v.id);
    };
    s.start();
    v.source = s;
  };

  // The looping voices wait for the sounds and the first touch.
  const startWaiting = () => {
    for (const v of voices.values()) if (v.loop) start(v);
  };

  const sync = () => {
    if (!ctx) return;
    // A refused resume (no gesture yet) is asked again at the next press.
    if (hidden) ctx.suspend().catch(() => {});
    else if (unlocked && ctx.state !== 'running') ctx.resume().catch(() => {});
  };

  const api = {
    // Starts making the sounds (after the first frame: it is a second or so of work).
    make(workerUrl) {
      if (worker || finished || silent || typeof Worker === 'undefined') return;
      making = performance.now();
      let timer = 0;
      const attempt = failures.length + 1;
      // The worker's name tells it which try it is (shown in a browser's developer tools).
      const w = new Worker(workerUrl, { name: `sounds ${attempt}` });
      worker = w;
      const wait = (ms) => {
        clearTimeout(timer);
        timer = setTimeout(() => fail(`no word from the sound worker in ${ms / 1000} s`), ms);
      };
      const fail = (why) => {
        if (worker !== w) return;
        clearTimeout(timer);
        w.terminate();
        worker = null;
        pcm.clear();  // the buffers made from it are whole: they stay
        failures.push(why);
        if (failures.length < tries) {
          console.warn(`Tolva's sounds: try ${attempt} failed (${why}); starting again`);
          api.make(workerUrl);
          return;
        }
        silent = true;
        console.warn(`Tolva plays without sound: the sounds could not be made (${failures.join('; ')})`);
      };
      w.onerror = (e) => {
        e.preventDefault();
        fail(e.message || 'the sound worker stopped with an error');
      };
      w.onmessageerror = () => fail('a sound could not be read');
      w.onmessage = (e) => {
        if (worker !== w) return;
        const m = e.data;
        if (m.failed) {
          fail(m.failed);
        } else if (m.started) {
          wait(makeMs);
        } else if (m.done) {
          if (made() !== soundCount) {
            fail(`${made()} of ${soundCount} sounds made`);
            return;
          }
          clearTimeout(timer);
          madeMs = performance.now() - making;
          w.terminate();
          worker = null;
          finished = true;
          startWaiting();
        } else {
          if (!buffers.has(m.name)) pcm.set(m.name, { rate: m.rate, channels: m.channels });
        }
      };
      wait(startMs);
    },
    // From a touch or key handler: a moment the browser may let sound start.
    unlock() {
      unlocked = true;
      if (!ctx) {
        const AC = window.AudioContext || window.webkitAudioContext;
        if (!AC) return;
        try {
          ctx = new AC({ sampleRate: 44100, latencyHint: 'interactive' });
        } catch (e) {
          ctx = new AC();
        }
      }
      sync();
      startWaiting();
    },
    hiddenSet(h) {
      hidden = h;
      sync();
    },
    play(name, loop) {
      const v = { id: nextVoice++, name, loop, gain: 1, node: null, source: null };
      if (loop) {
        voices.set(v.id, v);
        start(v);
      } else if (ctx && !hidden && ctx.state === 'running') {
        // A click nobody could hear (before the first touch, while hidden) is not played late.
        voices.set(v.id, v);
        start(v);
        if (!v.source) voices.delete(v.id);
      }
      return v.id;
    },
    gain(id, g) {
      const v = voices.get(id);
      if (!v) return;
      v.gain = Math.min(1, Math.max(0, g));
      if (v.node) v.node.gain.setValueAtTime(v.gain, ctx.currentTime);
    },
    // For the tests: what is ready and running.
    status() {
      return {
        unlocked, made: made(), madeMs, silent, failures: failures.slice(), making: worker !== null, context: ctx ? ctx.state : 'none', rate: ctx ? ctx.sampleRate : 0,
        playing: [...voices.values()].filter((v) => v.source).map((v) => ({ name: v.name, loop: v.loop, gain: v.gain })),
      };
    },
    bufferOf,
  };
  return api;
}
