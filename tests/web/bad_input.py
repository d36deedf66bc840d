#!/usr/bin/env python3
"""The page where the game cannot run, in headless Chromium: a browser without WebAssembly (its
WebAssembly object removed before the page's scripts run), a wasm the server does not have, a
wasm cut short on the way, and a canvas that gives no 2D context (the game's display cannot
open: the program's message goes to the console too) each shows a plain message on the page
instead of a blank or frozen one. Screenshots are kept in OUTPUT_DIR.

Usage: bad_input.py PAGE_DIR OUTPUT_DIR
Exit status 77 (skipped) without Chromium.
"""

import os
import sys

import browser
from browser import Failure

NO_2D_CONTEXT = "HTMLCanvasElement.prototype.getContext = function() { return null; };"
CASES = [
    # name, script run before the page's own, what the server does to cloudpop.wasm, the page's
    # state, words shown, the program's line on the console (None: no line asked for)
    ("no-webassembly", "delete window.WebAssembly;", None, "unsupported", "needs a browser with WebAssembly",
     None),
    ("wasm-missing", None, "missing", "error", "server answered 404", None),
    ("wasm-cut-short", None, "cut", "error", "could not be loaded", None),
    ("no-2d-canvas", NO_2D_CONTEXT, None, "error", "could not start: the browser gives the page no 2D canvas",
     "cloudpop: cannot open the display: the browser gives the page no 2D canvas"),
]


def main():
    page_dir, out = sys.argv[1:3]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(page_dir, "cloudpop.wasm"), "rb") as wasm:
        cut = wasm.read()[:4096]
    status = 0
    for name, before, wasm, state, words, console_line in CASES:
        served = {"missing": {"cloudpop.wasm": None}, "cut": {"cloudpop.wasm": cut}}.get(wasm, {})
        with browser.PageServer(page_dir, served) as server, browser.Browser(800, 600) as chromium:
            if before:
                chromium.send("Page.addScriptToEvaluateOnNewDocument", source=before)
            chromium.navigate(server.url)
            try:
                chromium.wait_for("['unsupported', 'error', 'playing', 'ended'].includes(document.body.dataset.state)",
                                  "the page to settle", 30)
            except Failure as failure:
                print("FAILED: %s: %s" % (name, failure))
                status = 1
                continue
            shown = chromium.evaluate("[document.body.dataset.state, document.getElementById('message').innerText,"
                                      " document.getElementById('game').hidden]")
            chromium.screenshot(os.path.join(out, name + ".png"))
            if shown[0] != state or words not in shown[1] or not shown[2]:
                print("FAILED: %s: the page is %r, saying %r (canvas hidden: %s)" % (name, *shown))
                status = 1
                continue
            if console_line is not None:
                try:
                    chromium.wait_for_condition(lambda: console_line in chromium.console_messages(),
                                                "%r on the console" % console_line, 30)
                except Failure as failure:
                    print("FAILED: %s: %s, which has %r" % (name, failure, chromium.console_messages()))
                    status = 1
                    continue
            print("%s: %s" % (name, shown[1]))
    if status == 0:
        print("PASS")
    return status


if __name__ == "__main__":
    browser.run_test(main)
