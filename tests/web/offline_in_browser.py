#!/usr/bin/env python3
"""The page as an app that installs and plays offline, in headless Chromium on 127.0.0.1 (a
secure context): DevTools reports no installability errors and the manifest's icons load; after a
first load the service worker keeps the page's files, each as built, and nothing else the page
fetches; with the server gone and the network emulated offline a reload plays from the splash to
the title menu; a new build served over the old one is announced by the page's control for a new
version (idle while a level is played), which switches to it at once: it replaces every kept file
and plays offline in its turn; and two builds at two paths of one site keep their offline copies
apart, both playing offline. Screenshots are kept in OUTPUT_DIR.

Usage: offline_in_browser.py PAGE_DIR ASSETS_DIR SOURCE_DIR OUTPUT_DIR
Exit status 77 (skipped) without Chromium.
"""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

import browser
from browser import Failure
from game_in_browser import DIFFERENCE, Picture, make_site

# Every cache of the page's origin: {cache name: {path: SHA-256 of the kept response}}.
CACHES = """
(async () => {
  const hex = buffer => Array.from(new Uint8Array(buffer), b => b.toString(16).padStart(2, '0')).join('');
  const kept = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    kept[name] = {};
    for (const request of await cache.keys()) {
      const bytes = await (await cache.match(request)).arrayBuffer();
      kept[name][new URL(request.url).pathname] = hex(await crypto.subtle.digest('SHA-256', bytes));
    }
  }
  return kept;
})()
"""

# The canvas's pixels every 20 pixels: the title menu's, taken online, to know it offline.
GRID = """
(() => {
  const data = document.getElementById('game').getContext('2d').getImageData(0, 0, 800, 600).data;
  const grid = [];
  for (let y = 5; y < 600; y += 20) for (let x = 5; x < 800; x += 20) grid.push(data[(y * 800 + x) * 4 + 1]);
  return grid;
})()
"""

NEW_VERSION_SHOWN = "document.getElementById('new-version').checkVisibility({visibilityProperty: true})"
MENU = "document.body.dataset.state === 'playing' && %s('menu.jpg', 0, 0, 800, 600).then(d => d < 4)" % DIFFERENCE
# The canvas's grid (GRID) the same as a grid taken before.
SAME_GRID = "(grid => grid.every((v, i) => Math.abs(v - %s[i]) <= 2))(%s)"
MARK = "performance.getEntriesByName('cloudpop-first-picture').length > 0"
ANOTHER_BUILD = "<!-- another build of the page -->"


def build_files(page_dir):
    """The files the build's service worker keeps, with their SHA-256, as it lists them."""
    with open(os.path.join(page_dir, "service-worker.js")) as worker:
        return dict(re.findall(r"^  '([^']+)': '([0-9a-f]{64})',$", worker.read(), re.M))


def another_build(page_dir, source_dir):
    """A copy of the page with its index.html changed and its service worker made anew by the
    build's own step, as a new build would be."""
    folder = tempfile.mkdtemp(prefix="cloudpop-new-build-")
    for name in os.listdir(page_dir):
        shutil.copy(os.path.join(page_dir, name), folder)
    with open(os.path.join(folder, "index.html")) as page:
        html = page.read()
    with open(os.path.join(folder, "index.html"), "w") as page:
        page.write(html.replace("<title>", ANOTHER_BUILD + "\n<title>", 1))
    subprocess.run(["cmake", "-DPAGE=" + folder,
                    "-DTEMPLATE=" + os.path.join(source_dir, "platform/web/page/service-worker.js"),
                    "-DFILES=" + ",".join(build_files(page_dir)),
                    "-P", os.path.join(source_dir, "tools/web/service_worker.cmake")], check=True)
    return folder


def check_kept(chromium, page_dir, what):
    """One cache, holding exactly the build's files as built; its name."""
    kept = chromium.evaluate(CACHES)
    if len(kept) != 1:
        raise Failure("%s: the caches are %s, not one" % (what, sorted(kept)))
    return check_cache(kept, page_dir, "/", what)


def check_cache(kept, page_dir, path, what):
    """Of the caches `kept`, exactly one holds files under `path`: the build's files, as built.
    Its name."""
    files = build_files(page_dir)
    want = {path + name: digest for name, digest in files.items()}
    mine = {name: paths for name, paths in kept.items()
            if any(p.startswith(path) for p in paths)}
    if len(mine) != 1 or list(mine.values())[0] != want:
        raise Failure("%s: the caches hold %s, not the build's %s" % (what, kept, sorted(want)))
    for name, digest in files.items():
        with open(os.path.join(page_dir, name), "rb") as built:
            if hashlib.sha256(built.read()).hexdigest() != digest:
                raise Failure("%s: the service worker lists %s as %s, not as built" % (what, name, digest))
    return list(mine)[0]


def offline(chromium, is_offline):
    chromium.send("Network.emulateNetworkConditions", offline=is_offline, latency=0,
                  downloadThroughput=-1, uploadThroughput=-1)


def play_offline(chromium, menu, out, name):
    """A reload with no network: the splash's picture, then the title menu."""
    offline(chromium, True)
    chromium.send("Page.reload")
    chromium.wait_for(MARK, "the splash offline")
    chromium.screenshot(os.path.join(out, name + "-splash.png"))
    chromium.wait_for(SAME_GRID % (menu, GRID), "the title menu offline")
    chromium.screenshot(os.path.join(out, name + "-menu.png"))
    # Past the browser's own HTTP cache: only the worker could serve it.
    if chromium.evaluate("fetch('reference/logo.png', {cache: 'no-store'}).then(() => true, () => false)"):
        raise Failure("%s: a file that is not the page's was served offline" % name)


def two_paths(page_dir, new_build, menu, out):
    """Two builds at /stable/ and /beta/ of one site: each keeps its own offline copy, and both
    play offline."""
    site = tempfile.mkdtemp(prefix="cloudpop-two-paths-")
    os.symlink(page_dir, os.path.join(site, "stable"))
    os.symlink(new_build, os.path.join(site, "beta"))
    with browser.Browser(1000, 700) as chromium:
        chromium.send("Network.enable")
        with browser.PageServer(site) as server:
            for path in ("stable/", "beta/"):
                chromium.navigate(server.url + path)
                chromium.wait_for(SAME_GRID % (menu, GRID), "the title menu at /%s" % path)
                chromium.wait_for("navigator.serviceWorker.ready.then(r => r.active.state === 'activated')",
                                  "the service worker of /%s" % path)
            kept = chromium.evaluate(CACHES)
            check_cache(kept, page_dir, "/stable/", "/stable/ beside /beta/")
            check_cache(kept, new_build, "/beta/", "/beta/ beside /stable/")
            offline(chromium, True)
        for path, build in (("stable/", page_dir), ("beta/", new_build)):
            chromium.navigate(server.url + path)
            chromium.wait_for(SAME_GRID % (menu, GRID), "the title menu of /%s offline" % path)
            if (ANOTHER_BUILD in chromium.evaluate("document.documentElement.outerHTML")) != (build == new_build):
                raise Failure("offline, /%s is the other path's build" % path)
            chromium.screenshot(os.path.join(out, "two-paths-%s.png" % path.strip("/")))
    print("two paths: /stable/ and /beta/ each keep their own build (%s), both play offline" % sorted(kept))


def main():
    page_dir, assets_dir, source_dir, out = (os.path.abspath(path) for path in sys.argv[1:5])
    browser.screenshots_folder(out)
    site = make_site(page_dir, assets_dir)
    with browser.Browser(1000, 700) as chromium:
        chromium.send("Network.enable")
        with browser.PageServer(site) as server:
            url, port = server.url, server.httpd.server_address[1]
            chromium.navigate(url)
            chromium.wait_for(
                "document.body.dataset.state === 'playing' && %s('menu.jpg', 0, 0, 800, 600).then(d => d < 4)"
                % DIFFERENCE, "the title menu")
            menu = chromium.evaluate(GRID)

            # Installable, with every icon of the manifest loading at its size.
            chromium.wait_for("navigator.serviceWorker.ready.then(r => r.active.state === 'activated')",
                              "the service worker")
            errors = chromium.send("Page.getInstallabilityErrors")["installabilityErrors"]
            manifest = chromium.send("Page.getAppManifest")
            if errors or manifest["errors"]:
                raise Failure("not installable: %s %s" % (errors, manifest["errors"]))
            icons = chromium.evaluate("""
                fetch('manifest.webmanifest').then(r => r.json()).then(m => Promise.all(m.icons.map(icon => {
                  const image = new Image();
                  image.src = icon.src;
                  return image.decode().then(() => [icon.sizes, icon.purpose, image.naturalWidth + 'x' + image.naturalHeight]);
                })))""")
            if any(sizes != loaded for sizes, _, loaded in icons) or \
                    {(sizes, purpose) for sizes, purpose, _ in icons} != {
                        ("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")}:
                raise Failure("the manifest's icons: %s" % icons)
            print("installable: no installability errors, icons %s" % icons)

            first = check_kept(chromium, page_dir, "after the first load")
            # A second visit is the worker's; what else the page fetches is not kept.
            chromium.send("Page.reload")
            chromium.wait_for("navigator.serviceWorker.controller !== null", "the worker to serve the page")
            chromium.wait_for("fetch('reference/logo.png').then(r => r.ok)", "another file fetched")
            check_kept(chromium, page_dir, "after a second visit")
            print("kept: %s holds the page's %d files as built, nothing else"
                  % (first, len(build_files(page_dir))))

        play_offline(chromium, menu, out, "offline")
        print("offline: the reload plays from the splash to the title menu")

        # A new build served where the old one was: installed beside the old one while the old
        # page runs, and offered by the page's control, but not in the middle of a level.
        new_build = another_build(page_dir, source_dir)
        with browser.PageServer(new_build, port=port):
            offline(chromium, False)
            chromium.send("Page.reload")
            chromium.wait_for("navigator.serviceWorker.getRegistration().then(r => r && r.waiting !== null)",
                              "the new build's worker to be installed")
            chromium.wait_for(MENU, "the title menu of the old build")
            chromium.wait_for(NEW_VERSION_SHOWN, "the control for the new version", 20)
            chromium.screenshot(os.path.join(out, "new-version.png"))
            picture = Picture(chromium)
            chromium.click(*picture.page_point(651, 475))
            chromium.wait_for("%s('menu.jpg', 0, 0, 800, 600).then(d => d > 40)" % DIFFERENCE, "the briefing", 30)
            chromium.click(*picture.page_point(400, 300))
            chromium.wait_for("cloudpopWeb.pauseOffered", "the level", 30)
            chromium.wait_for("new Promise(r => setTimeout(() => r(true), 300))", "a moment of the level")
            if chromium.evaluate(NEW_VERSION_SHOWN):
                raise Failure("the control for the new version shows while a level is played")
            chromium.screenshot(os.path.join(out, "new-version-level.png"))
            chromium.press("Escape", "Escape", 27)
            chromium.wait_for(NEW_VERSION_SHOWN, "the control for the new version on the pause screen", 20)
            if ANOTHER_BUILD in chromium.evaluate("document.documentElement.outerHTML"):
                raise Failure("the new build took over before it was asked to")
            control = chromium.evaluate("(r => [r.left + r.width / 2, r.top + r.height / 2])"
                                        "(document.getElementById('new-version').getBoundingClientRect())")
            chromium.click(*control)
            chromium.wait_for("document.documentElement.outerHTML.includes(%r)" % ANOTHER_BUILD,
                              "the new build's page after the control", 30)
            chromium.wait_for(MENU, "the title menu of the new build")
            chromium.wait_for("caches.keys().then(k => k.length === 1 && k[0] !== %r)" % first,
                              "the old build's files to go")
            second = check_kept(chromium, new_build, "after a new build")
        play_offline(chromium, menu, out, "new-build-offline")
        if ANOTHER_BUILD not in chromium.evaluate("document.documentElement.outerHTML"):
            raise Failure("offline after a new build, the page is the old one")
        print("new build: announced (not in a level), switched to at once; %s replaced by %s, every file"
              " the new build's; it plays offline" % (first, second))

    two_paths(page_dir, new_build, menu, out)
    print("PASS")
    return 0


if __name__ == "__main__":
    browser.run_test(main)
