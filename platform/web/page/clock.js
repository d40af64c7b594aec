// The game's clock in the page: 60 ticks a second by the time that passed
// (at most a quarter of a second caught up after a stall), run from the
// display's frames while the picture changes. Once it has not changed for a
// while the ticks run from a plain timer instead, four at a time, which asks the
// browser for no frame at all: a still page costs the ticks and nothing else. A changed
// frame, an input or anything that wakes the clock goes back to the
// display's frames. While `paused()` (the page hidden, the tests' held
// clock, another page playing) nothing runs at all; `wake()` starts it again.
const tick = 1 / 60;
const catchUpMost = 0.25;
const stillTicks = 30;  // unchanged ticks before the timer takes over
const timerTicks = 4;   // ticks a timer wakes for (a change it brings waits at most this long)

// run(n): runs n ticks (n may be 0) and paints; true when the frame changed.
export function clockStart(run, paused) {
  let acc = 0, last = null, still = 0, rafPending = false, timer = 0;

  const ticksDue = (now) => {
    acc = last === null ? acc : Math.min(catchUpMost, acc + (now - last) / 1000);
    last = now;
    let n = 0;
    while (acc >= tick * 0.95) {
      acc -= tick;
      ++n;
    }
    return n;
  };
  const onDisplay = () => {
    if (rafPending) return;
    if (timer) {
      clearTimeout(timer);
      timer = 0;
    }
    rafPending = true;
    requestAnimationFrame(display);
  };
  const onTimer = () => {
    if (timer || rafPending) return;
    timer = setTimeout(timed, timerTicks * tick * 1000);
  };
  // The ticks due now; null while paused (hidden, held, or another page
  // plays): then nothing runs until a wake.
  function step(now) {
    if (paused()) {
      last = null;
      return null;
    }
    const changed = run(ticksDue(now));
    still = changed ? 0 : still + 1;
    return changed;
  }
  function display(now) {
    rafPending = false;
    const changed = step(now);
    if (changed === null) return;
    if (!changed && still >= stillTicks) onTimer();
    else onDisplay();
  }
  function timed() {
    timer = 0;
    const changed = step(performance.now());
    if (changed === null) return;
    if (changed) onDisplay();
    else onTimer();
  }
  onDisplay();
  return {
    // Something outside the game happened (an input, a new size, a picture in):
    // the next ticks run from the display's frames.
    wake() {
      still = 0;
      onDisplay();
    },
  };
}
