// The save files in the browser's storage: IndexedDB, one record a file, each
// the whole file under its name. The game's save hands a file over at the
// moment it is finished, and its write is put to IndexedDB then and there,
// in a transaction of its own that is committed at once, without waiting for
// anything first: a page closed right after a save still keeps it, and a
// browser killed at any moment leaves every file as one version the game
// wrote, old or new (a record is written whole or not at all).
//
// Without storage (a private window that refuses it, a full quota), the game
// plays on from memory: opened.kept is false, or onProblem hears of it later.

// The page opens the same database early, by the same name (index.html).
const dbName = 'tolva';
const storeName = 'files';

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

// Opens the storage and reads every save file: { files: Map name -> bytes,
// kept, put(name, bytes), remove(name) }. onProblem(error) is called the first
// time a write is refused. opening: the database already being opened, if any.
export async function storeOpen(onProblem, opening) {
  const files = new Map();
  const memoryOnly = { files, kept: false, put() {}, remove() {} };
  let db;
  try {
    db = await (opening || openDatabase());
    const os = db.transaction(storeName, 'readonly').objectStore(storeName);
    const [keys, values] = await Promise.all([request(os.getAllKeys()), request(os.getAll())]);
    keys.forEach((k, i) => {
      if (values[i] instanceof Uint8Array) files.set(k, values[i]);
    });
  } catch (e) {
    return memoryOnly;
  }

  let troubled = false;
  const problem = (e) => {
    if (troubled) return;
    troubled = true;
    if (onProblem) onProblem(e);
  };
  const change = (fn) => {
    try {
      const tx = db.transaction(storeName, 'readwrite');
      fn(tx.objectStore(storeName));
      tx.onabort = () => problem(tx.error || new Error('storage refused the save'));
      if (tx.commit) tx.commit();
    } catch (e) {
      problem(e);
    }
  };
  return {
    files,
    kept: true,
    put(name, bytes) { change((os) => os.put(bytes, name)); },
    remove(name) { change((os) => os.delete(name)); },
  };
}
