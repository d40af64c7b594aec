// Sound through Web Audio. The sounds are not downloaded: the game's own
// generator (tools/soundgen.cpp, built for the browser) makes them in a worker
// on the first visit to the page, the same samples as the desktop's files.
// Browsers allow sound only after a first touch or key: until then, and until
// the sounds are made, the game's requests are remembered (the looping music,
// at its latest gain) or dropped (a click). The music loops sample-exact, at
// the sounds' own rate. Nothing plays while the page is hidden.

export function audioCreate() {
  let ctx = null;
  let unlocked = false;
  let hidden = false;
  const pcm = new Map();      // name -> { rate, channels: [Float32Array] }, from the worker
  const buffers = new Map();  // name -> AudioBuffer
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
    p.channels.forEach((c, i) => b.copyToChannel(c, i));
    buffers.set(name, b);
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
    if (hidden) ctx.suspend();
    else if (unlocked) ctx.resume();
  };

  return {
    // Starts making the sounds (after the first frame: it is a second or so of work).
    make(workerUrl) {
      if (worker || typeof Worker === 'undefined') return;
      making = performance.now();
      worker = new Worker(workerUrl);
      worker.onmessage = (e) => {
        const m = e.data;
        if (m.done) {
          madeMs = performance.now() - making;
          worker.terminate();
          startWaiting();
          return;
        }
        pcm.set(m.name, { rate: m.rate, channels: m.channels });
      };
    },
    // From a touch or key handler: the moment the browser lets sound start.
    unlock() {
      if (unlocked) return;
      unlocked = true;
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      try {
        ctx = new AC({ sampleRate: 44100, latencyHint: 'interactive' });
      } catch (e) {
        ctx = new AC();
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
        unlocked, made: pcm.size, madeMs, context: ctx ? ctx.state : 'none', rate: ctx ? ctx.sampleRate : 0,
        playing: [...voices.values()].filter((v) => v.source).map((v) => ({ name: v.name, loop: v.loop, gain: v.gain })),
      };
    },
    bufferOf,
  };
}
