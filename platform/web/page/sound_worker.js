// Makes the game's sounds with its own generator (soundgen, built for the
// browser) and hands each to the page as samples: { started: true } first,
// then one message a sound, then { done: true }; or { failed: why } when the
// generator cannot run (the page then starts a new worker).
/* global Soundgen */
postMessage({ started: true });
const failed = (e) => postMessage({ failed: String((e && e.message) || e) });
self.addEventListener('unhandledrejection', (e) => {
  e.preventDefault();
  failed(e.reason);
});
importScripts('soundgen.js');

function wavToSamples(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 12, rate = 44100, channels = 1, data = null;
  while (at + 8 <= view.byteLength) {
    const id = String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
    const size = view.getUint32(at + 4, true);
    if (id === 'fmt ') {
      channels = view.getUint16(at + 10, true);
      rate = view.getUint32(at + 12, true);
    } else if (id === 'data') {
      data = { at: at + 8, size };
    }
    at += 8 + size + (size & 1);
  }
  // As 16-bit samples, as the file has them: half the memory of floats while
  // the page keeps them (until a sound is first played).
  const frames = data ? Math.floor(data.size / (2 * channels)) : 0;
  const out = [];
  for (let c = 0; c < channels; ++c) out.push(new Int16Array(frames));
  for (let i = 0; i < frames; ++i)
    for (let c = 0; c < channels; ++c) out[c][i] = view.getInt16(data.at + 2 * (i * channels + c), true);
  return { rate, channels: out };
}

Soundgen({ print: () => {}, printErr: () => {} }).then((m) => {
  const status = m.callMain(['/sounds']);
  if (status !== 0) throw new Error(`the generator stopped with status ${status}`);
  for (const file of m.FS.readdir('/sounds')) {
    if (!file.endsWith('.wav')) continue;
    const s = wavToSamples(m.FS.readFile('/sounds/' + file));
    postMessage({ name: file.slice(0, -4), rate: s.rate, channels: s.channels }, s.channels.map((c) => c.buffer));
  }
  postMessage({ done: true });
}).catch(failed);
