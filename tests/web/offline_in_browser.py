#!/usr/bin/env python3
"""The page as an app that installs and plays offline, in headless Chromium on 127.0.0.1 (a
secure context): DevTools reports no installability errors and the manifest's icons load; after a
first load the service worker keeps the page's files, each as built, and nothing else the page
fetches; with the server gone and the network emulated offline a reload plays from the splash to
the title menu; a new build served over the old one replaces every kept file once the old build's
page has closed, and plays offline in its turn. Screenshots are kept in OUTPUT_DIR.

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
from game_in_browser import DIFFERENCE, make_site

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
    """One cache, holding exactly the build's files as built."""
    files = build_files(page_dir)
    kept = chromium.evaluate(CACHES)
    want = {"/" + name: digest for name, digest in files.items()}
    if len(kept) != 1 or list(kept.values())[0] != want:
        raise Failure("%s: the caches hold %s, not the build's %s" % (what, kept, sorted(want)))
    for name, digest in files.items():
        with open(os.path.join(page_dir, name), "rb") as built:
            if hashlib.sha256(built.read()).hexdigest() != digest:
                raise Failure("%s: the service worker lists %s as %s, not as built" % (what, name, digest))
    return list(kept)[0]


def offline(chromium, is_offline):
    chromium.send("Network.emulateNetworkConditions", offline=is_offline, latency=0,
                  downloadThroughput=-1, uploadThroughput=-1)


def play_offline(chromium, menu, out, name):
    """A reload with no network: the splash's picture, then the title menu."""
    offline(chromium, True)
    chromium.send("Page.reload")
    chromium.wait_for(MARK, "the splash offline")
    chromium.screenshot(os.path.join(out, name + "-splash.png"))
    chromium.wait_for("(grid => grid.every((v, i) => Math.abs(v - %s[i]) <= 2))(%s)" % (menu, GRID),
                      "the title menu offline")
    chromium.screenshot(os.path.join(out, name + "-menu.png"))
    # Past the browser's own HTTP cache: only the worker could serve it.
    if chromium.evaluate("fetch('reference/logo.png', {cache: 'no-store'}).then(() => true, () => false)"):
        raise Failure("%s: a file that is not the page's was served offline" % name)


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
        # page runs, then alone once the old page has closed.
        new_build = another_build(page_dir, source_dir)
        with browser.PageServer(new_build, port=port):
            offline(chromium, False)
            chromium.send("Page.reload")
            chromium.wait_for("navigator.serviceWorker.getRegistration().then(r => r && r.waiting !== null)",
                              "the new build's worker to be installed")
            chromium.replace_tab()
            # The old build's worker gives way once its page is gone for good, which the browser
            # learns a little after the tab has closed: a page loaded before would still be its.
            chromium.send("ServiceWorker.enable")
            chromium.wait_for_event(
                lambda event: event.get("method") == "ServiceWorker.workerVersionUpdated"
                and any(version["status"] == "redundant" for version in event["params"]["versions"]),
                "the old build's worker to give way", 60)
            chromium.send("Network.enable")
            chromium.navigate(url)
            chromium.wait_for("caches.keys().then(k => k.length === 1 && k[0] !== %r)" % first,
                              "the old build's files to go")
            second = check_kept(chromium, new_build, "after a new build")
        play_offline(chromium, menu, out, "new-build-offline")
        if ANOTHER_BUILD not in chromium.evaluate("document.documentElement.outerHTML"):
            raise Failure("offline after a new build, the page is the old one")
        print("new build: %s replaced by %s, every file the new build's; it plays offline" % (first, second))
    print("PASS")
    return 0


if __name__ == "__main__":
    browser.run_test(main)
