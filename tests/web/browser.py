"""Headless Chromium driven through the DevTools protocol, on a page served from 127.0.0.1.

The protocol runs over a pipe (--remote-debugging-pipe), so nothing but Python's standard library
is needed. The server and the browser live exactly as long as the `with` block that made them.
"""

import base64
import fcntl
import functools
import http.server
import io
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

CHROMIUM_FLAGS = [
    "--headless=new", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run",
    "--no-default-browser-check", "--mute-audio",
    # Nothing the page opens may leave the machine: every other host name is unknown.
    "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
]


class Failure(Exception):
    pass


def run_test(main):
    """Ends the program with main's exit status: 77 (skipped) without Chromium, 1 with the failure on
    one line when a step fails."""
    if chromium_path() is None:
        print("skipped: Chromium is not installed")
        sys.exit(77)
    try:
        sys.exit(main())
    except Failure as failure:
        print("FAILED: %s" % failure)
        sys.exit(1)


def screenshots_folder(out):
    """Makes the folder a test keeps its screenshots in, without the screenshots of a run before."""
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if name.endswith(".png"):
            os.remove(os.path.join(out, name))


def chromium_path():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Stalled:
    """A file whose download stalls: its first bytes are sent, announced as `length` bytes, and
    then nothing more while the server lives."""

    def __init__(self, first_bytes, length):
        self.first_bytes, self.length = first_bytes, length


class PageServer:
    """Serves a folder on 127.0.0.1 at a free port (or at `port`, to serve another folder at an
    address the browser knows), counting the bytes of every file sent. `served` gives other bytes
    for some file names (None: not found; a Stalled: a download that stalls)."""

    def __init__(self, folder, served=None, port=0, encodings=()):
        """With `encodings` (say ("br", "gzip")), a file is sent as its compressed form beside it
        (NAME.br, NAME.gz), the first of those the browser accepts, as a server that sends
        compressed files does; `encoded` then gives the encoding each path was sent in."""
        self.sent = {}
        self.encoded = {}
        self.closing = threading.Event()
        served = served or {}
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript"}

            def send_head(self):
                name = os.path.basename(self.path.split("?")[0])
                if name not in served:
                    return self.send_compressed() or super().send_head()
                if served[name] is None:
                    self.send_error(404, "Not found")
                    return None
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(name))
                if isinstance(served[name], Stalled):
                    self.send_header("Content-Length", str(served[name].length))
                    self.end_headers()
                    self.wfile.write(served[name].first_bytes)
                    self.wfile.flush()
                    server.closing.wait()
                    return None
                self.send_header("Content-Length", str(len(served[name])))
                self.end_headers()
                return io.BytesIO(served[name])

            def send_compressed(self):
                """The file's compressed form, with its headers sent, or None to send it as it
                is."""
                accepted = [part.split(";")[0].strip()
                            for part in self.headers.get("Accept-Encoding", "").split(",")]
                path = self.translate_path(self.path)
                if os.path.isdir(path):
                    path = os.path.join(path, "index.html")
                for encoding in encodings:
                    compressed = path + {"br": ".br", "gzip": ".gz"}[encoding]
                    if encoding not in accepted or not os.path.isfile(compressed):
                        continue
                    with open(compressed, "rb") as source:
                        data = source.read()
                    server.encoded[self.path] = encoding
                    self.send_response(200)
                    self.send_header("Content-Type", self.guess_type(path))
                    self.send_header("Content-Encoding", encoding)
                    self.send_header("Content-Length", str(len(data)))
                    self.end_headers()
                    return io.BytesIO(data)
                return None

            def copyfile(self, source, destination):
                data = source.read()
                server.sent[self.path] = len(data)
                destination.write(data)

            def log_message(self, *args):
                pass

        class Server(http.server.ThreadingHTTPServer):
            def handle_error(self, request, client_address):
                # A page that stops a download (or goes away) closes its connection midway.
                if not isinstance(sys.exc_info()[1], ConnectionError):
                    super().handle_error(request, client_address)

        self.httpd = Server(("127.0.0.1", port), functools.partial(Handler, directory=folder))
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    @property
    def url(self):
        return "http://127.0.0.1:%d/" % self.httpd.server_address[1]

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.closing.set()
        self.httpd.shutdown()
        self.httpd.server_close()


def pipe_above_4():
    """A pipe's two ends, clear of 3 and 4, which the browser's ends become."""
    ends = []
    for end in os.pipe():
        ends.append(fcntl.fcntl(end, fcntl.F_DUPFD_CLOEXEC, 10))
        os.close(end)
    return ends


class Browser:
    """One headless Chromium with a fresh profile and one page, driven over the DevTools pipe."""

    def __init__(self, width=1000, height=700, phone=False):
        """A page of width x height CSS pixels; with `phone`, a phone's: three device pixels to
        one, a mobile viewport and a touch screen of five points."""
        self.width, self.height, self.phone = width, height, phone
        self.events = []
        self.responses = {}
        self.lock = threading.Condition()
        self.next_id = 0
        self.session = None

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="cloudpop-chromium-")
        to_browser_read, self.to_browser = pipe_above_4()
        self.from_browser, from_browser_write = pipe_above_4()
        args = [chromium_path(), *CHROMIUM_FLAGS,
                "--user-data-dir=" + self.profile, "--remote-debugging-pipe",
                "--window-size=%d,%d" % (self.width, self.height), "about:blank"]
        self.stderr = tempfile.TemporaryFile()
        # The protocol's pipe is the browser's descriptors 3 (commands) and 4 (answers).
        self.process = subprocess.Popen(
            ["bash", "-c", 'exec "$@" 3<&%d 4>&%d %d<&- %d>&-' % (
                to_browser_read, from_browser_write, to_browser_read, from_browser_write), "bash", *args],
            pass_fds=(to_browser_read, from_browser_write), stdin=subprocess.DEVNULL,
            stdout=self.stderr, stderr=self.stderr)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        targets = self.send("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.target = page["targetId"]
        self.session = self.send("Target.attachToTarget", targetId=self.target, flatten=True)["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.resize(self.width, self.height)
        if self.phone:
            self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        return self

    def resize(self, width, height):
        """The page's viewport exactly this size, whatever the headless window adds around it."""
        self.width, self.height = width, height
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=3 if self.phone else 1, mobile=self.phone)

    def __exit__(self, *exc):
        try:
            self.send("Browser.close", timeout=10, session=False)
        except Exception:
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.to_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read(self):
        buffer = b""
        while True:
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                with self.lock:
                    if "id" in message:
                        self.responses[message["id"]] = message
                    else:
                        self.events.append(message)
                    self.lock.notify_all()
        with self.lock:
            self.closed = True
            self.lock.notify_all()

    def send(self, method, timeout=60, session=True, **params):
        with self.lock:
            self.next_id += 1
            number = self.next_id
        message = {"id": number, "method": method, "params": params}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self.lock:
            while number not in self.responses:
                if getattr(self, "closed", False):
                    raise Failure("the browser went away during %s" % method)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure("no answer to %s within %d s" % (method, timeout))
                self.lock.wait(left)
            answer = self.responses.pop(number)
        if "error" in answer:
            raise Failure("%s: %s" % (method, answer["error"]))
        return answer["result"]

    def evaluate(self, expression, timeout=60):
        result = self.send("Runtime.evaluate", timeout=timeout, expression=expression,
                           returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise Failure("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, what, timeout=60):
        """Evaluates `expression` until it is true; returns its value. An expression that throws
        (the page still loading, say) counts as not yet true."""
        deadline = time.monotonic() + timeout
        error = ""
        while True:
            try:
                value = self.evaluate(expression)
                error = ""
            except Failure as failure:
                value, error = None, " (last: %s)" % str(failure).splitlines()[-1][:300]
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure("waited %d s for %s%s" % (timeout, what, error))
            with self.lock:
                self.lock.wait(0.05)

    def wait_for_condition(self, condition, what, timeout=60):
        """Waits, as protocol messages arrive, until `condition()` is true."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while not condition():
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure("waited %d s for %s" % (timeout, what))
                self.lock.wait(min(left, 1))

    def wait_for_event(self, matches, what, timeout=30):
        """The first protocol event, since the browser started, for which `matches` is true."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                for event in self.events:
                    if matches(event):
                        return event
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure("waited %d s for %s" % (timeout, what))
                self.lock.wait(left)

    def close_other_tab(self, target):
        """Closes a tab the test or the page opened and brings the page back to the front."""
        self.send("Target.closeTarget", targetId=target, session=False)
        self.send("Target.activateTarget", targetId=self.target, session=False)
        self.wait_for("!document.hidden", "the page to be shown again")

    def navigate(self, url):
        self.send("Page.navigate", url=url)

    def screenshot(self, path):
        data = base64.b64decode(self.send("Page.captureScreenshot", format="png")["data"])
        with open(path, "wb") as out:
            out.write(data)
        return read_png(data)

    def mouse(self, kind, x, y, button="none", clicks=0):
        self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button, clickCount=clicks)

    def click(self, x, y):
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y, "left", 1)
        self.mouse("mouseReleased", x, y, "left", 1)

    def touch(self, kind, *points):
        """A touch event: touchStart and touchMove with every finger then on the screen, as
        (x, y, id) (a finger missing from the previous event's lifts), touchEnd with none."""
        self.send("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": finger} for x, y, finger in points])

    def tap(self, x, y):
        self.touch("touchStart", (x, y, 0))
        self.touch("touchEnd")

    def key(self, kind, key, code, virtual_key, modifiers=0, text=None):
        """A key event; `modifiers` as DevTools counts them (Alt 1, Ctrl 2, Meta 4, Shift 8), and
        `text` the characters a keyDown types (a button takes Enter only with its text)."""
        params = {"text": text} if text is not None else {}
        self.send("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                  windowsVirtualKeyCode=virtual_key, modifiers=modifiers, **params)

    def press(self, key, code, virtual_key, modifiers=0, text=None):
        self.key("keyDown", key, code, virtual_key, modifiers, text)
        self.key("keyUp", key, code, virtual_key, modifiers)

    def accessible_nodes(self):
        """What a screen reader is given of the page: (role, name, {property: value}) of every
        node of the accessibility tree that is not ignored."""
        self.send("Accessibility.enable")
        return [(node.get("role", {}).get("value"), node.get("name", {}).get("value", ""),
                 {p["name"]: p["value"].get("value") for p in node.get("properties", [])})
                for node in self.send("Accessibility.getFullAXTree")["nodes"] if not node.get("ignored")]

    def console_messages(self):
        with self.lock:
            return [" ".join(str(arg.get("value", "")) for arg in event["params"]["args"])
                    for event in self.events if event.get("method") == "Runtime.consoleAPICalled"]


def read_png(data):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG such as a screenshot."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("not a PNG")
    position, chunks, header = 8, [], None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        position += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise Failure("unexpected PNG format")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                estimate = left + up - upper_left
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - upper_left)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else upper_left)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows
