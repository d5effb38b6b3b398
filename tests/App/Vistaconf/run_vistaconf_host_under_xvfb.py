#!/usr/bin/env python3
"""The configuration console in its only caller, the test host, under a private Xvfb display
against a simulated qx recorder: the version page shows the device file's version text
(read back from the screenshot), the network page is saved and the call log shows command 2
with only card 0's flag byte changed, a save the recorder answers later than its time-out
shows "Operate Failed!" and sends nothing while the next one, the recorder quick again, goes
out, the encoding page shows channel 1's stream of the device
file (read back from the screenshot) and, saved unedited, sends its blocks as loaded, the record plan and disk pages paint, the console closes
by its exit button and the host ends with status 0; then the console in Chinese, its title in
CJK glyphs. Each page (version, TCP/IP, TCP/IP with DHCP, encoding, record plan, day editor,
disk, error box, Chinese version) is compared with a reviewed reference picture of its window
(references/, the drop-shadow band left out), and the record plan's day bars are sampled at
minutes of the plan. No log may hold a sanitizer report, a missing-picture warning or the
password. Xvfb, xdotool, ImageMagick and tesseract are dependencies of the project: a missing
one fails the run.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell"))
from run_program_under_xvfb import (MISSING_PICTURE_WARNINGS, SANITIZER_MARKERS, Display, Run, arguments,  # noqa: E402
                                    fail, missing_tool, run_to_end, wait_for)
from screenshot_regions import _pixels, changed, look  # noqa: E402

PASSWORD = "Vc-Pa55!word"
ADDRESS, PORT = "127.0.0.1", 37791
REFERENCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "references")
# Every console window draws a 10-pixel drop shadow around itself, the inner half of it under
# the window's own content; without a compositing manager the outer, half-transparent half
# shows whatever lay below, so it is left out of the comparison.
SHADOW = 5
# A pixel matches its reference when no colour channel differs by more than this (font
# smoothing); a page matches when at most this share of its pixels does not.
CHANNEL_TOLERANCE = 24
MOST_DIFFERING = 0.01
# The console's busy picture (40 x 40 at 400, 250 in the console) turns for a time of its own
# after a save: on the page saved just before, its place is left out.
BUSY_PICTURE = (400 - SHADOW, 250 - SHADOW, 40, 40)
# The record plan's colours: regular, motion, alarm, and an empty cell.
GREEN, YELLOW, RED, EMPTY = (0, 255, 0), (255, 255, 0), (255, 0, 0), (0xD8, 0xE8, 0xF9)
# Every day: 08:00-12:00 regular, 22:00-24:00 in all three rows; Tuesday also has the alarm
# section 22:00-02:00, which a day bar paints from its end to its start, 02:00 to 22:00.
TUESDAY = 2
# (time, the rows regular / motion / alarm on every other day, the rows on Tuesday)
BAR_SAMPLES = (
    ("01:30", (EMPTY, EMPTY, EMPTY), (EMPTY, EMPTY, EMPTY)),
    ("05:30", (EMPTY, EMPTY, EMPTY), (EMPTY, EMPTY, RED)),
    ("09:30", (GREEN, EMPTY, EMPTY), (GREEN, EMPTY, RED)),
    ("12:30", (EMPTY, EMPTY, EMPTY), (EMPTY, EMPTY, RED)),
    ("21:30", (EMPTY, EMPTY, EMPTY), (EMPTY, EMPTY, RED)),
    ("23:30", (GREEN, YELLOW, RED), (GREEN, YELLOW, RED)),
)


def text_field(block, offset, size, text):
    data = text.encode()
    block[offset:offset + size] = data + bytes(size - len(data))


def le32(value):
    return value.to_bytes(4, "little", signed=True)


def add_encoding_blocks(blocks, randoms):
    """Three channels in the record format, one in the stream-table format; channel 1 shows a
    720p main stream at 20 frames and 3072 kb/s, which the page must show."""
    attr = randoms(832)
    text_field(attr, 4, 32, "QX_NVR_3000")
    text_field(attr, 36, 32, "NONE")
    blocks["attr"] = attr
    blocks["split"] = le32(0) + le32(3) + le32(1) + le32(0)
    model = bytearray(32)
    text_field(model, 0, 32, "QX_NVR_3000")
    blocks["state 20"] = model
    caps = bytearray(660)
    caps[4:8] = le32((1 << 0) | (1 << 3) | (1 << 4) | (1 << 17))
    caps[8:12] = le32((1 << 7) | (1 << 11))
    caps[12:16] = le32(2)
    for r in (0, 3, 17):
        caps[16 + 4 * r:20 + 4 * r] = le32((1 << 3) | (1 << 4))
    caps[144:148] = le32(1)
    caps[148:152] = le32(-1)
    caps[152:156] = (4).to_bytes(2, "little") + (0).to_bytes(2, "little")
    blocks["state 17"] = caps
    channels = randoms(12288)
    for k in range(32):
        main = (1, 1, 20, 7, 17, 4) if k == 0 else (1, 1, 25, 7, 3, 4)
        rate = 3072 if k == 0 else 1024
        at = k * 384 + 36
        channels[at:at + 9] = bytes(main) + rate.to_bytes(2, "little") + bytes([1])
        at = k * 384 + 108
        channels[at:at + 9] = bytes((1, 0, 25, 7, 4, 3)) + (256).to_bytes(2, "little") + bytes([1])
    blocks["config 3"] = channels
    for s in range(2):
        table = randoms(1164)
        table[12:140] = bytes(128)
        entry = (0, 1920, 1080, 20, 0, 2, 1, 2048) if s == 0 else (0, 704, 576, 15, 0, 3, 0, 512)
        table[140:172] = b"".join(le32(v) for v in entry)
        blocks["encode %d" % s] = table
        caps_table = randoms(20748)
        caps_table[12:16] = le32(0)
        entries = [(0, 1920, 1080, 25, 4096)] if s == 0 else [(0, 704, 576, 25, 1024)]
        caps_table[140:144] = le32(len(entries))
        for i, e in enumerate(entries):
            caps_table[144 + 20 * i:164 + 20 * i] = b"".join(le32(v) for v in e)
        blocks["caps %d" % s] = caps_table
    state = randoms(32)
    state[16:24] = (0x10010).to_bytes(8, "little")
    blocks["channel 3"] = state


def make_blocks(folder):
    rnd = random.Random(44)
    blocks = {}

    def randoms(size):
        return bytearray(rnd.getrandbits(8) for _ in range(size))

    device = randoms(592)
    device[557], device[558], device[562], device[563], device[564], device[586] = 4, 2, 8, 3, 2, 0
    text_field(device, 476, 48, "QXSIM-0044-XVFB")
    blocks["config 1"] = device
    net = randoms(1928)
    text_field(net, 32, 16, "192.168.1.64")
    text_field(net, 48, 16, "255.255.255.0")
    text_field(net, 64, 16, "192.168.1.1")
    net[82] = 0x09
    text_field(net, 84, 40, "00:11:22:33:44:55")
    blocks["config 2"] = net
    dns = randoms(288)
    text_field(dns, 0, 16, "8.8.8.8")
    text_field(dns, 16, 16, "8.8.4.4")
    blocks["config 28"] = dns
    plan = randoms(37888)
    for d in range(7):
        for p in range(6):
            values = [4, 8, 0, 0, 12, 0, 0] if p == 0 else ([7, 22, 0, 0, 24, 0, 0] if p == 1 else [0] * 7)
            if d == TUESDAY and p == 2:
                values = [2, 22, 0, 0, 2, 0, 0]
            at = 4 + d * 168 + p * 28
            plan[at:at + 28] = b"".join(v.to_bytes(4, "little", signed=True) for v in values)
    blocks["config 5"] = plan
    disks = bytearray(3076)
    disks[0:4] = (2).to_bytes(4, "little")
    for i in range(2):
        at = 4 + 12 * i
        disks[at:at + 10] = (476000).to_bytes(4, "little") + (120000).to_bytes(4, "little") + bytes([1, i])
    blocks["state 4"] = disks
    add_encoding_blocks(blocks, randoms)
    lines = ["[device]", "address = " + ADDRESS, "port = %d" % PORT, "user = admin", "password = " + PASSWORD,
             "channels = 4", "version = V5.2.0", "build_date = 2024-01-05"]
    for n, (name, data) in enumerate(sorted(blocks.items())):
        path = os.path.join(folder, "block%d.bin" % n)
        with open(path, "wb") as f:
            f.write(data)
        lines.append("block = %s, %s" % (name, os.path.basename(path)))
    devices = os.path.join(folder, "devices.txt")
    with open(devices, "w") as f:
        f.write("\n".join(lines) + "\n")
    return devices, blocks


class HostRun:
    def __init__(self, args):
        self.host = args.host
        self.shots = args.shots
        os.makedirs(self.shots, exist_ok=True)
        self.root = tempfile.mkdtemp(prefix="vistaconf-xvfb-")
        self.devices, self.blocks = make_blocks(self.root)
        self.call_log = os.path.join(self.root, "calls.log")
        self.control = os.path.join(self.root, "control")
        self.display = Display()
        self.env = dict(os.environ)
        self.env.update({"DISPLAY": self.display.name, "QT_QPA_PLATFORM": "xcb",
                         "XDG_RUNTIME_DIR": self.root, "ORVANE_QXNETSDK_DEVICES": self.devices,
                         "ORVANE_QXNETSDK_CALLLOG": self.call_log, "ORVANE_QXNETSDK_CONTROL": self.control,
                         "VISTACONF_PASSWORD": PASSWORD})
        self.logs = []
        # VISTACONF_RECORD_REFERENCES=1: every page's region is written beside the screenshots
        # for review instead of compared; such a run always fails.
        self.recording = bool(os.environ.get("VISTACONF_RECORD_REFERENCES"))
        self.recorded = []

    def tool(self, *args):
        result = subprocess.run(list(args), env=self.env, capture_output=True, text=True)
        return result.stdout.strip() if result.returncode == 0 else ""

    def start(self, tag, language="en"):
        log = open(os.path.join(self.root, tag + ".log"), "w")
        self.logs.append(log.name)
        return subprocess.Popen([self.host, ADDRESS, str(PORT), "admin", language], env=self.env, stdout=log,
                                stderr=subprocess.STDOUT)

    def window(self, pid, accept):
        for wid in self.tool("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "").split():
            g = {}
            for line in self.tool("xdotool", "getwindowgeometry", "--shell", wid).splitlines():
                key, _, value = line.partition("=")
                g[key] = int(value) if value.lstrip("-").isdigit() else value
            if g.get("WIDTH", 0) > 100 and accept(g):
                return wid, g
        return None

    def console(self, pid):
        return self.window(pid, lambda g: 775 <= g["WIDTH"] < 1500)



    def grab(self, name):
        path = os.path.join(self.shots, name)
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        print("screenshot " + path, flush=True)
        return path

    def read_text(self, path, x, y, w, h):
        crop = os.path.join(self.root, "ocr.png")
        subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-colorspace", "Gray",
                        "-resize", "300%", crop], check=True)
        return subprocess.run(["tesseract", crop, "-", "--psm", "6"], capture_output=True, text=True).stdout

    def share(self, path, region, colour):
        """The share of a region's pixels in a colour."""
        x, y, w, h = region
        out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-fuzz", "8%",
                              "-fill", "black", "+opaque", colour, "-fill", "white", "-opaque", colour,
                              "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"],
                             capture_output=True, text=True, check=True).stdout
        return float(out)

    def dark(self, path, region):
        """The share of a region's pixels darker than 40 % grey (enabled texts are black,
        disabled ones light grey)."""
        x, y, w, h = region
        out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-colorspace",
                              "Gray", "-threshold", "40%", "-negate", "-format", "%[fx:mean]", "info:"],
                             capture_output=True, text=True, check=True).stdout
        return float(out)

    def wait_enabled(self, g, name):
        """Waits until the page's buttons are enabled: the page has been filled."""
        buttons = (g["X"] + g["WIDTH"] - 200, g["Y"] + g["HEIGHT"] - 40, 190, 30)
        self.shot_until(name, g, "the page was never enabled", lambda p: self.dark(p, buttons) > 0.01)

    def click(self, g, x, y):
        self.tool("xdotool", "mousemove", str(g["X"] + x), str(g["Y"] + y), "click", "1")

    def shot_until(self, name, g, what, predicate):
        end = time.monotonic() + 60
        while True:
            path = self.grab(name)
            if predicate(path):
                return path
            if time.monotonic() > end:
                fail(what)
            time.sleep(0.5)

    def differing(self, path, region, reference, masks, picture):
        """The share of a region's pixels with a channel further than the tolerance from the
        reference's; the masks (x, y, width, height in the region) count as matching. Writes
        the region to picture and the differing pixels (white on black) beside it."""
        x, y, w, h = region
        subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", picture], check=True)
        draw = []
        for mx, my, mw, mh in masks:
            draw += ["-fill", "black", "-draw", "rectangle %d,%d,%d,%d" % (mx, my, mx + mw - 1, my + mh - 1)]
        mask = picture[:-4] + "_mask.png"
        # Threshold between the tolerance and one count more, on a 16-bit quantum.
        out = subprocess.run(["convert", picture, reference, "-compose", "Difference", "-composite", "-separate",
                              "-evaluate-sequence", "Max"] + draw +
                             ["-threshold", "%.4f%%" % ((CHANNEL_TOLERANCE + 0.5) * 100 / 255),
                              "-write", mask, "-format", "%[fx:mean]", "info:"],
                             capture_output=True, text=True, check=True).stdout
        return float(out)

    def expect_reference(self, page, g, masks=(), timeout=60):
        """Screenshots until the window (geometry g, its shadow band left out) looks as its
        reference picture references/<page>.png within the tolerance: a page still being
        filled, or a hover or busy picture going away, gets the time. The region compared is
        kept as <page>_region.png beside the screenshots; on a mismatch a picture of the region
        with its differing pixels in red, <page>_diff.png, too. The mouse is moved off the
        console first, so that no hover look stays."""
        self.tool("xdotool", "mousemove", "5", "5")
        reference = os.path.join(REFERENCES, page + ".png")
        region = (g["X"] + SHADOW, g["Y"] + SHADOW, g["WIDTH"] - 2 * SHADOW, g["HEIGHT"] - 2 * SHADOW)
        picture = os.path.join(self.shots, page + "_region.png")
        for old in (picture, os.path.join(self.shots, page + "_diff.png")):
            if os.path.exists(old):
                os.remove(old)
        end = time.monotonic() + timeout
        while True:
            path = self.grab(page + ".png")
            if self.recording:
                # A page is recorded once it stands still: a busy picture turns, a fill changes it.
                previous = picture[:-4] + "_previous.png"
                if os.path.exists(picture):
                    os.replace(picture, previous)
                    if self.differing(path, region, previous, (), picture) == 0:
                        os.remove(previous)
                        self.recorded.append(picture)
                        print("recorded %s (window %s), not compared" % (picture, g), flush=True)
                        return path
                else:
                    subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (region[2], region[3], region[0],
                                                                                region[1]), "+repage", picture],
                                   check=True)
                if time.monotonic() > end:
                    fail("the %s page never stood still" % page)
                time.sleep(1.0)
                continue
            if not os.path.exists(reference):
                subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (region[2], region[3], region[0], region[1]),
                                "+repage", picture], check=True)
                fail("no reference picture %s (the page's region is %s, to be reviewed)" % (reference, picture))
            size = subprocess.run(["identify", "-format", "%w %h", reference], capture_output=True, text=True,
                                  check=True).stdout.split()
            if (int(size[0]), int(size[1])) != region[2:]:
                fail("the %s window is %dx%d, its reference %sx%s" % (page, region[2], region[3], size[0], size[1]))
            share = self.differing(path, region, reference, masks, picture)
            diff = os.path.join(self.shots, page + "_diff.png")
            if share > 0 and (share <= MOST_DIFFERING or time.monotonic() > end):
                # Differences within the tolerance are shown too: what a busy picture or a
                # hover look left in a passing comparison.
                subprocess.run(["convert", picture, "(", picture[:-4] + "_mask.png", "-fill", "red", "-opaque", "white",
                                "-transparent", "black", ")", "-composite", diff], check=True)
            if share <= MOST_DIFFERING:
                print("%s: %.3f %% of the window differs from its reference" % (page, 100 * share), flush=True)
                return path
            if time.monotonic() > end:
                fail("the %s page differs from its reference in %.2f %% of its pixels (more than %.0f %%; see %s)"
                     % (page, 100 * share, 100 * MOST_DIFFERING, diff))
            time.sleep(0.5)

    def expect_day_bars(self, path, g):
        """The seven day bars show the plan's colours at the sampled minutes. A bar is found by
        its colour key, green over yellow over red two pixels wide at its left edge; its cells
        start two pixels right of it, minute m at 2 + m * 433 / 1440, its rows 11 pixels apart."""
        x0, y0, w, h = g["X"] + 200, g["Y"] + 60, g["WIDTH"] - 210, g["HEIGHT"] - 120
        pixels = _pixels(path, x0, y0, w, h)

        def at(x, y):
            return pixels[y * w + x]

        def near(p, colour):
            return all(abs(p[c] - colour[c]) <= CHANNEL_TOLERANCE for c in range(3))
        keys = {}
        for y in range(1, h - 22):
            for x in range(1, w):
                if (near(at(x, y), GREEN) and not near(at(x, y - 1), GREEN) and not near(at(x - 1, y), GREEN)
                        and near(at(x, y + 11), YELLOW) and near(at(x, y + 22), RED)):
                    keys.setdefault(y, x)  # the leftmost: the key, not a bar's cells at 22:00
                    break
        # Each key is also found one row lower when its top row has a neighbour: keep the tops.
        tops = sorted(y for y in keys if y - 1 not in keys)
        if len(tops) != 7:
            fail("the record plan page shows %d day bars' colour keys (at %s), not 7" % (len(tops), tops))
        wrong = []
        for day, top in enumerate(tops):
            left = keys[top]
            for time_text, others, tuesday in BAR_SAMPLES:
                hours, minutes = (int(v) for v in time_text.split(":"))
                x = left + 2 + (hours * 60 + minutes) * 433 // 1440
                for row, colour in enumerate(tuesday if day == TUESDAY else others):
                    seen = at(x, top + row * 11 + 5)
                    if not near(seen, colour):
                        wrong.append("day %d row %d at %s: %s, not %s" % (day, row, time_text, tuple(seen), colour))
        if wrong:
            fail("the day bars do not show the plan: " + "; ".join(wrong[:12]))
        print("record plan: 7 day bars, %d cells at %s as planned" % (7 * 3 * len(BAR_SAMPLES),
                                                                        ", ".join(t for t, _, _ in BAR_SAMPLES)),
              flush=True)

    def calls(self):
        if not os.path.exists(self.call_log):
            return ""
        with open(self.call_log) as f:
            return f.read()

    def command(self, line):
        """A line to the simulated recorder's control FIFO; waits until its log line says it
        holds."""
        fd = os.open(self.control, os.O_WRONLY)
        try:
            os.write(fd, (line + "\n").encode())
        finally:
            os.close(fd)
        wait_for(lambda: "control " + line in self.calls(), 30, "the recorder to take " + repr(line))

    def expect_save_time_out(self, proc, g):
        """The recorder answers the network command later than the save's 3000 ms: the error
        box says "Operate Failed!", nothing went out and the edit stays; the recorder quick
        again, the same save goes out."""
        sent = self.calls().count("SetDevConfig command=2 ")
        self.command("delay %s 120000 config 2" % ADDRESS)
        self.click(g, g["WIDTH"] - 10 - 10 - 40, g["HEIGHT"] - 10 - 5 - 12)
        error = wait_for(lambda: self.window(proc.pid, lambda w: w["WIDTH"] < 700), 60, "the time-out's error box")
        e = error[1]
        text = self.read_text(self.shot_until("timeout_box.png", e, "the time-out's error box never said so",
                                              lambda p: "Failed" in self.read_text(p, e["X"], e["Y"], e["WIDTH"],
                                                                                   e["HEIGHT"])),
                              e["X"], e["Y"], e["WIDTH"], e["HEIGHT"])
        print("time-out's error box: " + " | ".join(l for l in text.split("\n") if l.strip()), flush=True)
        if "Operate" not in text:
            fail("the time-out's error box says %r, not \"Operate Failed!\"" % text)
        self.click(e, e["WIDTH"] - 4 - 12 - 35, e["HEIGHT"] - 7 - 6 - 12)
        wait_for(lambda: not self.window(proc.pid, lambda w: w["WIDTH"] < 700), 30, "the error box to close")
        if self.calls().count("SetDevConfig command=2 ") != sent:
            fail("the save the recorder never answered in time went out")
        self.command("delay %s 0 config 2" % ADDRESS)
        self.click(g, g["WIDTH"] - 10 - 10 - 40, g["HEIGHT"] - 10 - 5 - 12)
        wait_for(lambda: self.calls().count("SetDevConfig command=2 ") == sent + 1, 60, "the save after the time-out")
        again = bytes.fromhex(self.calls().split("SetDevConfig command=2 channel=-1 payload=")[-1].split()[0])
        if again[32:48] != b"192.168.1.99" + bytes(4):
            fail("after the time-out card 0's address went out as %r, not the edit" % again[32:48])
        print("network save past its time-out: \"Operate Failed!\", nothing sent, the edit sent once the "
              "recorder was quick again", flush=True)

    def close_console(self, proc, g):
        # The exit button sits at the top right of the console.
        self.click(g, g["WIDTH"] - 15 - 14, 5 + 10 + 14)
        try:
            status = proc.wait(60)
        except subprocess.TimeoutExpired:
            proc.kill()
            fail("the host did not end after the console's exit button")
        if status != 0:
            fail("the host ended with status %d" % status)

    def run(self):
        proc = self.start("english")
        wid, g = wait_for(lambda: self.console(proc.pid), 90, "the console window")
        print("console window %s" % g, flush=True)
        page = (g["X"] + 200, g["Y"] + 60, g["WIDTH"] - 210, 300)
        version = self.shot_until("version.png", g, "the version page never showed V5.2.0,Build:2024-1-5",
                                  lambda p: "Build:2024-1-5" in self.read_text(p, *page).replace(" ", ""))
        print("version page: " + " | ".join(self.read_text(version, *page).split("\n")[:3]), flush=True)
        if look(version, g["X"], g["Y"], g["WIDTH"], g["HEIGHT"]).ink < 0.01:
            fail("the console shows nothing")
        english, english_g = self.expect_reference("version", g), g

        # The network page: group row "Net Config" (third row: System Config, Version, Net Config).
        self.click(g, 60, 56 + 2 * 24 + 12)
        tcpip = self.shot_until("tcpip.png", g, "the network page never showed its addresses",
                                lambda p: "Port1" in self.read_text(p, *page).replace(" ", ""))
        self.wait_enabled(g, "tcpip.png")
        self.expect_reference("tcpip", g)
        # The last part of the IP address: 64 becomes 99.
        self.click(g, 551, 186)
        self.tool("xdotool", "key", "ctrl+a")
        self.tool("xdotool", "type", "--delay", "50", "99")
        # Save: the page's right button, above the console's bottom edge.
        self.click(g, g["WIDTH"] - 10 - 10 - 40, g["HEIGHT"] - 10 - 5 - 12)
        wait_for(lambda: "SetDevConfig command=2 " in self.calls(), 60, "the network page's save")
        sent = self.calls().split("SetDevConfig command=2 channel=-1 payload=")[1].split()[0]
        sent = bytes.fromhex(sent)
        loaded = self.blocks["config 2"]
        differing = [i for i in range(len(loaded)) if sent[i] != loaded[i]]
        if [i for i in differing if not 32 <= i < 48 and i != 82] or sent[82] != 0:
            fail("command 2 changed bytes %s (only card 0's address and flags may change)" % differing[:20])
        if sent[32:48] != b"192.168.1.99" + bytes(4):
            fail("card 0's address went out as %r" % sent[32:48])
        print("network save: card 0's address 192.168.1.99 and its flag byte, nothing else", flush=True)
        self.expect_save_time_out(proc, g)

        # DHCP on: the address editors are disabled (greyed) and keep card 0's own addresses.
        self.click(g, 443, 145)
        editors = (g["X"] + 440, g["Y"] + 170, 140, 190)
        self.shot_until("tcpip_dhcp.png", g, "the DHCP box did not disable the address editors",
                        lambda p: changed(tcpip, p, *editors) > 0.02)
        # The saved address stands greyed; the busy picture of the save has gone.
        self.expect_reference("tcpip_dhcp", g, masks=(BUSY_PICTURE,))

        # The encoding page ("Encode Config", the row under "Net Config") shows channel 1's main
        # stream: 720p, 20 frames, 3072 kb/s.
        self.click(g, 60, 56 + 3 * 24 + 12)
        # The page's eight rows reach below the other pages' text region.
        rows = (g["X"] + 200, g["Y"] + 60, g["WIDTH"] - 210, 360)

        def encoding_shown(p):
            text = self.read_text(p, *rows).replace(" ", "")
            return "720p" in text and "3072" in text and "FrameRate" in text
        encoding = self.shot_until("encoding.png", g, "the encoding page never showed channel 1's 720p stream",
                                   encoding_shown)
        self.wait_enabled(g, "encoding.png")
        self.expect_reference("encoding", g)
        print("encoding page: " + " | ".join(l for l in self.read_text(encoding, *rows).split("\n") if l.strip())[:200],
              flush=True)
        # Saved unedited, the page sends the blocks as they came: both stream tables, then the
        # channel records.
        self.click(g, g["WIDTH"] - 10 - 10 - 40, g["HEIGHT"] - 10 - 5 - 12)
        wait_for(lambda: "SetDevConfig command=3 " in self.calls(), 60, "the encoding page's save")
        for prefix, name in (("SetChannelEncode stream=0 payload=", "encode 0"),
                             ("SetChannelEncode stream=1 payload=", "encode 1"),
                             ("SetDevConfig command=3 channel=-1 payload=", "config 3")):
            sent = bytes.fromhex(self.calls().split(prefix)[-1].split()[0])
            if sent != bytes(self.blocks[name]):
                differing = [i for i in range(min(len(sent), len(self.blocks[name])))
                             if sent[i] != self.blocks[name][i]]
                fail("the unedited encoding page changed %s at bytes %s" % (name, differing[:20]))
        print("encoding save: stream tables and channel records went out as loaded", flush=True)

        # The record plan page (the row under "Encode Config") paints every day's plan:
        # 08:00-12:00 regular, 22:00-24:00 in all three rows, and Tuesday's alarm row 02:00-22:00.
        self.click(g, 60, 56 + 4 * 24 + 12)
        self.shot_until("recordplan.png", g, "the record plan page never painted its day bars",
                        lambda p: self.share(p, page, "#00ff00") > 0.005 and self.share(p, page, "#ff0000") > 0.001
                        and self.share(p, page, "#ffff00") > 0.001)
        self.wait_enabled(g, "recordplan.png")
        self.expect_day_bars(self.expect_reference("recordplan", g), g)
        # Sunday's day editor, closed again with its Cancel button.
        self.click(g, 740, 186)
        editor = wait_for(lambda: self.window(proc.pid, lambda w: w["WIDTH"] == 580), 30, "the day editor")
        self.shot_until("day_editor.png", editor[1], "the day editor never painted",
                        lambda p: "Period" in self.read_text(p, editor[1]["X"], editor[1]["Y"], 580, 340))
        self.expect_reference("day_editor", editor[1])
        self.click(editor[1], 580 - 15 - 40, 340 - 5 - 10 - 12)
        wait_for(lambda: not self.window(proc.pid, lambda w: w["WIDTH"] == 580), 30, "the day editor to close")

        self.click(g, 60, 56 + 5 * 24 + 12)
        self.shot_until("disk.png", g, "the disk page never listed its disks",
                        lambda p: "Disk-" in self.read_text(p, *page).replace(" ", ""))
        self.wait_enabled(g, "disk.png")
        self.expect_reference("disk", g)
        # Control with no disk chosen: the restart question (Yes), then the error box.
        self.click(g, g["WIDTH"] - 10 - 10 - 40, g["HEIGHT"] - 10 - 5 - 12)
        question = wait_for(lambda: self.window(proc.pid, lambda w: w["WIDTH"] < 700), 30, "the restart question")
        # Yes stands left of No at the box's bottom right.
        self.click(question[1], question[1]["WIDTH"] - 4 - 12 - 35 - 76, question[1]["HEIGHT"] - 7 - 6 - 12)
        error = wait_for(lambda: self.window(proc.pid, lambda w: w["WIDTH"] < 700 and w["WINDOW"] != question[0]
                                             and w["WIDTH"] != question[1]["WIDTH"]), 60, "the error box")
        e = error[1]
        self.shot_until("error_box.png", e, "the error box never showed its text",
                        lambda p: "operate" in self.read_text(p, e["X"], e["Y"], e["WIDTH"], e["HEIGHT"]))
        self.expect_reference("error_box", e)
        self.click(e, e["WIDTH"] - 4 - 12 - 35, e["HEIGHT"] - 7 - 6 - 12)
        wait_for(lambda: not self.window(proc.pid, lambda w: w["WIDTH"] < 700), 30, "the error box to close")
        if "IOControl" in self.calls():
            fail("a disk operation went out with nothing chosen")
        self.close_console(proc, g)

        chinese = self.start("chinese", "zh_CN")
        wid, g = wait_for(lambda: self.console(chinese.pid), 90, "the Chinese console window")
        page = (g["X"] + 200, g["Y"] + 60, g["WIDTH"] - 210, 300)
        shot = self.shot_until("version_zh_CN.png", g, "the Chinese version page never showed the version",
                               lambda p: look(p, *page).ink > 0.01 and "2024" in self.read_text(p, *page))
        self.wait_enabled(g, "version_zh_CN.png")
        shot = self.expect_reference("version_zh_CN", g)
        # The title, centred left of the exit button, in CJK glyphs where the English console
        # shows Latin letters.
        Run.expect_cjk_text(self, shot, (g["X"] + 276, g["Y"] + 10, 180, 26), english,
                            (english_g["X"] + 276, english_g["Y"] + 10, 180, 26), "\u8fdc\u7a0b\u914d\u7f6e",
                            "the Chinese console's title", sizes=range(10, 18), fill="black", background="white")
        self.close_console(chinese, g)

        for log in self.logs + [self.call_log]:
            with open(log, errors="replace") as f:
                text = f.read()
            for warning in MISSING_PICTURE_WARNINGS:
                if warning in text:
                    fail("%s in %s" % (warning, os.path.basename(log)))
            if PASSWORD in text:
                fail("the password stands in " + os.path.basename(log))
            for marker in SANITIZER_MARKERS:
                if marker in text:
                    at = text.find(marker)
                    fail("%s in %s:\n%s" % (marker, os.path.basename(log), text[at:at + 3000]))
        if self.recording:
            fail("recorded %d regions for review, compared none: %s" % (len(self.recorded), " ".join(self.recorded)))
        print("PASS", flush=True)

    def cleanup(self):
        self.display.stop()
        shutil.rmtree(self.root, ignore_errors=True)


def main():
    args = arguments("host", "shots")
    missing = missing_tool(("Xvfb", "xdotool", "import", "convert", "tesseract"))
    if missing is not None:
        return missing
    run = HostRun(args)
    return run_to_end(run, run.run)


if __name__ == "__main__":
    sys.exit(main())
