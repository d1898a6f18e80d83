#!/usr/bin/env python3
"""The gallery's playground in headless Chromium, driven through WebDriver (chromedriver), and in
headless Firefox where it is installed, driven through its Marionette protocol.

The page is opened from file://, as a user opens it by double-click. Through its test hook it
plays a type of every effect class whose frames do not depend on the clock (in both
directions across the table, and two types side by side in one Play); the checksum of every
frame the browser received must equal the native library's for the same picture, size, type
and direction. A screenshot taken with a frame held mid-animation must show that frame's
pixels on the canvas, and a file that is not a picture, and a size over the limit, must get a
message on the page, as must a type the library refuses; a PNG chosen in the page plays. Firefox
plays the same table of types and must receive the same frames.
    check_playground.py RENDER FRAME_CHECKSUMS WORK_FOLDER
"""
import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
import zlib

WIDTH, HEIGHT = 64, 48
# More than the 1 ms a pass of Play: between two frames the library passes several times
# without drawing, and the playground must still hand over each frame once.
INTERVAL = 4
# Seeded from the clock: their frames differ from one play to the next.
CLOCK_SEEDED = {"CMosaicEffect", "CNoiseEffect", "CDissolveEffect"}


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def skip(message):
    print("SKIPPED: " + message)
    sys.exit(77)


class WebDriver:
    def __init__(self, port):
        self.base = "http://127.0.0.1:%d" % port
        self.session = None

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=120) as answer:
                return json.loads(answer.read().decode())["value"]
        except urllib.error.HTTPError as error:
            fail("WebDriver %s %s: %s" % (method, path, error.read().decode()[:500]))

    def session_call(self, method, path, body=None):
        return self.call(method, "/session/%s%s" % (self.session, path), body)

    def run_async(self, script, *arguments):
        return self.session_call("POST", "/execute/async", {"script": script, "args": list(arguments)})

    def run(self, script, *arguments):
        return self.session_call("POST", "/execute/sync", {"script": script, "args": list(arguments)})


class Marionette:
    """Firefox's own remote protocol, spoken directly: each message is its length in decimal, a
    colon and a JSON array; a command is [0, id, name, parameters], its answer [1, id, error,
    result]."""

    def __init__(self, port):
        self.socket = None
        self.port = port
        self.next_id = 0
        self.pending = b""

    def connect(self):
        for _ in range(300):
            try:
                self.socket = socket.create_connection(("127.0.0.1", self.port), timeout=180)
                self.receive()  # the greeting
                return True
            except (ConnectionError, OSError):
                time.sleep(0.1)
        return False

    def receive(self):
        while b":" not in self.pending:
            self.pending += self.socket.recv(65536)
        length, _, rest = self.pending.partition(b":")
        while len(rest) < int(length):
            rest += self.socket.recv(65536)
        self.pending = rest[int(length):]
        return json.loads(rest[:int(length)].decode())

    def command(self, name, parameters):
        self.next_id += 1
        message = json.dumps([0, self.next_id, name, parameters]).encode()
        self.socket.sendall(b"%d:" % len(message) + message)
        answer = self.receive()
        if answer[2]:
            fail("Marionette %s: %s" % (name, str(answer[2])[:500]))
        return answer[3]

    def run_async(self, script, *arguments):
        return self.command("WebDriver:ExecuteAsyncScript", {"script": script, "args": list(arguments)})["value"]

    def run(self, script, *arguments):
        return self.command("WebDriver:ExecuteScript", {"script": script, "args": list(arguments)})["value"]


def check_in_firefox(firefox, checksums_program, cases, page, work):
    """The table of types again in headless Firefox: its Blob worker and WebAssembly from file://
    must hand over the same frames."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    profile = tempfile.mkdtemp(prefix="firefox.", dir=work)
    with open(os.path.join(profile, "user.js"), "w") as prefs:
        for name, value in (("marionette.port", port), ("browser.shell.checkDefaultBrowser", False),
                            ("datareporting.policy.dataSubmissionEnabled", False),
                            ("app.update.auto", False), ("browser.startup.homepage_override.mstone", "ignore")):
            prefs.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
    log = open(os.path.join(work, "firefox.log"), "w")
    process = subprocess.Popen([firefox, "--headless", "--marionette", "--no-remote", "--profile", profile],
                               stdout=log, stderr=log)
    driver = Marionette(port)
    try:
        if not driver.connect():
            fail("Firefox's Marionette did not answer (see %s)" % log.name)
        driver.command("WebDriver:NewSession", {"capabilities": {}})
        driver.command("WebDriver:SetTimeouts", {"script": 120000})
        driver.command("WebDriver:Navigate", {"url": "file://" + os.path.abspath(page)})
        check_frames(driver, checksums_program, cases)
        driver.command("WebDriver:DeleteSession", {})
    finally:
        process.terminate()
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()


def start_chromedriver(chromedriver, log):
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    process = subprocess.Popen([chromedriver, "--port=%d" % port], stdout=log, stderr=log)
    driver = WebDriver(port)
    for _ in range(200):
        try:
            with urllib.request.urlopen(driver.base + "/status", timeout=5) as answer:
                if json.loads(answer.read().decode())["value"].get("ready"):
                    return process, driver
        except (urllib.error.URLError, ConnectionError):
            pass
        time.sleep(0.1)
    process.kill()
    fail("chromedriver did not start (see %s)" % log.name)


def decode_png(data):
    """RGB or RGBA rows of an 8-bit PNG, as (width, height, channels, bytes)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("the screenshot is not a PNG")
    position, idat, width = 8, b"", 0
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        chunk = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or colour not in (2, 6) or chunk[12] != 0:
                fail("unexpected screenshot format (depth %d, colour %d)" % (depth, colour))
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += chunk
        position += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, channels, b"".join(rows)


def types_by_class(render):
    """The first type of each effect class, from uianim-render --list, clock-seeded ones left out."""
    listing = subprocess.run([render, "--list"], capture_output=True, text=True, check=True).stdout
    first = {}
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) >= 3 and fields[2] == "available":
            first.setdefault(fields[1], int(fields[0]))
    return sorted(t for name, t in first.items() if name not in CLOCK_SEEDED)


def native_checksums(program, type_, show):
    result = subprocess.run([program, str(WIDTH), str(HEIGHT), str(type_), "in" if show else "out"],
                            capture_output=True, text=True)
    if result.returncode != 0:
        fail("native checksums of type %d: %s" % (type_, result.stderr.strip()))
    return result.stdout.split()


RUN = """
const done = arguments[arguments.length - 1];
window.playgroundTest.run(arguments[0]).then(done, function (e) { done({ error: String(e) }); });
"""


def play(driver, request):
    answer = driver.run_async(RUN, request)
    if answer.get("error"):
        fail("the page failed for %s: %s" % (request, answer["error"]))
    return answer


def check_frames(driver, checksums_program, cases):
    native = {}
    for type_, show in cases:
        native[(type_, show)] = native_checksums(checksums_program, type_, show)
    for type_, show in cases:
        answer = play(driver, {"type": type_, "show": show, "width": WIDTH, "height": HEIGHT, "interval": INTERVAL})
        if answer.get("message") or answer.get("state") != "done":
            fail("type %d: %s / %s" % (type_, answer.get("message"), answer.get("status")))
        got = answer["animations"][0]["checksums"]
        if got != native[(type_, show)]:
            fail("type %d %s: the browser's %d frames differ from the native %d (first: %s / %s)"
                 % (type_, "in" if show else "out", len(got), len(native[(type_, show)]),
                    got[:1], native[(type_, show)][:1]))
    # Two types side by side in one Play: each animation gets its own frames, the shorter one
    # ending first.
    (first, show), (second, _) = cases[0], cases[1]
    answer = play(driver, {"type": first, "type2": second, "show": show, "width": WIDTH,
                           "height": HEIGHT, "interval": INTERVAL})
    expected = [native[(first, show)], native_checksums(checksums_program, second, show)]
    got = [a["checksums"] for a in answer["animations"]]
    if got != expected:
        fail("types %d and %d side by side: frame counts %s, expected %s"
             % (first, second, [len(g) for g in got], [len(e) for e in expected]))
    return native


def check_screenshot(driver, native, work, case):
    """A frame held mid-animation is on the screen: opaque pixels exactly, transparent ones as the
    checkerboard's greys."""
    type_, show = case
    frames = native[(type_, show)]
    hold = max(2, len(frames) // 3)
    if frames[hold - 1] == frames[-1]:
        fail("type %d: the held frame %d is the last frame; pick another" % (type_, hold))
    answer = play(driver, {"type": type_, "show": show, "width": WIDTH, "height": HEIGHT,
                           "interval": INTERVAL, "holdAt": hold})
    held = answer["animations"][0].get("held")
    if not held or held["frame"] != hold or held["checksum"] != frames[hold - 1]:
        fail("the held frame is not native frame %d: %s" % (hold, held and held["checksum"]))
    if held["ratio"] != 1 or held["width"] != WIDTH or held["height"] != HEIGHT:
        fail("the canvas is not shown at 1:1 (%s)" % held)
    shot = base64.b64decode(driver.session_call("GET", "/screenshot"))
    with open(os.path.join(work, "held-frame.png"), "wb") as file:
        file.write(shot)
    width, height, channels, pixels = decode_png(shot)
    frame = base64.b64decode(held["pixels"])
    left, top = round(held["left"]), round(held["top"])
    opaque = transparent = 0
    for y in range(HEIGHT):
        for x in range(WIDTH):
            r, g, b, a = frame[(y * WIDTH + x) * 4:(y * WIDTH + x) * 4 + 4]
            at = ((top + y) * width + left + x) * channels
            shown = pixels[at:at + 3]
            if a == 255:
                opaque += 1
                if max(abs(shown[0] - r), abs(shown[1] - g), abs(shown[2] - b)) > 2:
                    fail("pixel (%d, %d) of the held frame is %s on the screen, not %s"
                         % (x, y, tuple(shown), (r, g, b)))
            elif a == 0:
                transparent += 1
                if not any(all(abs(c - grey) <= 2 for c in shown) for grey in (0xCC, 0x99)):
                    fail("transparent pixel (%d, %d) shows %s, not the checkerboard"
                         % (x, y, tuple(shown)))
    if opaque == 0:
        fail("the held frame has no opaque pixel to compare")
    return "type %d frame %d: %d opaque and %d transparent pixels on the screen" % (
        type_, hold, opaque, transparent)


def choose_file(driver, path):
    element = driver.session_call("POST", "/element", {"using": "css selector", "value": "#file"})
    driver.session_call("POST", "/element/%s/value" % list(element.values())[0], {"text": path})
    for _ in range(200):
        status = driver.run("return document.getElementById('status').getAttribute('data-state');")
        if status in ("picked", "bad-picture"):
            return status
        time.sleep(0.1)
    fail("choosing %s had no effect on the page" % path)


def check_pictures(driver, gallery, work):
    """A PNG of the user's is decoded and played; a size over the limit, a refused type and a file
    that is not a picture get a message."""
    if choose_file(driver, os.path.join(gallery, "type24-in-sheet.png")) != "picked":
        fail("a PNG file was not taken: %s" % driver.run("return window.playgroundTest.message();"))
    answer = play(driver, {"type": 24, "show": True, "width": WIDTH, "height": HEIGHT,
                           "interval": INTERVAL, "picture": "file"})
    if answer.get("message") or answer.get("state") != "done" or not answer["animations"][0]["frames"]:
        fail("the chosen picture was not played: %s" % answer)
    answer = play(driver, {"type": 24, "show": True, "width": 5000, "height": HEIGHT, "interval": INTERVAL})
    if "4096" not in answer.get("message", ""):
        fail("a size over the limit got no message: %s" % answer)
    # A type the library refuses: AddAnimation's 0 is reported, not passed over.
    answer = play(driver, {"types": [81], "show": True, "width": WIDTH, "height": HEIGHT, "interval": INTERVAL})
    if "AddAnimation returned 0" not in answer.get("message", "") or answer["animations"][0]["frames"]:
        fail("a refused type was not reported: %s" % answer)
    not_picture = os.path.join(work, "not-a-picture.png")
    with open(not_picture, "w") as file:
        file.write("this is text, not a picture\n")
    choose_file(driver, not_picture)
    message = driver.run("return window.playgroundTest.message();")
    if "not-a-picture.png" not in message or "not a picture" not in message:
        fail("a file that is not a picture got no clear message: '%s'" % message)


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    render, checksums_program, work = sys.argv[1:4]
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    chromedriver = shutil.which("chromedriver")
    if not chromium or not chromedriver:
        skip("Chromium or chromedriver is not installed (Debian packages chromium, chromium-driver)")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    gallery = os.path.join(work, "gallery")
    result = subprocess.run([render, "--gallery", "--out", gallery, "--size", "%dx%d" % (WIDTH, HEIGHT),
                             "--interval", "20"], capture_output=True, text=True)
    if result.returncode != 0:
        fail("the gallery command failed: " + result.stderr[-2000:])
    page = os.path.join(gallery, "playground.html")
    if not os.path.isfile(page):
        fail("playground.html was not written: " + result.stdout)
    with open(os.path.join(gallery, "index.html"), encoding="utf-8") as file:
        if 'href="playground.html"' not in file.read():
            fail("index.html does not link to the playground")

    cases = [(t, i % 2 == 0) for i, t in enumerate(types_by_class(render))]
    log = open(os.path.join(work, "chromedriver.log"), "w")
    process, driver = start_chromedriver(chromedriver, log)
    profile = tempfile.mkdtemp(prefix="profile.", dir=work)
    arguments = ["--headless=new", "--disable-gpu", "--user-data-dir=" + profile,
                 "--window-size=1200,900", "--force-device-scale-factor=1",
                 "--force-color-profile=srgb", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync"]
    if os.getuid() == 0:
        arguments.append("--no-sandbox")
    try:
        driver.session = driver.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "goog:chromeOptions": {"binary": chromium, "args": arguments}}}})["sessionId"]
        driver.session_call("POST", "/timeouts", {"script": 120000})
        driver.session_call("POST", "/url", {"url": "file://" + os.path.abspath(page)})
        native = check_frames(driver, checksums_program, cases)
        screen = check_screenshot(driver, native, work, cases[0])
        check_pictures(driver, gallery, work)
    finally:
        if driver.session:
            driver.call("DELETE", "/session/" + driver.session)
        process.terminate()
        process.wait()
    firefox = shutil.which("firefox-esr") or shutil.which("firefox")
    if firefox:
        check_in_firefox(firefox, checksums_program, cases, page, work)
    print("playground: ok (%d types of every class the same frames as native, side by side too, in"
          " Chromium%s; %s; a PNG played; a file that is not a picture, a size over the limit and a"
          " refused type reported)" % (len(cases), " and Firefox" if firefox else "", screen))


if __name__ == "__main__":
    main()
