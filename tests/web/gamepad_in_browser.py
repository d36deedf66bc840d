#!/usr/bin/env python3
"""The page played with gamepads in headless Chromium, which has none: the page's
navigator.getGamepads is replaced, before the game loads, by pads of the standard mapping that
the test plugs in, pushes and pulls out (window.testPads). A pad plugged in on the title menu
holding Start starts the level (Enter held passes the menu and the briefing); a stick pushed
inside the dead zone moves nothing; a full push moves the crosshair at 800 pixels in 0.7 s; a held
A fires one shot; a pad pulled out while it holds Start and pushes its stick leaves nothing held
and nothing moving; a second pad plugged in mid-level works at once, its B pausing the level
(Escape; the page then knows its pause screen, whose bar offers saving), and B on the menu ends
the game as Escape does. What the game draws is read from the canvas's drawImage calls: the
crosshair is the 100 x 100 picture, the fireball the 128 x 128 cell.
Screenshots are kept in OUTPUT_DIR.

Usage: gamepad_in_browser.py PAGE_DIR ASSETS_DIR OUTPUT_DIR
Exit status 77 (skipped) without Chromium.
"""

import os
import sys

import browser
from browser import Failure
from game_in_browser import CROSSHAIR, DIFFERENCE, SAVE_OFFERED, make_site
from touch_in_browser import Page

# Installed before the page's own scripts run. Pads are plugged into slots as a browser numbers
# them; an unplugged slot reads null, as in a browser. A timed push holds the axes from the
# moment it is given until `millis` later by the page's clock, whatever the test's own delays.
FAKE_PADS = """
(() => {
  const slots = [];
  const controls = pad => {
    const now = performance.now();
    const axes = pad.push && now < pad.push.until ? pad.push.axes : pad.axes;
    return {id: 'test pad', index: pad.index, connected: true, mapping: 'standard', timestamp: now,
            axes: axes.slice(),
            buttons: pad.buttons.map(value => ({pressed: value >= 0.5, touched: value > 0, value}))};
  };
  navigator.getGamepads = () => slots.map(pad => pad ? controls(pad) : null);
  window.testPads = {
    plug(index) {
      slots[index] = {index, axes: [0, 0, 0, 0], buttons: new Array(17).fill(0), push: null};
      return true;
    },
    unplug(index) { slots[index] = null; return true; },
    set(index, axes, buttons) {
      const pad = slots[index];
      if (axes) pad.axes = axes;
      Object.entries(buttons || {}).forEach(([button, value]) => { pad.buttons[button] = value; });
      return performance.now();
    },
    push(index, axes, millis) {
      const now = performance.now();
      slots[index].push = {axes, until: now + millis};
      return now;
    },
  };
  // Every crosshair and fireball the game draws, with the page's clock: [what, x, y, time].
  window.drawn = [];
  const drawImage = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function(source, sx, sy, sw, sh, dx, dy, dw, dh) {
    if (this.canvas.id === 'game' && arguments.length === 9) {
      const what = source.width === 100 && source.height === 100 ? 'crosshair'
                   : sw === 128 && sh === 128 ? 'fireball' : null;
      if (what) drawn.push([what, dx + dw / 2, dy + dh / 2, performance.now()]);
    }
    return drawImage.apply(this, arguments);
  };
})();
"""

# The standard mapping's buttons and axes.
A, B, START = 0, 1, 9
FULL_LEFT, FULL_RIGHT, AT_REST = [-1, 0, 0, 0], [1, 0, 0, 0], [0, 0, 0, 0]
# Both sticks a little off centre, inside the dead zone (a fifth of the travel).
INSIDE_DEAD_ZONE = [0.12, -0.12, -0.1, 0.1]
FULL_SPEED = 800 / 0.7  # game pixels a second
SPEED_TOLERANCE = 0.1
PUSH_MILLIS = 400
SHOT_LIVE_MILLIS = 420  # a shot's fireball shows from 70 ms to 420 ms after its click


class PadPage(Page):
    def drawn_since(self, mark, what):
        """What the game drew of `what` since the page's time `mark`, as (x, y, time)."""
        return [tuple(entry[1:]) for entry in self.chromium.evaluate(
            "drawn.filter(d => d[3] >= %f)" % mark) if entry[0] == what]

    def pause(self, millis):
        """The page's clock `millis` on, and at least a few frames drawn."""
        frames = self.chromium.evaluate("cloudpopWeb.framesShown")
        self.chromium.wait_for("new Promise(r => setTimeout(() => r(true), %d))" % millis,
                               "%d ms" % millis)
        self.chromium.wait_for("cloudpopWeb.framesShown > %d + 3" % frames, "frames drawn")
        return self.chromium.evaluate("performance.now()")

    def crosshair_at(self):
        drawn = self.drawn_since(0, "crosshair")
        if not drawn:
            raise Failure("no crosshair drawn")
        return drawn[-1][:2]


def still(points):
    return len({(x, y) for x, y, _ in points}) == 1


def play(page, server):
    chromium, pads = page.chromium, "testPads"
    chromium.navigate(server.url)
    page.wait_for_picture("menu.jpg", "the title menu", 4)
    page.step("pad-title")

    # Plugged in on the title menu holding Start: Enter held starts the level past its briefing.
    chromium.evaluate("%s.plug(0) && %s.set(0, null, {%d: 1})" % (pads, pads, START))
    # The crosshair is drawn only while a level is played (the menu's sky is much like the level's).
    chromium.wait_for("drawn.some(d => d[0] === 'crosshair')", "the level's crosshair after Start")
    page.wait_for_picture("clouds2.jpg", "the level's sky after Start", 45, area=(0, 60, 800, 600))
    chromium.evaluate("%s.set(0, null, {%d: 0})" % (pads, START))
    print("Start: the title menu and the briefing passed, the level shown")

    # Both sticks inside the dead zone for a second: the crosshair stays put.
    mark = chromium.evaluate("%s.set(0, %s)" % (pads, INSIDE_DEAD_ZONE))
    page.pause(1000)
    chromium.evaluate("%s.set(0, %s)" % (pads, AT_REST))
    resting = page.drawn_since(mark, "crosshair")
    if len(resting) < 20 or not still(resting):
        raise Failure("sticks inside the dead zone moved the crosshair: %s" % sorted({p[:2] for p in resting}))
    print("dead zone: %d frames with both sticks at %s, the crosshair still at %s"
          % (len(resting), INSIDE_DEAD_ZONE, resting[0][:2]))

    # A full push left to the picture's edge, then a timed full push right.
    chromium.evaluate("%s.push(0, %s, 1200)" % (pads, FULL_LEFT))
    page.pause(1300)
    start_x = page.crosshair_at()[0]
    if start_x != 0:
        raise Failure("a 1.2 s full push left left the crosshair at x %s, not the edge" % start_x)
    began = chromium.evaluate("%s.push(0, %s, %d)" % (pads, FULL_RIGHT, PUSH_MILLIS))
    page.pause(PUSH_MILLIS + 300)
    during = [p for p in page.drawn_since(began + 60, "crosshair") if p[2] < began + PUSH_MILLIS - 30]
    end_x = page.crosshair_at()[0]
    if len(during) < 5:
        raise Failure("only %d frames drawn during the push" % len(during))
    speed = (during[-1][0] - during[0][0]) / (during[-1][2] - during[0][2]) * 1000
    travelled = end_x - start_x
    expected = FULL_SPEED * PUSH_MILLIS / 1000
    if abs(speed / FULL_SPEED - 1) > SPEED_TOLERANCE or abs(travelled / expected - 1) > SPEED_TOLERANCE:
        raise Failure("a full push moved the crosshair at %.0f px/s, %d px in %d ms; expected %.0f px/s, %.0f px"
                      % (speed, travelled, PUSH_MILLIS, FULL_SPEED, expected))
    x, y = page.crosshair_at()
    chromium.wait_for("%s(%d, %d).then(s => s > 0.9)" % (CROSSHAIR, x, y), "the crosshair shown at (%d, %d)" % (x, y))
    page.step("pad-pushed")
    print("full push: %.0f px/s over the push, %d px in %d ms (expected %.0f px/s, %.0f px)"
          % (speed, travelled, PUSH_MILLIS, FULL_SPEED, expected))

    # A held for a second and a half: one shot, its fireball where the crosshair was.
    pressed = chromium.evaluate("%s.set(0, null, {%d: 1})" % (pads, A))
    page.pause(1500)
    chromium.evaluate("%s.set(0, null, {%d: 0})" % (pads, A))
    fireballs = page.drawn_since(pressed, "fireball")
    if not fireballs:
        raise Failure("a held A fired no shot")
    times = [t for _, _, t in fireballs]
    if not still(fireballs) or times[-1] - pressed > SHOT_LIVE_MILLIS + 100:
        raise Failure("a held A fired more than one shot: fireballs at %s over %.0f ms"
                      % (sorted({p[:2] for p in fireballs}), times[-1] - pressed))
    if fireballs[0][:2] != (x, y):
        raise Failure("the shot went off at %s, not at the crosshair's %s" % (fireballs[0][:2], (x, y)))
    print("A held 1.5 s: one shot at %s, its fireball in %d frames over %.0f ms"
          % ((x, y), len(fireballs), times[-1] - times[0]))

    # Pulled out while it holds Start and pushes its stick: nothing moves and nothing stays held.
    chromium.evaluate("%s.set(0, %s, {%d: 1})" % (pads, [-0.8, 0, 0, 0], START))
    page.pause(200)
    gone = chromium.evaluate("%s.unplug(0) && performance.now()" % pads)
    page.pause(100)
    settled = page.pause(700)
    after = page.drawn_since(gone + 100, "crosshair")
    if not still(after):
        raise Failure("the crosshair went on moving after its pad was pulled out: %s"
                      % sorted({p[:2] for p in after}))
    print("pad pulled out: the crosshair still at %s for %.0f ms" % (after[0][:2], settled - gone - 100))

    # A second pad plugged in mid-level: its B pauses the level at once; the pause screen then
    # stays, as it would not with Enter still held.
    chromium.evaluate("%s.plug(1) && %s.set(1, null, {%d: 1})" % (pads, pads, B))
    page.wait_for_picture("menupause.jpg", "the pause screen after B on a new pad", 4, timeout=5)
    chromium.evaluate("%s.set(1, null, {%d: 0})" % (pads, B))
    page.pause(1500)
    page.wait_for_picture("menupause.jpg", "the pause screen to stay", 4, timeout=1)
    chromium.wait_for(SAVE_OFFERED, "the pause screen's bar to offer saving after a pad's B", 10)
    page.step("pad-pause")
    print("second pad: B paused the level at once; the pause screen stays, no Enter held, its bar offers saving")

    # B on the menu: Escape, ending the game.
    chromium.evaluate("%s.set(1, null, {%d: 1})" % (pads, B))
    chromium.wait_for("document.body.dataset.state === 'ended'", "the game to end after B on the menu", 20)
    print("B on the menu: the game ended")


def main():
    page_dir, assets_dir, out = (os.path.abspath(path) for path in sys.argv[1:4])
    browser.screenshots_folder(out)
    site = make_site(page_dir, assets_dir)
    with browser.PageServer(site) as server, browser.Browser(1000, 700) as chromium:
        chromium.send("Page.addScriptToEvaluateOnNewDocument", source=FAKE_PADS)
        play(PadPage(chromium, out), server)
    print("PASS")
    return 0


if __name__ == "__main__":
    browser.run_test(main)
