#!/usr/bin/env python3
"""The web build's figures, measured in headless Chromium on pages served from 127.0.0.1, printed
as "figure NAME VALUE" lines for bench/run_benchmarks.sh:
- the bytes the game's page downloads on a first visit: every file as it is, and from a server
  that sends the build's compressed forms of them (brotli, and gzip);
- the time from navigation to the first frame shown, and to the first one with a picture;
- the same on a second visit, the page's files then coming from its service worker's cache;
- the level-5 frame cost on the page's canvas (the benchmark page, cloudpop-web-bench), as it is
  and with the CPU slowed four times (DevTools' throttling, as on a modest phone);
- the game's frames each display refresh brings, over the splash and the title menu: the share of
  refreshes with none, one, two, three or more new frames, and the game's own frame rate, at the
  refresh rate headless Chromium gives and at 120 and 144 Hz (headless Chromium has no other
  rate, so there the animation frames are the probe's own, on a timer at those rates).

Usage: web_figures.py PAGE_DIR BENCH_DIR
"""

import sys

import browser

MARK = ("performance.getEntriesByName(%r).length ? performance.getEntriesByName(%r)[0].startTime : 0")

# Run before the page's own scripts: counts the game's presents (its import cloudpop_web_presented,
# found by name among the wasm's imports) between one animation frame and the next, from the
# first picture on. With a rate (Hz) the page's animation frames are the probe's: a timer on a
# grid at that rate, each frame given its grid time, as a display's would be.
PACING_PROBE = """
(function(syntheticHz) {
  'use strict';
  var presents = 0, lastFrame = 0;
  var probe = window.cloudpopPacing = {perRefresh: [], elapsed: 0, presents: 0};
  var instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function(bytes, imports) {
    Object.keys(imports).forEach(function(name) {
      var functions = imports[name];
      Object.keys(functions).forEach(function(key) {
        var original = functions[key];
        if (typeof original !== 'function' || original.name !== '_cloudpop_web_presented') return;
        functions[key] = function() {
          ++presents;
          return original.apply(this, arguments);
        };
      });
    });
    return instantiate.apply(this, arguments);
  };
  if (syntheticHz > 0) {
    var period = 1000 / syntheticHz, origin = performance.now(), waiting = [], due = 0;
    // Timers round their delays down to whole milliseconds: one that fires before the frame's
    // time is set again.
    var fire = function() {
      var now = performance.now();
      if (now < due) {
        setTimeout(fire, Math.ceil(due - now));
        return;
      }
      var time = origin + Math.floor((now - origin) / period) * period;
      var callbacks = waiting;
      waiting = [];
      due = 0;
      callbacks.forEach(function(callback) { callback(time); });
    };
    window.requestAnimationFrame = function(callback) {
      waiting.push(callback);
      if (!due) {
        var now = performance.now();
        due = origin + (Math.floor((now - origin) / period) + 1) * period;
        setTimeout(fire, due - now);
      }
      return waiting.length;
    };
  }
  var tick = function(time) {
    if (performance.getEntriesByName('cloudpop-first-picture').length) {
      if (lastFrame) {
        probe.perRefresh.push(presents);
        probe.elapsed += time - lastFrame;
        probe.presents += presents;
      }
      lastFrame = time;
    }
    presents = 0;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
})(%d);
"""
# Display refreshes the pacing figures count.
PACING_REFRESHES = 700


def first_visit_bytes(page_dir, encoding):
    """The bytes a first visit downloads from a server sending the files' `encoding` forms."""
    with browser.PageServer(page_dir, encodings=(encoding,)) as server, browser.Browser(1000, 700) as chromium:
        chromium.navigate(server.url)
        chromium.wait_for("document.body.dataset.state === 'playing'", "the game, sent as %s" % encoding)
        return sum(server.sent.values())


def pacing(page_dir, synthetic_hz):
    """(refreshes a second, the shares in % of refreshes bringing 0, 1, 2 and 3 or more new game
    frames, the game's frames a second) over PACING_REFRESHES refreshes from the first picture."""
    with browser.PageServer(page_dir) as server, browser.Browser(1000, 700) as chromium:
        chromium.send("Page.addScriptToEvaluateOnNewDocument", source=PACING_PROBE % synthetic_hz)
        chromium.navigate(server.url)
        chromium.wait_for("window.cloudpopPacing.perRefresh.length >= %d" % PACING_REFRESHES,
                          "%d display refreshes" % PACING_REFRESHES, 120)
        probe = chromium.evaluate("(() => { const p = window.cloudpopPacing; return "
                                  "{perRefresh: p.perRefresh.slice(), elapsed: p.elapsed, presents: p.presents}; })()")
    counts = probe["perRefresh"]
    shares = [100.0 * sum(1 for n in counts if min(n, 3) == bucket) / len(counts) for bucket in range(4)]
    return 1000.0 * len(counts) / probe["elapsed"], shares, 1000.0 * probe["presents"] / probe["elapsed"]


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

    for synthetic_hz, label in ((0, "native"), (120, "120hz"), (144, "144hz")):
        refresh_hz, shares, game_fps = pacing(page_dir, synthetic_hz)
        print("figure web_pacing_%s_refresh_hz %.1f" % (label, refresh_hz))
        for bucket, share in enumerate(shares):
            print("figure web_pacing_%s_frames%d_percent %.1f" % (label, bucket, share))
        print("figure web_pacing_%s_game_fps %.1f" % (label, game_fps))
    return 0


if __name__ == "__main__":
    sys.exit(main())
