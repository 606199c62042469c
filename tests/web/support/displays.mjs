// Displays of other rates, played in headless Chromium: each function runs in
// the page before its own scripts (openGame's `beforeLoad`, with its rate as
// the argument) and replaces requestAnimationFrame.
//
// window.trullevippTestDisplay then says what was played: `served`, the
// callbacks' turns (a vsync of a timeline, or a timer) with their wall-clock
// time and the frame time handed.

// A display of `hz` as browsers drive one: a callback asked for runs at the
// next vsync of a steady timeline (vsync k at start + k * 1000 / hz), strictly
// after the last one served, and is handed that vsync's time. Once the page
// runs, the next vsync is the one after the last served: a turn that the
// page's timer serves late on a busy machine is handed its own vsync's time
// and the next comes sooner, so the game sees the display, not the load of
// the machine that plays it.
export function vsyncTimeline(hz) {
  const interval = 1000 / hz;
  const start = performance.now();
  const display = { hz, served: [] };
  window.trullevippTestDisplay = display;
  let queue = [];
  let nextId = 1;
  let last = -1; // the vsync served last
  let pending = false;
  const serve = (vsync) => {
    pending = false;
    last = vsync;
    const time = start + vsync * interval;
    const callbacks = queue;
    queue = [];
    display.served.push({ vsync, wall: performance.now(), time });
    for (const { callback } of callbacks) {
      callback(time);
    }
  };
  window.requestAnimationFrame = (callback) => {
    const id = nextId++;
    queue.push({ id, callback });
    if (!pending) {
      pending = true;
      const vsync = last >= 0 ? last + 1 : Math.ceil((performance.now() - start) / interval);
      setTimeout(() => serve(vsync), start + vsync * interval - performance.now());
    }
    return id;
  };
  window.cancelAnimationFrame = (id) => {
    queue = queue.filter((entry) => entry.id !== id);
  };
}

// Callbacks every `ms` of the page's timers, handed the time they run at: a
// display faster than any here, with the irregular times of a busy page.
export function timerDisplay(ms) {
  const display = { ms, served: [] };
  window.trullevippTestDisplay = display;
  window.requestAnimationFrame = (callback) =>
    setTimeout(() => {
      const time = performance.now();
      display.served.push({ wall: time, time });
      callback(time);
    }, ms);
  window.cancelAnimationFrame = (id) => clearTimeout(id);
}
