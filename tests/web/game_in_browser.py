#!/usr/bin/env python3
"""The web build of the game in headless Chromium, driven like a player through the DevTools
protocol, on a 1000 x 700 page served from 127.0.0.1: the canvas shown from the game's first
picture on (the page's notice kept over the black frames before it), the logo splash, the title
menu (checked against the menu picture, letterboxed on the page), the browser's keys left to the
browser (Tab leaving the canvas, which shows a focus ring when the keyboard brings it back), a
click on Play, the briefing started by Enter, a level with balloons and the crosshair following the
pointer, a hidden page that stops drawing, Escape to the pause screen (its bar offering to save),
the BUY NOW! link in a new tab, the close box ending the game and the page's offer to play again,
taken from the keyboard. Screenshots are kept in OUTPUT_DIR.

Usage: game_in_browser.py PAGE_DIR ASSETS_DIR OUTPUT_DIR
Exit status 77 (skipped) without Chromium.
"""

import os
import sys
import tempfile

import browser
from browser import Failure

# Run before the page's scripts: what the game had shown when the page first showed its canvas
# (the game's frames, and its frames with a picture), as window.canvasShown. Until the first
# picture the page keeps its own notice over the black frames of the display's refresh test.
FIRST_SHOWN = """
new MutationObserver(function(changes, observer) {
  if (document.body.dataset.state !== 'playing') return;
  observer.disconnect();
  window.canvasShown = {frames: cloudpopWeb.framesShown,
                        pictures: performance.getEntriesByName('cloudpop-first-picture').length};
}).observe(document, {attributes: true, subtree: true, attributeFilter: ['data-state']});
"""

# The pause screen's bar offers to save the recording: the page knows the pause screen.
SAVE_OFFERED = "!document.getElementById('save').hidden && !document.getElementById('save').classList.contains('idle')"

# Mean absolute difference (0 to 255, over the colour channels of a grid of points every 10
# pixels) between the game's canvas and one of the game's pictures, decoded by the browser
# (whose JPEG decoder differs from libjpeg's by a level or two).
DIFFERENCE = """
(async (name, left, top, right, bottom) => {
  const image = new Image();
  image.src = 'reference/' + name;
  await image.decode();
  const reference = document.createElement('canvas');
  reference.width = 800;
  reference.height = 600;
  reference.getContext('2d').drawImage(image, 0, 0);
  const want = reference.getContext('2d').getImageData(0, 0, 800, 600).data;
  const have = document.getElementById('game').getContext('2d').getImageData(0, 0, 800, 600).data;
  let sum = 0, count = 0;
  for (let y = top; y < bottom; y += 10) {
    for (let x = left; x < right; x += 10) {
      const i = (y * 800 + x) * 4;
      sum += Math.abs(want[i] - have[i]) + Math.abs(want[i + 1] - have[i + 1]) +
             Math.abs(want[i + 2] - have[i + 2]);
      count += 3;
    }
  }
  return sum / count;
})
"""

# The share (0 to 1) of the crosshair picture's opaque texels that the canvas shows, within a
# small tolerance, when the picture is centred on (x, y).
CROSSHAIR = """
(async (x, y) => {
  const image = new Image();
  image.src = 'reference/prisel.png';
  await image.decode();
  const surface = document.createElement('canvas');
  surface.width = image.width;
  surface.height = image.height;
  surface.getContext('2d').drawImage(image, 0, 0);
  const texels = surface.getContext('2d').getImageData(0, 0, image.width, image.height).data;
  const left = x - image.width / 2, top = y - image.height / 2;
  const have = document.getElementById('game').getContext('2d')
      .getImageData(left, top, image.width, image.height).data;
  let opaque = 0, shown = 0;
  for (let i = 0; i < texels.length; i += 4) {
    if (texels[i + 3] !== 255) continue;
    opaque++;
    if (Math.abs(texels[i] - have[i]) + Math.abs(texels[i + 1] - have[i + 1]) +
        Math.abs(texels[i + 2] - have[i + 2]) <= 24) shown++;
  }
  return shown / opaque;
})
"""

WIDTH, HEIGHT = 1000, 700  # the page; the 4:3 picture fills its height, with bars left and right

# The canvas's box on the page: left, top, width, height.
CANVAS_BOX = ("(r => [r.left, r.top, r.width, r.height])"
              "(document.getElementById('game').getBoundingClientRect())")

# The boxes of the page's shown controls and notes that meet the canvas's.
CONTROLS_ON_PICTURE = """
(() => {
  const picture = document.getElementById('game').getBoundingClientRect();
  return Array.from(document.querySelectorAll('#controls button, #turn')).filter(element => {
    const box = element.getBoundingClientRect();
    return box.width > 0 && box.height > 0 && box.left < picture.right && picture.left < box.right &&
           box.top < picture.bottom && picture.top < box.bottom;
  }).map(element => element.id);
})()
"""


# Every key event that reaches the window until KEYS_SEEN_END, as [code, whether the page took it
# from the browser]; the test's own handler then keeps the browser from acting on it (F5 would
# reload), Tab apart.
KEYS_SEEN = """
(() => {
  window.keysSeen = [];
  window.seeKey = event => {
    keysSeen.push([event.code, event.defaultPrevented]);
    if (event.code !== 'Tab') event.preventDefault();
  };
  window.addEventListener('keydown', seeKey);
  return true;
})()
"""
KEYS_SEEN_END = "(window.removeEventListener('keydown', seeKey), keysSeen)"

# Keys that are the browser's (key, code, Windows virtual-key code, modifiers): none is taken by
# the page.
BROWSER_KEYS = [("F5", "F5", 116, 0), ("F11", "F11", 122, 0), (" ", "Space", 32, 0),
                ("ArrowLeft", "ArrowLeft", 37, 0), ("a", "KeyA", 65, 0),
                ("ArrowLeft", "ArrowLeft", 37, 1), ("Escape", "Escape", 27, 1)]

FOCUS_RING = (0x66, 0xaa, 0xff)  # the page's focus ring, #6af

ACTIVE = "document.activeElement && document.activeElement.id"


class Picture:
    """Where the game's 800 x 600 picture lies on the page (the canvas's box)."""

    def __init__(self, chromium):
        self.left, self.top, width, self.height = chromium.evaluate(CANVAS_BOX)
        self.scale = width / 800

    def page_point(self, x, y):
        """A whole page pixel (as a mouse gives them) over game pixel (x, y)."""
        return int(self.left + (x + 0.5) * self.scale), int(self.top + (y + 0.5) * self.scale)

    def game_point(self, x, y):
        """The game pixel under page pixel (x, y)."""
        return int((x - self.left) / self.scale), int((y - self.top) / self.scale)


def make_site(page_dir, assets_dir):
    """A folder serving the page as built, with the game's pictures beside it (reference/) for
    the comparisons."""
    site = tempfile.mkdtemp(prefix="cloudpop-site-")
    for name in os.listdir(page_dir):
        os.symlink(os.path.join(page_dir, name), os.path.join(site, name))
    os.symlink(os.path.join(assets_dir, "images"), os.path.join(site, "reference"))
    return site


def main():
    page_dir, assets_dir, out = (os.path.abspath(path) for path in sys.argv[1:4])
    browser.screenshots_folder(out)

    site = make_site(page_dir, assets_dir)
    with browser.PageServer(site) as server, browser.Browser(WIDTH, HEIGHT) as chromium:
        def difference(picture, area=(0, 0, 800, 600)):
            return chromium.evaluate("%s(%r, %d, %d, %d, %d)" % (DIFFERENCE, picture, *area))

        def wait_for_picture(picture, what, limit, area=(0, 0, 800, 600), timeout=60):
            chromium.wait_for(
                "document.body.dataset.state === 'playing' && %s(%r, %d, %d, %d, %d).then(d => d < %f)"
                % (DIFFERENCE, picture, *area, limit), what, timeout)

        def cursor():
            return chromium.evaluate("document.getElementById('game').style.cursor")

        def frames():
            return chromium.evaluate("cloudpopWeb.framesShown")

        chromium.send("Page.addScriptToEvaluateOnNewDocument", source=FIRST_SHOWN)
        chromium.navigate(server.url)
        # The logo fades in over a black screen.
        wait_for_picture("logo.png", "the logo splash", 12)
        shown = chromium.evaluate("window.canvasShown")
        if shown["pictures"] != 1:
            raise Failure("the page showed the canvas with %s shown: not at the first picture" % shown)
        print("start: the canvas shown at the first picture, after %d black frames" % (shown["frames"] - 1))
        chromium.screenshot(os.path.join(out, "splash.png"))
        print("splash: the logo on the canvas")

        # The title menu, after five seconds; its telling parts exactly where the picture has them.
        wait_for_picture("menu.jpg", "the title menu", 4)
        for name, area in (("Play button", (570, 437, 733, 513)), ("close box", (760, 6, 791, 38)),
                           ("BUY NOW!", (82, 456, 243, 548)), ("web address", (656, 581, 800, 600))):
            d = difference("menu.jpg", area)
            if d > 6:
                raise Failure("the menu's %s differs from the menu picture by %.1f" % (name, d))
        if cursor() != "":
            raise Failure("the pointer is hidden over the title menu")
        width, height, rows = chromium.screenshot(os.path.join(out, "title.png"))
        if (width, height) != (WIDTH, HEIGHT):
            raise Failure("screenshot of %dx%d" % (width, height))
        picture = Picture(chromium)
        page_point, game_point = picture.page_point, picture.game_point
        if abs(picture.height - HEIGHT) > 0.5:
            raise Failure("the picture is %.1f high in a page %d high" % (picture.height, HEIGHT))
        covering = chromium.evaluate(CONTROLS_ON_PICTURE)
        if covering:
            raise Failure("the page's %s covers the picture" % ", ".join(covering))
        # Letterboxed: black bars left and right, the picture's own pixels between them.
        right = picture.left + 800 * picture.scale
        for x, y in ((5, 350), (int(picture.left) - 2, 100), (WIDTH - 5, 350), (int(right) + 2, 600)):
            if max(rows[y][x]) > 8:
                raise Failure("the page at (%d, %d) is %s, not the black bar" % (x, y, rows[y][x]))
        menu_pixel = chromium.evaluate(
            "Array.from(document.getElementById('game').getContext('2d').getImageData(651, 475, 1, 1).data)")
        px, py = page_point(651, 475)
        shown = rows[int(py)][int(px)]
        if sum(abs(a - b) for a, b in zip(shown, menu_pixel[:3])) > 30:
            raise Failure("the Play button is not where the scaled canvas puts it: %s against %s"
                          % (shown, menu_pixel[:3]))
        print("title menu: matches menu.jpg, letterboxed in the %dx%d page" % (WIDTH, HEIGHT))

        # For screen readers and search: the canvas named as the game, the page described.
        named = [name for role, name, _ in chromium.accessible_nodes() if role == "application"]
        description = chromium.evaluate("(m => m && m.content)(document.querySelector('meta[name=description]'))")
        if not named or "Cloudpop" not in named[0] or not description:
            raise Failure("the canvas is not named as the game (%s), or the page has no description (%r)"
                          % (named, description))
        print("accessible: the canvas is %r; described as %r" % (named[0], description))

        # The browser's keys reach the browser; Tab leaves the canvas for the page's control, and
        # Shift+Tab brings the keyboard back to the canvas, which shows its ring.
        chromium.evaluate(KEYS_SEEN)
        if chromium.evaluate(ACTIVE) != "game":
            raise Failure("the canvas does not have the focus on the menu, %r does" % chromium.evaluate(ACTIVE))
        for key in BROWSER_KEYS:
            chromium.press(*key)
        chromium.press("Tab", "Tab", 9)
        chromium.wait_for("%s === 'full-screen'" % ACTIVE, "Tab to move the focus to Full screen", 10)
        chromium.press("Tab", "Tab", 9, 8)
        chromium.wait_for("%s === 'game'" % ACTIVE, "Shift+Tab to bring the focus back", 10)
        taken = [code for code, prevented in chromium.evaluate(KEYS_SEEN_END) if prevented]
        if taken:
            raise Failure("the page took the browser's keys %s" % taken)
        # The ring along the picture's top edge, where the menu is sky.
        _, _, rows = chromium.screenshot(os.path.join(out, "focus.png"))
        ring = rows[1][int(picture.left + 400 * picture.scale)]
        if sum(abs(a - b) for a, b in zip(ring, FOCUS_RING)) > 30:
            raise Failure("the canvas focused from the keyboard shows no focus ring: %s at its edge" % (ring,))
        if chromium.evaluate("document.body.dataset.state") != "playing" or difference("menu.jpg") > 4:
            raise Failure("the browser's keys changed the game")
        print("keys: %s left to the browser, Tab to Full screen and back, the canvas's ring %s"
              % (", ".join(k[1] + ("+Alt" if k[3] & 1 else "") for k in BROWSER_KEYS), ring))

        # A click on Play, at the page position of the button: the briefing, black with its text.
        chromium.click(*page_point(651, 475))
        chromium.wait_for(
            "%s('menu.jpg', 0, 0, 800, 600).then(d => d > 40)" % DIFFERENCE, "the menu to go", 30)
        dark = difference("clouds2.jpg", (0, 400, 800, 600))
        chromium.screenshot(os.path.join(out, "briefing.png"))
        if cursor() != "none":
            raise Failure("the pointer shows over the briefing")
        print("briefing: shown after the click on Play, the pointer hidden (%.0f from the sky)" % dark)

        # Enter, the game's own key, starts the level: the sky, balloons over it, the crosshair
        # on the pointer.
        chromium.key("keyDown", "Enter", "Enter", 13, text="\r")
        wait_for_picture("clouds2.jpg", "Enter to start the level", 45, area=(0, 60, 800, 600))
        chromium.key("keyUp", "Enter", "Enter", 13)
        balloons = chromium.wait_for(
            "%s('clouds2.jpg', 0, 60, 800, 600).then(d => d > 3 && d)" % DIFFERENCE,
            "balloons over the sky")
        for x, y in ((200, 300), (600, 420), (120, 500)):
            chromium.mouse("mouseMoved", *page_point(x, y))
            x, y = game_point(*page_point(x, y))
            chromium.wait_for("%s(%d, %d).then(s => s > 0.9)" % (CROSSHAIR, x, y),
                              "the crosshair at (%d, %d)" % (x, y), 20)
        chromium.screenshot(os.path.join(out, "level.png"))
        if cursor() != "none":
            raise Failure("the pointer shows over the level")
        print("level: balloons over the sky (%.1f from the bare sky), the crosshair follows the pointer"
              % balloons)

        # Another tab in front: the hidden page draws nothing until it is shown again.
        other = chromium.send("Target.createTarget", url="about:blank", session=False)["targetId"]
        chromium.wait_for("document.hidden", "the game's page to be hidden")
        before = frames()
        chromium.wait_for("new Promise(r => setTimeout(() => r(true), 1500))", "a second and a half")
        hidden_frames = frames() - before
        chromium.close_other_tab(other)
        resumed = frames()
        chromium.wait_for("cloudpopWeb.framesShown > %d + 10" % resumed, "frames again once shown")
        if hidden_frames > 1:
            raise Failure("the hidden page still drew %d frames in 1.5 s" % hidden_frames)
        print("hidden page: %d frames in 1.5 s, drawing again once shown" % hidden_frames)

        # Escape: the pause screen, with the pointer back.
        chromium.key("keyDown", "Escape", "Escape", 27)
        chromium.key("keyUp", "Escape", "Escape", 27)
        wait_for_picture("menupause.jpg", "the pause screen", 4)
        chromium.screenshot(os.path.join(out, "pause.png"))
        if cursor() != "":
            raise Failure("the pointer is hidden over the pause screen")
        chromium.wait_for(SAVE_OFFERED, "the pause screen's bar to offer saving", 10)
        print("pause: matches menupause.jpg, the pointer shown, the bar offering to save")

        # BUY NOW! opens the game's page in a new tab (no host name resolves here: nothing leaves
        # the machine).
        chromium.send("Target.setDiscoverTargets", discover=True, session=False)
        chromium.click(*page_point(160, 500))
        # The tab is made first and given its address as it starts loading.
        opened = chromium.wait_for_event(
            lambda event: event.get("method") in ("Target.targetCreated", "Target.targetInfoChanged")
            and event["params"]["targetInfo"]["type"] == "page"
            and "/games/cloudpop/" in event["params"]["targetInfo"]["url"],
            "a new tab for the game's page")
        chromium.close_other_tab(opened["params"]["targetInfo"]["targetId"])
        print("BUY NOW!: %s in a new tab" % opened["params"]["targetInfo"]["url"])

        # The close box ends the game; the page offers to play again, and does.
        chromium.click(*page_point(775, 22))
        chromium.wait_for("document.body.dataset.state === 'ended'", "the game to end", 20)
        if not chromium.evaluate("!document.getElementById('again').hidden && "
                                 "document.getElementById('game').hidden"):
            raise Failure("after the game the page shows no offer to play again")
        chromium.screenshot(os.path.join(out, "ended.png"))
        # The end announced: its words in a live region.
        live = [(role, props) for role, _, props in chromium.accessible_nodes() if props.get("live") == "polite"]
        texts = [name for role, name, _ in chromium.accessible_nodes() if role == "StaticText"]
        if not live or "Thanks for playing Cloudpop." not in texts:
            raise Failure("the end of the game is not announced: live regions %s, texts %s" % (live, texts))
        if chromium.evaluate(ACTIVE) != "again":
            raise Failure("after the game the keyboard is not on Play again but on %r" % chromium.evaluate(ACTIVE))
        chromium.press("Enter", "Enter", 13, text="\r")
        wait_for_picture("logo.png", "the splash of a new game", 12)
        print("close box: the game ended, the page offered to play again, and Enter started a new game")
        print("downloaded: %s" % ", ".join("%s %d bytes" % item for item in sorted(server.sent.items())))
    print("PASS")
    return 0


if __name__ == "__main__":
    browser.run_test(main)
