#!/usr/bin/env python3
"""The web build's figures, measured in headless Chromium on pages served from 127.0.0.1, printed
as "figure NAME VALUE" lines for bench/run_benchmarks.sh:
- the bytes the game's page downloads on a first visit: every file as it is, and from a server
  that sends the build's compressed forms of them (brotli, and gzip);
- the time from navigation to the first frame shown, and to the first one with a picture;
- the same on a second visit, the page's files then coming from its service worker's cache;
- the level-5 frame cost on the page's canvas (the benchmark page, cloudpop-web-bench), as it is
  and with the CPU slowed four times (DevTools' throttling, as on a modest phone).

Usage: web_figures.py PAGE_DIR BENCH_DIR
"""

import sys

import browser

MARK = ("performance.getEntriesByName(%r).length ? performance.getEntriesByName(%r)[0].startTime : 0")


def first_visit_bytes(page_dir, encoding):
    """The bytes a first visit downloads from a server sending the files' `encoding` forms."""
    with browser.PageServer(page_dir, encodings=(encoding,)) as server, browser.Browser(1000, 700) as chromium:
        chromium.navigate(server.url)
        chromium.wait_for("document.body.dataset.state === 'playing'", "the game, sent as %s" % encoding)
        return sum(server.sent.values())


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
    print("figure web_download_bytes %d" % sum(sent.values()))
    for encoding in ("br", "gzip"):
        print("figure web_download_%s_bytes %d" % (encoding, first_visit_bytes(page_dir, encoding)))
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
