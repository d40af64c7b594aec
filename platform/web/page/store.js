// The save files in the browser's storage: IndexedDB holds them, each a whole
// file under its name, and a journal in localStorage holds each file's latest
// version until IndexedDB has it. localStorage is written at once, inside the
// game's save, so a page closed right after a save still keeps it; IndexedDB's
// write finishes a moment later and then the journal's entry goes. At the
// start the newer of the two copies of each file wins (every version carries a
// number that only grows), and a journal entry IndexedDB never got is written
// there. Each copy is one record, whole or absent: a browser killed at any
// moment leaves every file as one version the game wrote, old or new.
//
// Without storage (a private window that refuses it, a full quota), the game
// plays on from memory: opened.kept is false, or onProblem hears of it later.

// The page opens the same database early, by the same name (index.html).
const dbName = 'tolva';
const storeName = 'files';
const journalPrefix = 'tolva.file.';

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

function openDatabase() {
  return new Promise((resolve, reject) => {
    let r;
    try {
      r = indexedDB.open(dbName, 1);
    } catch (e) {
      reject(e);
      return;
    }
    r.onupgradeneeded = () => r.result.createObjectStore(storeName);
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
    r.onblocked = () => reject(new Error('storage blocked'));
  });
}

// Bytes as a string of char codes 0..255 and back: localStorage keeps strings.
function bytesToText(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return s;
}

function textToBytes(s) {
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) out[i] = s.charCodeAt(i) & 255;
  return out;
}

function journalRead() {
  const out = new Map();
  try {
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (!key || !key.startsWith(journalPrefix)) continue;
      try {
        const v = JSON.parse(localStorage.getItem(key));
        if (typeof v.seq === 'number') out.set(key.slice(journalPrefix.length), v);
      } catch (e) {
        // An entry that does not read is not one of ours.
      }
    }
  } catch (e) {
    // No localStorage: the journal is empty.
  }
  return out;
}

// Opens the storage and reads every save file: { files: Map name -> bytes,
// kept, put(name, bytes), remove(name) }. onProblem(error) is called the first
// time a write is refused. opening: the database already being opened, if any.
export async function storeOpen(onProblem, opening) {
  const files = new Map();
  let db = null;
  try {
    db = await (opening || openDatabase());
  } catch (e) {
    return { files, kept: false, put() {}, remove() {} };
  }
  let seq = 0;
  const stored = new Map();
  try {
    const tx = db.transaction(storeName, 'readonly');
    const os = tx.objectStore(storeName);
    const [keys, values] = await Promise.all([request(os.getAllKeys()), request(os.getAll())]);
    keys.forEach((k, i) => stored.set(k, values[i]));
  } catch (e) {
    return { files, kept: false, put() {}, remove() {} };
  }
  const journal = journalRead();
  const late = [];
  for (const name of new Set([...stored.keys(), ...journal.keys()])) {
    const a = stored.get(name), b = journal.get(name);
    let best = a;
    if (b && (!a || b.seq > a.seq)) {
      best = { seq: b.seq, data: b.data === null ? null : textToBytes(b.data) };
      late.push([name, best]);
    }
    seq = Math.max(seq, a ? a.seq : 0, b ? b.seq : 0);
    if (best && best.data) files.set(name, new Uint8Array(best.data));
  }

  let troubled = false;
  const problem = (e) => {
    if (troubled) return;
    troubled = true;
    if (onProblem) onProblem(e);
  };
  const journalClear = (name, n) => {
    try {
      const v = JSON.parse(localStorage.getItem(journalPrefix + name) || 'null');
      if (v && v.seq === n) localStorage.removeItem(journalPrefix + name);
    } catch (e) {
      // Left for the next start, which finds IndexedDB as new.
    }
  };
  const write = (name, record) => {
    try {
      const tx = db.transaction(storeName, 'readwrite');
      tx.objectStore(storeName).put(record, name);
      tx.oncomplete = () => journalClear(name, record.seq);
      tx.onabort = () => problem(tx.error || new Error('storage refused the save'));
      if (tx.commit) tx.commit();
    } catch (e) {
      problem(e);
    }
  };
  for (const [name, record] of late) write(name, record);

  const keep = (name, data) => {
    const record = { seq: ++seq, data };
    try {
      localStorage.setItem(journalPrefix + name,
        JSON.stringify({ seq: record.seq, data: data === null ? null : bytesToText(data) }));
    } catch (e) {
      // A full journal only loses the first moment's safety; IndexedDB still keeps the file.
    }
    write(name, record);
  };
  return {
    files,
    kept: true,
    put(name, bytes) { keep(name, bytes); },
    remove(name) { keep(name, null); },
  };
}
