#!/usr/bin/env python3
"""The page where the game cannot run, in headless Chromium: a browser without WebAssembly (its
WebAssembly object removed before the page's scripts run), a wasm the server does not have, a
wasm cut short on the way, a wasm of another build, a download that stalls, and a loader
(cloudpop.js) cut short, each shows a sentence saying what happened and what to do, the
technical detail under it and a control to try again, instead of a blank or frozen page; and
offline play that could not be set up (a file of the page changed on the server) is said once,
not again at the next visit. A canvas that gives no 2D context (the game's display cannot open)
is said too, and the program's own message goes to the console. Screenshots are kept in
OUTPUT_DIR.

Usage: bad_input.py PAGE_DIR OUTPUT_DIR
Exit status 77 (skipped) without Chromium.
"""

import os
import sys

import browser
from browser import Failure

NO_2D_CONTEXT = "HTMLCanvasElement.prototype.getContext = function() { return null; };"
# The program's own line on the console, for the cases that ask for one.
CONSOLE_LINES = {
    "no-2d-canvas": "cloudpop: cannot open the display: the browser gives the page no 2D canvas",
}
SETTLED = "['unsupported', 'error', 'playing', 'ended'].includes(document.body.dataset.state)"
SHOWN = ("[document.body.dataset.state, document.getElementById('message').innerText,"
         " document.getElementById('detail').innerText, document.getElementById('game').hidden,"
         " document.activeElement && document.activeElement.id]")


def cases(page_dir):
    """name, script run before the page's own, the files the server gives in place of the
    page's, the page's state, words of the sentence, words of the detail, the control given the
    keyboard, how long the page may take to settle (s)."""
    def read(*path):
        with open(os.path.join(*path), "rb") as built:
            return built.read()
    wasm, loader = read(page_dir, "cloudpop.wasm"), read(page_dir, "cloudpop.js")
    other_build = read(page_dir, "..", "bench", "cloudpop.wasm")
    return [
        ("no-webassembly", "delete window.WebAssembly;", {}, "unsupported",
         "Update the browser", "", "", 30),
        ("wasm-missing", None, {"cloudpop.wasm": None}, "error",
         "could not be downloaded. Check the connection", "server answered 404", "retry", 30),
        ("wasm-cut-short", None, {"cloudpop.wasm": wasm[:4096]}, "error",
         "arrived damaged", "CompileError", "retry", 30),
        ("wasm-of-another-build", None, {"cloudpop.wasm": other_build}, "error",
         "of two different versions", "", "retry", 30),
        ("wasm-stalled", None, {"cloudpop.wasm": browser.Stalled(wasm[:200000], len(wasm))}, "error",
         "The download stopped. Check the connection", "nothing arrived for 15 s after 200000 of",
         "retry", 45),
        ("loader-cut-short", None, {"cloudpop.js": loader[:len(loader) // 2]}, "error",
         "arrived damaged", "cloudpop.js", "retry", 30),
        ("no-2d-canvas", NO_2D_CONTEXT, {}, "error", "cannot draw the game",
         "the browser gives the page no 2D canvas", "retry", 30),
    ]


def offline_not_set_up(page_dir, out):
    """A file of the page that is not the one its service worker lists: the worker cannot keep
    the page, and the page says so, once."""
    with browser.PageServer(page_dir, {"icon-512.png": b"not the build's icon"}) as server, \
            browser.Browser(800, 600) as chromium:
        chromium.navigate(server.url)
        said = chromium.wait_for("(n => !n.hidden && n.innerText)(document.getElementById('note'))",
                                 "the note that offline play is not set up", 60)
        chromium.screenshot(os.path.join(out, "offline-not-set-up.png"))
        if "Offline play could not be set up" not in said:
            raise Failure("offline play not set up: the page says %r" % said)
        chromium.send("Page.reload")
        chromium.wait_for("document.body.dataset.state === 'playing'", "the game after a reload")
        chromium.wait_for("navigator.serviceWorker.getRegistration().then(r => !r || "
                          "(!r.installing && !r.waiting && !r.active))", "the second install to fail", 60)
        chromium.wait_for("new Promise(r => setTimeout(() => r(true), 500))", "half a second")
        if not chromium.evaluate("document.getElementById('note').hidden"):
            raise Failure("the note that offline play is not set up came again at the next visit")
        print("offline-not-set-up: %r, once" % said)


def main():
    page_dir, out = sys.argv[1:3]
    browser.screenshots_folder(out)
    status = 0
    for name, before, served, state, sentence, technical, focused, settle in cases(page_dir):
        with browser.PageServer(page_dir, served) as server, browser.Browser(800, 600) as chromium:
            if before:
                chromium.send("Page.addScriptToEvaluateOnNewDocument", source=before)
            chromium.navigate(server.url)
            if isinstance(served.get("cloudpop.wasm"), browser.Stalled):
                # The download under way: its bar named for screen readers.
                chromium.wait_for("document.getElementById('progress').value > 0", "the download to start", 30)
                bars = [name for role, name, _ in chromium.accessible_nodes() if role == "progressbar"]
                if bars != ["Downloading the game"]:
                    print("FAILED: %s: the loading bars are named %s" % (name, bars))
                    status = 1
            try:
                chromium.wait_for(SETTLED, "the page to settle", settle)
            except Failure as failure:
                print("FAILED: %s: %s" % (name, failure))
                status = 1
                continue
            shown = chromium.evaluate(SHOWN)
            chromium.screenshot(os.path.join(out, name + ".png"))
            if shown[0] != state or sentence not in shown[1] or technical not in shown[2] or \
                    not shown[3] or shown[4] != focused:
                print("FAILED: %s: the page is %r, saying %r (detail %r; canvas hidden: %s;"
                      " focus on %r)" % (name, *shown))
                status = 1
                continue
            console_line = CONSOLE_LINES.get(name)
            if console_line is not None:
                try:
                    chromium.wait_for_condition(lambda: console_line in chromium.console_messages(),
                                                "%r on the console" % console_line, 30)
                except Failure as failure:
                    print("FAILED: %s: %s, which has %r" % (name, failure, chromium.console_messages()))
                    status = 1
                    continue
            print("%s: %s [%s]" % (name, shown[1], shown[2]))
    try:
        offline_not_set_up(page_dir, out)
    except Failure as failure:
        print("FAILED: %s" % failure)
        status = 1
    if status == 0:
        print("PASS")
    return status


if __name__ == "__main__":
    browser.run_test(main)
