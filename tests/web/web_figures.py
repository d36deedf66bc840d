#!/usr/bin/env python3
"""The web build's figures, measured in headless Chromium on pages served from 127.0.0.1, printed
as "figure NAME VALUE" lines for bench/run_benchmarks.sh:
- the bytes the game's page downloads (every file, as served and as gzip would send it);
- the time from navigation to the first frame shown, and to the first one with a picture;
- the same on a second visit, the page's files then coming from its service worker's cache;
- the level-5 frame cost on the page's canvas (the benchmark page, cloudpop-web-bench), as it is
  and with the CPU slowed four times (DevTools' throttling, as on a modest phone).

Usage: web_figures.py PAGE_DIR BENCH_DIR
"""

import gzip
import os
import sys

import browser

MARK = ("performance.getEntriesByName(%r).length ? performance.getEntriesByName(%r)[0].startTime : 0")


def main():
    page_dir, bench_dir = sys.argv[1:3]
    with browser.PageServer(page_dir) as server, browser.Browser(1000, 700) as chromium:
        chromium.navigate(server.url)
        first_frame = chromium.wait_for(MARK % (("cloudpop-first-frame",) * 2), "the first frame")
        first_picture = chromium.wait_for(MARK % (("cloudpop-first-picture",) * 2), "the first picture")
        chromium.wait_for("document.body.dataset.state === 'playing'", "the game")
        sent = dict(server.sent)
        # The second visit, once the service worker keeps the page.
        chromium.wait_for("navigator.serviceWorker.ready.then(r => r.active.state === 'activated')",
                          "the service worker")
        server.sent.clear()
        chromium.send("Page.reload")
        chromium.wait_for("navigator.serviceWorker.controller !== null", "the page from the cache")
        cached_frame = chromium.wait_for(MARK % (("cloudpop-first-frame",) * 2), "the first frame from the cache")
        cached_picture = chromium.wait_for(MARK % (("cloudpop-first-picture",) * 2),
                                           "the first picture from the cache")
        cached_sent = sum(server.sent.values())
    total = sum(sent.values())
    compressed = 0
    for path in sent:
        name = "index.html" if path.endswith("/") else path.lstrip("/")
        with open(os.path.join(page_dir, name), "rb") as served:
            compressed += len(gzip.compress(served.read(), 9))
    print("figure web_download_bytes %d" % total)
    print("figure web_download_gzip_bytes %d" % compressed)
    print("figure web_first_frame_ms %.1f" % first_frame)
    print("figure web_first_picture_ms %.1f" % first_picture)
    print("figure web_cached_first_frame_ms %.1f" % cached_frame)
    print("figure web_cached_first_picture_ms %.1f" % cached_picture)
    print("figure web_cached_download_bytes %d" % cached_sent)

    for slowdown, suffix in ((1, ""), (4, "_cpu4x")):
        with browser.PageServer(bench_dir) as server, browser.Browser(800, 600) as chromium:
            chromium.send("Emulation.setCPUThrottlingRate", rate=slowdown)
            chromium.navigate(server.url)
            chromium.wait_for("document.body.dataset.state === 'playing'", "the benchmark's page")

            def figures():
                return [line for line in chromium.console_messages() if line.startswith("figure ")]

            chromium.wait_for_condition(lambda: len(figures()) >= 2, "the benchmark's figures", 600)
            for line in figures():
                name, value = line.split()[1:3]
                print("figure %s%s %s" % (name, suffix, value))
    return 0


if __name__ == "__main__":
    sys.exit(main())
