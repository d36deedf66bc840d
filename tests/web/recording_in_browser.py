#!/usr/bin/env python3
"""Recordings in the page, in headless Chromium: a session played there (a click on Play, a shot,
Escape to the pause screen) saved from the pause screen's bar as a .cloudpop download, which
cloudpop-sim --replay plays to the same screens, frames, scores and levels as the page reported; a
golden recording dropped on the page, replayed at its pace to the frames, scores and levels of its
trace while the player's clicks and keys are ignored, opening no tab; and a file that is not a
recording, dropped, answered by the recording reader's own one-line message.

The page reports each frame's score and level (cloudpopWeb.progress, where they change); the
screens are checked on the sim's side, through tests/support/screen_visits.awk over its trace.

Usage: recording_in_browser.py PAGE_DIR ASSETS_DIR SOURCE_DIR CLOUDPOP_SIM OUTPUT_DIR
Exit status 77 (skipped) without Chromium.
"""

import base64
import gzip
import json
import os
import subprocess
import sys
import time

import browser
from browser import Failure
from game_in_browser import CONTROLS_ON_PICTURE, DIFFERENCE, SAVE_OFFERED, Picture, make_site

WIDTH, HEIGHT = 1000, 700

# Drops a file of the given name and bytes (base64) on the page, as a file manager's drag does.
DROP = """
((name, data) => {
  const bytes = Uint8Array.from(atob(data), c => c.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], name));
  document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,
                                                     cancelable: true}));
  return true;
})
"""

PROGRESS = "JSON.stringify([cloudpopWeb.frame, cloudpopWeb.progress])"


def trace_progress(lines):
    """The last frame of a trace, and its frames' [frame, score, level] where those change."""
    changes, last = [], -1
    for line in lines:
        part = line.split()
        if len(part) == 8 and part[0] == "frame":
            frame, score, level = int(part[1]), int(part[5]), int(part[7])
            if not changes or changes[-1][1:] != [score, level]:
                changes.append([frame, score, level])
            last = frame
    return last, changes


def page_progress(chromium):
    return json.loads(chromium.evaluate(PROGRESS))


def wait_for_file(folder, what, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        done = [name for name in os.listdir(folder) if name.endswith(".cloudpop")]
        if done:
            return os.path.join(folder, done[0])
        time.sleep(0.1)
    raise Failure("waited %d s for %s" % (timeout, what))


def drop(chromium, name, data):
    """Drops the file, and waits for the page to start anew to replay it."""
    chromium.evaluate("window.beforeDrop = true")
    chromium.evaluate("%s(%r, %r)" % (DROP, name, base64.b64encode(data).decode()))
    chromium.wait_for("!window.beforeDrop && document.readyState === 'complete'",
                      "the page to start anew for %s" % name, 30)


def main():
    page_dir, assets_dir, source_dir, sim, out = (os.path.abspath(p) for p in sys.argv[1:6])
    browser.screenshots_folder(out)
    downloads = os.path.join(out, "downloads")
    os.makedirs(downloads, exist_ok=True)
    for name in os.listdir(downloads):
        os.remove(os.path.join(downloads, name))
    replays = os.path.join(source_dir, "tests", "program", "replays")
    visits_awk = os.path.join(source_dir, "tests", "support", "screen_visits.awk")

    site = make_site(page_dir, assets_dir)
    with browser.PageServer(site) as server, browser.Browser(WIDTH, HEIGHT) as chromium:
        def wait_for_picture(picture, what, limit, area=(0, 0, 800, 600), timeout=60):
            chromium.wait_for(
                "document.body.dataset.state === 'playing' && %s(%r, %d, %d, %d, %d).then(d => d < %f)"
                % (DIFFERENCE, picture, *area, limit), what, timeout)

        def page_state(state, what, timeout=60):
            chromium.wait_for("document.body.dataset.state === %r" % state, what, timeout)
            return chromium.evaluate("[document.getElementById('message').textContent, "
                                     "document.getElementById('detail').textContent]")

        chromium.send("Browser.setDownloadBehavior", session=False, behavior="allow",
                      downloadPath=downloads)

        # A session played: Play, Enter, a shot, Escape to the pause screen.
        chromium.navigate(server.url)
        wait_for_picture("menu.jpg", "the title menu", 4)
        picture = Picture(chromium)
        if chromium.evaluate(SAVE_OFFERED):
            raise Failure("the title menu's bar offers to save the recording")
        chromium.click(*picture.page_point(651, 475))
        chromium.wait_for("%s('menu.jpg', 0, 0, 800, 600).then(d => d > 40)" % DIFFERENCE,
                          "the menu to go", 30)
        chromium.key("keyDown", "Enter", "Enter", 13, text="\r")
        wait_for_picture("clouds2.jpg", "Enter to start the level", 45, area=(0, 60, 800, 600))
        chromium.key("keyUp", "Enter", "Enter", 13)
        chromium.click(*picture.page_point(400, 300))
        chromium.key("keyDown", "Escape", "Escape", 27)
        chromium.key("keyUp", "Escape", "Escape", 27)
        wait_for_picture("menupause.jpg", "the pause screen", 4)
        chromium.wait_for(SAVE_OFFERED, "the pause screen's bar to offer saving", 10)
        covering = chromium.evaluate(CONTROLS_ON_PICTURE)
        if covering:
            raise Failure("the page's %s covers the picture" % ", ".join(covering))
        chromium.screenshot(os.path.join(out, "pause-save.png"))
        before, _ = page_progress(chromium)
        x, y = chromium.evaluate("(r => [r.left + r.width / 2, r.top + r.height / 2])"
                                 "(document.getElementById('save').getBoundingClientRect())")
        chromium.click(x, y)
        saved = wait_for_file(downloads, "the recording's download")
        after, changes = page_progress(chromium)
        trace = subprocess.run([sim, "--replay", saved], capture_output=True, text=True, check=False)
        if trace.returncode != 0:
            raise Failure("cloudpop-sim --replay %s: exit %d, %s" % (saved, trace.returncode, trace.stderr))
        visits = subprocess.run(["awk", "-f", visits_awk], input=trace.stdout, capture_output=True,
                                text=True, check=True).stdout.split("\n")
        screens = [line.split()[0] for line in visits if line]
        if screens != ["splash", "title", "briefing-1", "level", "pause", "stopped"]:
            raise Failure("the saved recording replays in cloudpop-sim to %s" % visits)
        last, replayed = trace_progress(trace.stdout.split("\n"))
        if not before <= last <= after:
            raise Failure("the sim's replay ends at frame %d, the page saved between %d and %d"
                          % (last, before, after))
        shown = [change for change in changes if change[0] <= last]
        if replayed != shown:
            raise Failure("the sim's scores and levels %s, the page's %s" % (replayed, shown))
        print("saved from the pause screen: %s, %d bytes; cloudpop-sim replays it to %s, frame %d, "
              "scores and levels %s as the page's" % (os.path.basename(saved), os.path.getsize(saved),
                                                      " ".join(screens), last, replayed))

        # The golden recording dropped on the page: replayed at its pace, the player's input
        # ignored, to the frames of its trace.
        with open(os.path.join(replays, "pause_resume.recording"), "rb") as recording:
            golden = recording.read()
        with gzip.open(os.path.join(replays, "pause_resume.trace.gz"), "rt") as golden_trace:
            golden_last, golden_changes = trace_progress(golden_trace)
        drop(chromium, "pause_resume.recording", golden)
        chromium.wait_for("typeof cloudpopWeb === 'object' && cloudpopWeb.frame > 100",
                          "the dropped recording to replay", 60)
        picture = Picture(chromium)
        for x, y in ((651, 475), (160, 500), (775, 22)):
            chromium.click(*picture.page_point(x, y))
        chromium.press("Escape", "Escape", 27)
        message, _ = page_state("ended", "the replay to end", 180)
        if message != "The replay has ended.":
            raise Failure("after the replay the page says %r" % message)
        last, changes = page_progress(chromium)
        if (last, changes) != (golden_last, golden_changes):
            raise Failure("the page replays to frame %d with %s; the trace has frame %d with %s"
                          % (last, changes, golden_last, golden_changes))
        with open(os.path.join(replays, "pause_resume.expected")) as expected:
            for line in expected:
                part = line.split()
                if len(part) != 4:
                    continue
                at = [c for c in changes if c[0] <= int(part[1])][-1]
                if at[1:] != [int(part[2]), int(part[3])]:
                    raise Failure("the page's %s at frame %s shows %s" % (part[0], part[1], at))
        tabs = [t for t in chromium.send("Target.getTargets", session=False)["targetInfos"]
                if t["type"] == "page"]
        if len(tabs) != 1:
            raise Failure("the replay opened tabs: %s" % [t["url"] for t in tabs])
        print("dropped pause_resume.recording: replayed to frame %d, its screens' scores and levels, "
              "the player's clicks and Escape ignored, no tab opened" % last)

        # A file that is not a recording: the reader's own message.
        junk = b"cloudpop-recording 1\ngame 1.0\nnonsense here\n"
        drop(chromium, "notes.cloudpop", junk)
        message, detail = page_state("ended", "the refusal of a file that is no recording", 60)
        junk_path = os.path.join(out, "notes.cloudpop")
        with open(junk_path, "wb") as junk_file:
            junk_file.write(junk)
        refused = subprocess.run([sim, "--replay", "notes.cloudpop"], cwd=out, capture_output=True,
                                 text=True, check=False)
        said = refused.stderr.strip().split("\n")[-1].split(": ", 1)[-1]
        if message != "This file is not a recording Cloudpop can replay." or \
                detail.split(": ", 1)[-1] != said:
            raise Failure("for a file that is no recording the page says %r, %r; the reader says %r"
                          % (message, detail, said))
        print("not a recording: %r, %r" % (message, detail))
    print("PASS")
    return 0


if __name__ == "__main__":
    browser.run_test(main)
