#!/usr/bin/env python3
"""The page's compressed files: beside each file of the page but the PNG icons lie its brotli
(NAME.br) and gzip (NAME.gz) forms, each the file's own bytes once decompressed, the gzip ones
with no name or time in them (so that a build gives the same bytes again); and in headless
Chromium the game plays from a server that sends those forms, each encoding in turn.

Usage: compressed_page.py PAGE_DIR
Exit status 77 (skipped) without Chromium.
"""

import gzip
import os
import subprocess
import sys

import browser
from browser import Failure

FORMS = {"br": ".br", "gzip": ".gz"}
# A gzip member's header: flags at byte 3 (FNAME, a stored name, is bit 3), the time at 4 to 8.
GZIP_NAME_FLAG = 0x08
# Files the browser downloads first, which must come compressed.
PROGRAM = ("/cloudpop.wasm", "/cloudpop.js")


def decompressed(encoding, path):
    if encoding == "gzip":
        with open(path, "rb") as packed:
            data = packed.read()
        if data[3] & GZIP_NAME_FLAG or data[4:8] != b"\0\0\0\0":
            raise Failure("%s keeps a name or a time" % path)
        return gzip.decompress(data)
    return subprocess.run(["brotli", "--decompress", "--stdout", path], check=True,
                          stdout=subprocess.PIPE).stdout


def check_files(page_dir):
    names = sorted(os.listdir(page_dir))
    originals = [name for name in names if not name.endswith((".br", ".gz"))]
    for name in names:
        if name.endswith((".br", ".gz")) and name[:-3] not in originals:
            raise Failure("%s lies beside no file of the page" % name)
    for name in originals:
        with open(os.path.join(page_dir, name), "rb") as original:
            data = original.read()
        for encoding, suffix in FORMS.items():
            path = os.path.join(page_dir, name + suffix)
            if name.endswith(".png"):
                if os.path.exists(path):
                    raise Failure("%s: a PNG icon compressed again" % path)
                continue
            if not os.path.exists(path):
                raise Failure("%s is missing" % path)
            if decompressed(encoding, path) != data:
                raise Failure("%s is not %s once decompressed" % (path, name))
    print("ok: %d files, each beside its compressed forms" % len(originals))


def check_played(page_dir, encoding):
    with browser.PageServer(page_dir, encodings=(encoding,)) as server, browser.Browser() as chromium:
        chromium.navigate(server.url)
        # The page shows the game from its first picture on.
        chromium.wait_for("document.body.dataset.state === 'playing'", "the game, sent as %s" % encoding)
        for path in PROGRAM:
            if server.encoded.get(path) != encoding:
                raise Failure("%s was sent as %s, not %s" % (path, server.encoded.get(path), encoding))
    print("ok: the game plays, sent as %s" % encoding)


def main():
    page_dir = sys.argv[1]
    check_files(page_dir)
    for encoding in FORMS:
        check_played(page_dir, encoding)
    return 0


if __name__ == "__main__":
    browser.run_test(main)
