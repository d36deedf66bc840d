#!/usr/bin/env python3
"""The page played by touch, as on a phone: headless Chromium with a phone's metrics (844 x 390
CSS pixels, three device pixels to one, a touch screen), driven by DevTools' touch events. The
pause control acting only in a level (not on the splash, where a tap on its place ends nothing,
nor on the title menu or the briefing), the Full screen control never moving; a tap on Play, a
tap through the briefing, a balloon shot by a tap (the score changes), the crosshair
dragged by a finger, ten taps in a second with no zoom or scroll, two fingers lifting in either
order without a held button, the pause control showing the pause screen; then the phone turned
to portrait (390 x 844), with its note to turn the device; then a desktop window exactly 4:3
(200 x 150), whose Full screen control lies beside the picture and lets every click on the
picture through. No page control ever meets the picture. Screenshots are kept in OUTPUT_DIR.

Usage: touch_in_browser.py PAGE_DIR ASSETS_DIR OUTPUT_DIR
Exit status 77 (skipped) without Chromium.
"""

import os
import sys
import time

import browser
from browser import Failure
from game_in_browser import CONTROLS_ON_PICTURE, CROSSHAIR, DIFFERENCE, Picture, make_site

# Every input word the page gives the game from now on, kept as [kind, code, x, y] in
# window.inputWords.
RECORD = """
(() => {
  window.inputWords = [];
  const push = cloudpopWeb.push;
  cloudpopWeb.push = function(kind, code, x, y) {
    inputWords.push([kind, code || 0, x || 0, y || 0]);
    return push.apply(this, arguments);
  };
  return true;
})()
"""

# The centre, in game pixels, of the 20-pixel cell of the level's picture with the most pixels of
# a green balloon's body, or null.
GREEN_BALLOON = """
(() => {
  const data = document.getElementById('game').getContext('2d').getImageData(0, 0, 800, 600).data;
  let best = null, most = 60;
  for (let top = 60; top < 580; top += 20) {
    for (let left = 0; left < 800; left += 20) {
      let count = 0;
      for (let y = top; y < top + 20; y++) {
        for (let x = left; x < left + 20; x++) {
          const i = (y * 800 + x) * 4;
          if (Math.abs(data[i] - 79) + Math.abs(data[i + 1] - 203) + Math.abs(data[i + 2] - 54) < 90) count++;
        }
      }
      if (count > most) { most = count; best = [left + 10, top + 10]; }
    }
  }
  return best;
})()
"""

# The head-up display's score, as the canvas's pixels there.
SCORE_PIXELS = ("Array.from(document.getElementById('game').getContext('2d')"
                ".getImageData(640, 9, 160, 33).data).join()")

VIEWPORT = "[visualViewport.scale, scrollX, scrollY, document.scrollingElement.scrollTop]"
ESCAPE = 27
LEFT_BUTTON = 1


class Page:
    """The game's page in one browser, with the checks every step makes."""

    def __init__(self, chromium, out):
        self.chromium, self.out = chromium, out
        self.words_read = 0

    def wait_for_picture(self, picture, what, limit, area=(0, 0, 800, 600), timeout=60):
        self.chromium.wait_for(
            "document.body.dataset.state === 'playing' && %s(%r, %d, %d, %d, %d).then(d => d < %f)"
            % (DIFFERENCE, picture, *area, limit), what, timeout)

    def wait_for_picture_to_go(self, picture, what):
        self.chromium.wait_for("%s(%r, 0, 0, 800, 600).then(d => d > 40)" % (DIFFERENCE, picture), what, 30)

    def step(self, name):
        """A screenshot of the step, and no page control on the picture."""
        self.chromium.screenshot(os.path.join(self.out, name + ".png"))
        covering = self.chromium.evaluate(CONTROLS_ON_PICTURE)
        if covering:
            raise Failure("%s: the page's %s covers the picture" % (name, ", ".join(covering)))

    def picture(self):
        return Picture(self.chromium)

    def new_words(self):
        """The input words the game was given since the last call, as (kind name, code, x, y)."""
        words, names = self.chromium.evaluate(
            "[inputWords.slice(%d), cloudpopWeb.kinds]" % self.words_read)
        self.words_read += len(words)
        by_number = {number: name for name, number in names.items()}
        return [(by_number.get(kind, kind), code, x, y) for kind, code, x, y in words]

    def control(self, name, idle=False):
        """The centre of a page control shown (or, with `idle`, of its place while it does not
        act), or None."""
        return self.chromium.evaluate(
            "(e => e.checkVisibility({visibilityProperty: %s}) ? (r => [r.left + r.width / 2, r.top + r.height / 2])"
            "(e.getBoundingClientRect()) : null)(document.getElementById(%r))"
            % ("false" if idle else "true", name))

    def check_pause(self, where, shown, full_screen):
        """The pause control shown or not, the Full screen control at `full_screen`."""
        pause = self.control("pause")
        if bool(pause) != shown:
            raise Failure("the pause control %s on %s" % ("is missing" if shown else "shows", where))
        if self.control("full-screen") != full_screen:
            raise Failure("the Full screen control moved from %s to %s on %s"
                          % (full_screen, self.control("full-screen"), where))


def presses(words, kind):
    return [word for word in words if word[0] == kind]


def check_one_press(words, what, at):
    """Exactly one press and one release of the left button, every move at game point `at`."""
    downs, ups = presses(words, "buttonDown"), presses(words, "buttonUp")
    moves = {(x, y) for kind, _, x, y in words if kind == "motion"}
    if len(downs) != 1 or len(ups) != 1 or downs[0][1] != LEFT_BUTTON or ups[0][1] != LEFT_BUTTON:
        raise Failure("%s: the game was given %d presses and %d releases (%s)" % (what, len(downs), len(ups), words))
    if any(abs(x - at[0]) > 1 or abs(y - at[1]) > 1 for x, y in moves):
        raise Failure("%s: the crosshair moved to %s, not only to %s" % (what, sorted(moves), at))


def play_on_phone(page, server):
    chromium = page.chromium
    chromium.navigate(server.url)
    # The logo in sight (the page shows the game from its first picture on).
    page.wait_for_picture("logo.png", "the logo splash", 20, area=(200, 150, 600, 450))
    # The splash: no pause control, and a tap on its place ends nothing (its Escape would have
    # made the first menu frame quit).
    full_screen = page.control("full-screen")
    page.check_pause("the splash", False, full_screen)
    place = page.control("pause", idle=True)
    if place is None:
        raise Failure("the pause control has no place of its own on the splash")
    chromium.tap(*place)
    page.step("phone-splash")
    page.wait_for_picture("menu.jpg", "the title menu", 4)
    chromium.evaluate(RECORD)
    chromium.wait_for("new Promise(r => setTimeout(() => r(true), 500))", "half a second of the menu")
    if chromium.evaluate("document.body.dataset.state") != "playing":
        raise Failure("a tap on the pause control's place on the splash ended the game")
    page.step("phone-title")
    page.check_pause("the title menu, where Escape would end the game", False, full_screen)
    print("phone: no pause control on the splash (a tap on its place ends nothing) nor on the menu")

    # A tap on Play: the briefing, still without the pause control (its Escape would only pause
    # the level's first frame).
    picture = page.picture()
    chromium.tap(*picture.page_point(651, 475))
    page.wait_for_picture_to_go("menu.jpg", "the menu to go after a tap on Play")
    check_one_press(page.new_words(), "the tap on Play", picture.game_point(*picture.page_point(651, 475)))
    chromium.wait_for("new Promise(r => setTimeout(() => r(true), 500))", "half a second of the briefing")
    page.check_pause("the briefing", False, full_screen)
    page.step("phone-briefing")
    print("phone: a tap on Play shows the briefing, without the pause control")

    # A tap through the briefing: the level, and the pause control.
    chromium.tap(*picture.page_point(400, 300))
    page.wait_for_picture("clouds2.jpg", "the level's sky", 45, area=(0, 60, 800, 600))
    chromium.wait_for("%s('clouds2.jpg', 0, 60, 800, 600).then(d => d > 3 && d)" % DIFFERENCE,
                      "balloons over the sky")
    chromium.wait_for("document.getElementById('pause').checkVisibility({visibilityProperty: true})",
                      "the pause control in the level", 10)
    page.check_pause("the level", True, full_screen)
    page.new_words()
    page.step("phone-level")
    print("phone: the pause control in the level, the Full screen control where it was at %s" % full_screen)

    # A balloon shot by a tap: the score changes.
    for attempt in range(1, 21):
        target = chromium.wait_for(GREEN_BALLOON, "a green balloon in sight", 30)
        score = chromium.evaluate(SCORE_PIXELS)
        chromium.tap(*picture.page_point(*target))
        try:
            chromium.wait_for("%s !== %r" % (SCORE_PIXELS, score), "the score to change", 1.5)
            break
        except Failure:
            if attempt == 20:
                raise Failure("twenty taps on green balloons changed no score")
    page.step("phone-shot")
    print("phone: a tap on a green balloon at %s changed the score (tap %d)" % (target, attempt))

    # A finger dragged across the picture: the crosshair follows it.
    page.new_words()
    path = [(200, 300), (600, 420), (120, 500)]
    for i, (x, y) in enumerate(path):
        chromium.touch("touchStart" if i == 0 else "touchMove", (*picture.page_point(x, y), 0))
        gx, gy = picture.game_point(*picture.page_point(x, y))
        chromium.wait_for("%s(%d, %d).then(s => s > 0.9)" % (CROSSHAIR, gx, gy),
                          "the crosshair under the finger at (%d, %d)" % (gx, gy), 20)
    page.step("phone-drag")
    chromium.touch("touchEnd")
    words = page.new_words()
    if len(presses(words, "buttonDown")) != 1 or len(presses(words, "buttonUp")) != 1:
        raise Failure("a drag gave the game %s" % words)
    print("phone: the crosshair follows a dragged finger, one press and one release")

    # Ten taps in a second, on the picture and in the bar beside it: no zoom, no scroll.
    before = chromium.evaluate(VIEWPORT)
    start = time.monotonic()
    for i in range(10):
        chromium.tap(*(picture.page_point(400, 300) if i % 2 == 0 else (picture.left / 2, 200)))
    took = time.monotonic() - start
    frames = chromium.evaluate("cloudpopWeb.framesShown")
    chromium.wait_for("cloudpopWeb.framesShown > %d + 10" % frames, "frames after the taps")
    after = chromium.evaluate(VIEWPORT)
    words = page.new_words()
    page.step("phone-taps")
    if after != before or before != [1, 0, 0, 0]:
        raise Failure("ten taps changed the viewport's scale and scroll from %s to %s" % (before, after))
    if len(presses(words, "buttonDown")) != 5 or len(presses(words, "buttonUp")) != 5:
        raise Failure("five taps on the picture gave the game %d presses and %d releases"
                      % (len(presses(words, "buttonDown")), len(presses(words, "buttonUp"))))
    print("phone: ten taps in %.2f s, the viewport still %s, five presses on the picture" % (took, after))

    # Two fingers: the first aims, the second is ignored, whichever lifts first.
    first, second, third = picture.page_point(300, 200), picture.page_point(500, 400), picture.page_point(650, 300)
    for order in ("the first", "the second"):
        chromium.touch("touchStart", (*first, 0))
        chromium.touch("touchStart", (*first, 0), (*second, 1))
        chromium.touch("touchMove", (*first, 0), (*third, 1))
        if order == "the first":
            chromium.touch("touchMove", (*third, 1))
        else:
            chromium.touch("touchMove", (*first, 0))
        chromium.touch("touchEnd")
        chromium.wait_for("cloudpopWeb.framesShown > %d" % chromium.evaluate("cloudpopWeb.framesShown"),
                          "a frame after the fingers lift")
        check_one_press(page.new_words(), "two fingers, %s lifting first" % order, picture.game_point(*first))
    print("phone: two fingers, either lifting first: one press, one release, the crosshair on the first")

    # The pause control: the game's pause screen, the control gone with the level.
    chromium.tap(*page.control("pause"))
    page.wait_for_picture("menupause.jpg", "the pause screen", 4)
    words = page.new_words()
    # Its Escape alone: the canvas keeps the focus, whose loss would let go of the keys.
    if [w[:2] for w in words if w[0].startswith("key") or w[0] == "focusLost"] != [("keyDown", ESCAPE), ("keyUp", ESCAPE)]:
        raise Failure("the pause control gave the game %s, not a tap of Escape" % words)
    chromium.wait_for("!document.getElementById('pause').checkVisibility({visibilityProperty: true})",
                      "the pause control to go", 10)
    page.step("phone-pause")
    print("phone: the pause control gives the game Escape: the pause screen")


def play_in_portrait(page):
    """Back to the level, then the phone turned upright."""
    chromium = page.chromium
    picture = page.picture()
    chromium.tap(*picture.page_point(651, 475))
    page.wait_for_picture_to_go("menupause.jpg", "the pause screen to go")
    chromium.tap(*picture.page_point(400, 300))
    page.wait_for_picture("clouds2.jpg", "the level's sky again", 45, area=(0, 60, 800, 600))
    chromium.resize(390, 844)
    chromium.wait_for("document.getElementById('game').getBoundingClientRect().width === 390",
                      "the picture to fit the upright page")
    note = chromium.evaluate("(e => e.offsetParent !== null && e.innerText)(document.getElementById('turn'))")
    if not note or "Turn" not in note:
        raise Failure("in portrait the page shows no note to turn the device (%r)" % note)
    page.step("portrait-level")
    chromium.tap(*page.control("pause"))
    page.wait_for_picture("menupause.jpg", "the pause screen in portrait", 4)
    page.step("portrait-pause")
    print("portrait: the picture %s, the note %r, the pause control beside the picture"
          % ([round(v) for v in chromium.evaluate("(r => [r.width, r.height])"
                                                   "(document.getElementById('game').getBoundingClientRect())")], note))


def desktop_four_by_three(site, out):
    """A 200 x 150 window: the Full screen control beside the picture, every click on it taken."""
    with browser.PageServer(site) as server, browser.Browser(200, 150) as chromium:
        page = Page(chromium, out)
        chromium.navigate(server.url)
        page.wait_for_picture("menu.jpg", "the title menu in a 200 x 150 window", 4)
        chromium.evaluate(RECORD)
        if not page.control("full-screen"):
            raise Failure("no Full screen control in a 200 x 150 window")
        page.step("window-200x150")
        picture = page.picture()
        # Clicks on the picture's edges and middle, where no link or close box lies, all reach
        # the game.
        corners = [(2, 2), (2, 597), (797, 300), (400, 597), (400, 300)]
        for x, y in corners:
            chromium.click(*picture.page_point(x, y))
        words = page.new_words()
        if len(presses(words, "buttonDown")) != len(corners):
            raise Failure("of %d clicks on the picture the game was given %d"
                          % (len(corners), len(presses(words, "buttonDown"))))
        print("window 200 x 150: the picture %.0f x %.0f at (%.0f, %.0f) beside the Full screen control,"
              " every click on it taken" % (800 * picture.scale, 600 * picture.scale, picture.left, picture.top))


def main():
    page_dir, assets_dir, out = (os.path.abspath(path) for path in sys.argv[1:4])
    browser.screenshots_folder(out)
    site = make_site(page_dir, assets_dir)
    with browser.PageServer(site) as server, browser.Browser(844, 390, phone=True) as chromium:
        page = Page(chromium, out)
        play_on_phone(page, server)
        play_in_portrait(page)
    desktop_four_by_three(site, out)
    print("PASS")
    return 0


if __name__ == "__main__":
    browser.run_test(main)
