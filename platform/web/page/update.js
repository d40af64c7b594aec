// New builds while a page is open. The service worker of a new build installs
// beside the one that serves the page and waits; the page learns of it and
// takes it at the next pause of play (the main menu, with no save on its
// way), never in the middle of a write: it tells the waiting worker to take
// over, and reloads once it has. The page also asks the host now and then
// whether there is a new build, as the browser does only when a page opens.

const checkEvery = 30 * 60 * 1000;  // ms between asking the host for a new build
const pauseEvery = 1000;  // ms between looks for a pause while a build waits

// atPause(): whether the game is at a pause now; mayReload(): whether this
// page may reload (it owns the saves); hold(on): the game is held from the
// moment the new build is asked for until the page reloads (or the build goes
// away), so that no new write begins; idle(): no save on its way.
// Resolves to the registration, or null.
export function updatesWatch(atPause, mayReload, hold, idle) {
  let container = null;
  try {
    container = navigator.serviceWorker || null;
  } catch (e) { /* not in this context (an opaque origin) */ }
  if (!container) return Promise.resolve(null);
  let taking = false, timer = null, lastCheck = Date.now();

  return container.register('sw.js').then((reg) => {
    const look = () => {
      const waiting = reg.waiting;
      if (!waiting || taking || !container.controller) {
        clearInterval(timer);
        timer = null;
        return;
      }
      if (!mayReload()) {
        // Another page plays now: it takes the build itself.
        clearInterval(timer);
        timer = null;
        return;
      }
      if (!atPause()) return;
      taking = true;
      clearInterval(timer);
      timer = null;
      hold(true);
      waiting.addEventListener('statechange', () => {
        // Gone before it took over (a newer build replaced it): play on.
        if (waiting.state === 'redundant' && taking) {
          taking = false;
          hold(false);
          waitingSeen();
        }
      });
      waiting.postMessage({ type: 'take' });
    };
    const waitingSeen = () => {
      if (!timer && reg.waiting && container.controller) timer = setInterval(look, pauseEvery);
    };
    const installing = (w) => {
      if (!w) return;
      w.addEventListener('statechange', () => {
        if (w.state === 'installed') waitingSeen();
      });
    };
    installing(reg.installing);
    reg.addEventListener('updatefound', () => installing(reg.installing));
    waitingSeen();
    container.addEventListener('controllerchange', () => {
      // Only the page that asked for the new build reloads; the others wait for a touch.
      if (!taking) return;
      // Held since the build was asked for; what was on its way lands first.
      const go = () => (idle() ? location.reload() : setTimeout(go, 50));
      go();
    });
    const check = () => {
      if (document.hidden || Date.now() - lastCheck < checkEvery / 6) return;
      lastCheck = Date.now();
      reg.update().catch(() => {});
    };
    setInterval(() => {
      lastCheck = 0;
      check();
    }, checkEvery);
    document.addEventListener('visibilitychange', check);
    return reg;
  }).catch(() => null);
}
