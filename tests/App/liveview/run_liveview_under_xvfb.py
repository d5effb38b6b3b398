#!/usr/bin/env python3
"""Scripted run of Orvane's live view under a private Xvfb display.

Two simulated hik devices (the SDK stand-in's device file, samples of two colours made by
ffmpeg, 36 channels each, all in one group) are registered by a fixture program over the
persistence layer. The program is started, the administrator is created and logs in, and
the live view is driven with xdotool: the "Realtime Video" tile, the names of the right
column's tabs (read by tesseract), playing channels by double
click and by drag, the split buttons, maximise, the window menu's stream switch (its entry
read by tesseract), full screen, capture, record, an instant replay and the window's return
to its live stream, talk and sound notices, a group drop after Stop All Play (no window keeps its loading notice over its
picture), a plan view tour, "Save Viewer", the resume after a restart,
and a device taken off line through the stand-in's control FIFO. Checks read screenshots,
the stand-in's call log, the databases (sqlite3) and the media files (ffprobe).
Exit code 77 (skipped) when a tool is missing.
"""
import glob
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import time

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
SHELL = os.path.join(HERE, "..", "shell", "run_program_under_xvfb.py")
spec = importlib.util.spec_from_file_location("shellrun", SHELL)
shellrun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(shellrun)
fail, poll, wait_for = shellrun.fail, shellrun.poll, shellrun.wait_for
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
from screenshot_regions import centred_text_match  # noqa: E402


def wait_while_moving(predicate, progress, stall, what, limit=600):
    """Waits for predicate(); fails when progress() has not changed for `stall` seconds (or
    after `limit` seconds in all), so slow but steady work is waited for and a stall is not."""
    start = since = time.monotonic()
    last = progress()
    while not predicate():
        now = time.monotonic()
        if now - since > stall or now - start > limit:
            fail("timed out waiting for %s (no progress for %.0f s)" % (what, now - since))
        time.sleep(0.2)
        current = progress()
        if current != last:
            last, since = current, time.monotonic()


# The data-logic library's line for each device stream it stops.
STREAM_STOP = "GetDatarelay()->StopRealpaly"
FRAME = (38, 196, 234)           # the selected window's frame
D1_COLOUR = (0xC0, 0x28, 0x18)   # red-brown sample of device 1
D2_COLOUR = (0x18, 0x40, 0xC0)   # blue sample of device 2
D2_NAME = "二号摄像机"
TALK_BADGE = (0xFF, 0xB7, 0x4D)  # the tree's talk mark on a channel's icon


def make_sample(path, colour, size):
    w, h = size
    graph = ("color=c=0x%02X%02X%02X:s=%dx%d:r=25:d=2[bg];color=c=white:s=%dx%d:r=25:d=2[box];"
             "[bg][box]overlay=x='mod(t*%d,%d)':y=%d" % (colour + (w, h, w // 16, w // 16, w // 3, w - w // 16, h // 3)))
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", graph,
                    "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25", "-bf", "0", "-f", "h264", path], check=True)


class Image:
    """A screenshot as RGB rows (PPM read through ImageMagick's convert)."""

    def __init__(self, path):
        self.path = path
        data = subprocess.run(["convert", path, "ppm:-"], capture_output=True, check=True).stdout
        parts = data.split(b"\n", 3)
        self.w, self.h = (int(v) for v in parts[1].split())
        self.pixels = parts[3]

    def at(self, x, y):
        i = 3 * (y * self.w + x)
        return tuple(self.pixels[i:i + 3])

    def box_of(self, colour, region=None):
        x0, y0, x1, y1 = region or (0, 0, self.w, self.h)
        xs, ys = [], []
        for y in range(y0, y1, 1):
            row = 3 * y * self.w
            for x in range(x0, x1, 1):
                i = row + 3 * x
                if tuple(self.pixels[i:i + 3]) == colour:
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return min(xs), min(ys), max(xs), max(ys)

    def share_near(self, colour, region, tolerance=40):
        x0, y0, x1, y1 = region
        near = total = 0
        for y in range(y0, y1, 4):
            for x in range(x0, x1, 4):
                p = self.at(x, y)
                total += 1
                if all(abs(p[k] - colour[k]) <= tolerance for k in range(3)):
                    near += 1
        return near / max(1, total)

    def differs(self, other, region):
        x0, y0, x1, y1 = region
        changed = 0
        for y in range(y0, y1, 2):
            for x in range(x0, x1, 2):
                if self.at(x, y) != other.at(x, y):
                    changed += 1
        return changed


class LiveRun(shellrun.Run):
    def __init__(self, args):
        # A parent folder of this run's own: the shared machine's other runs tidy their
        # "orvane-xvfb-*" folders in the temporary folder by name.
        import tempfile
        self.parent = tempfile.mkdtemp(prefix="orvane-liveview-")
        tempfile.tempdir = self.parent
        super().__init__(args)
        tempfile.tempdir = None
        self.register = args.register
        self.devices = os.path.join(self.root, "devices")
        os.makedirs(self.devices)
        self.calllog = os.path.join(self.root, "calls.log")
        self.fifo = os.path.join(self.root, "control.fifo")
        self.env.update({"ORVANE_HCNETSDK_DEVICES": os.path.join(self.devices, "devices.txt"),
                         "ORVANE_HCNETSDK_CALLLOG": self.calllog, "ORVANE_HCNETSDK_CONTROL": self.fifo,
                         "ORVANE_HIKDEVICE_ALARM_LISTEN": "127.0.0.1:0", "LANG": "C.UTF-8"})
        self.n_shot = 0

    def prepare_devices(self, d1_extra=""):
        """The two devices' samples and file, and their rows in the databases; `d1_extra` adds
        lines to D1's section of the device file."""
        make_sample(os.path.join(self.devices, "d1_main.h264"), D1_COLOUR, (640, 360))
        make_sample(os.path.join(self.devices, "d1_sub.h264"), D1_COLOUR, (352, 288))
        make_sample(os.path.join(self.devices, "d2_main.h264"), D2_COLOUR, (640, 360))
        make_sample(os.path.join(self.devices, "d2_sub.h264"), D2_COLOUR, (352, 288))
        with open(self.env["ORVANE_HCNETSDK_DEVICES"], "w", encoding="utf-8") as f:
            for n, port in ((1, 8101), (2, 8102)):
                f.write("[device]\naddress = 127.0.0.1\nport = %d\nuser = admin\npassword = pw-%d\n"
                        "serial = SIM-%d\nanalog_channels = 36\nfirst_analog = 1\n"
                        "stream = d%d_main.h264\nsub_stream = d%d_sub.h264\nframe_interval_ms = 40\n%s%s\n"
                        % (port, n, n, n, n, "channel_name = %s\n" % D2_NAME if n == 2 else "",
                           d1_extra if n == 1 else ""))
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "offscreen"
        out = subprocess.run([self.register, self.work, "Cameras", "1:D1:8101:36:pw-1",
                              "2:%s:8102:36:pw-2" % D2_NAME], env=env, capture_output=True, text=True)
        if out.returncode != 0:
            fail("registering the devices: " + out.stdout + out.stderr)

    def keep_failure_evidence(self):
        """The program's logs and the devices' call log go beside the screenshots, with the
        threads of a program still running (gdb, when installed): a step that waited in vain
        shows whether the program was stuck or only slow."""
        os.makedirs(self.shots, exist_ok=True)
        for path in self.logs + [self.calllog]:
            if os.path.exists(path):
                shutil.copy(path, os.path.join(self.shots, os.path.basename(path)))
        if not shutil.which("gdb"):
            return
        for pid in self.processes_with_key():
            try:
                if os.path.basename(os.readlink("/proc/%d/exe" % pid)) != "Orvane":
                    continue
            except OSError:
                continue
            with open(os.path.join(self.shots, "threads_%d.txt" % pid), "w") as f:
                try:
                    subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt"],
                                   stdout=f, stderr=subprocess.STDOUT, timeout=300)
                except subprocess.TimeoutExpired:
                    pass

    def log_count(self, needle):
        if not self.logs:
            return 0
        with open(self.logs[-1], errors="replace") as f:
            return f.read().count(needle)

    def log_has(self, needle):
        if not self.logs:
            return False
        with open(self.logs[-1], errors="replace") as f:
            return needle in f.read()

    def calls(self, needle):
        if not os.path.exists(self.calllog):
            return []
        with open(self.calllog, errors="replace") as f:
            return [line for line in f if needle in line]

    def grab(self, name):
        self.n_shot += 1
        path = os.path.join(self.shots, "%02d_%s.png" % (self.n_shot, name))
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        print("screenshot " + path, flush=True)
        return Image(path)

    def pointer_to(self, x, y):
        """Moves the pointer and waits until it is there. xdotool's --sync waits for the pointer
        to move, which it never does when it is there already (about 15 s until it gives up)."""
        here = dict(line.split("=", 1) for line in self.tool("xdotool", "getmouselocation", "--shell").splitlines()
                    if "=" in line)
        if (here.get("X"), here.get("Y")) != (str(x), str(y)):
            self.tool("xdotool", "mousemove", "--sync", str(x), str(y))

    def press(self, *keys):
        self.tool("xdotool", "key", *keys)

    def all_windows(self, pid):
        """Every visible window of the process, of any size (windows() leaves out the small
        ones, and a pop-up list or a menu can be small)."""
        if not self.root_window:
            self.windows(pid)
        return {w for w in self.tool("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "").split()
                if w != self.root_window}

    def popup_after(self, pid, known, what, timeout=30):
        """Waits for a new top-level window of the process beside those in `known`: the menu
        or pop-up list a click opened, which the next key presses go to."""
        def opened():
            for wid in self.all_windows(pid) - known:
                if self.top_level(wid):
                    return wid
            return None
        found = poll(opened, timeout)
        if not found:
            fail("timed out waiting for %s; top-level windows of the program: %s"
                 % (what, [(w, self.geometry(w)) for w in self.all_windows(pid) if self.top_level(w)]))
        print("%s: window %s at %s" % (what, found, self.geometry(found)), flush=True)
        return found

    def geometry(self, wid):
        out = {}
        for line in self.tool("xdotool", "getwindowgeometry", "--shell", wid).splitlines():
            key, _, value = line.partition("=")
            if key in ("X", "Y", "WIDTH", "HEIGHT"):
                out[key] = int(value)
        return out

    def wait_gone(self, pid, wid, what, timeout=30):
        wait_for(lambda: wid not in self.all_windows(pid), timeout, what)

    def wait_framed(self, rect, what, timeout=20):
        """Waits until the grid's selection frame stands around the window `rect`: the click
        that selects it has been handled."""
        def framed():
            box = self.grab("framed").box_of(FRAME, GRID)
            return box and all(abs(box[i] - rect[i]) <= 8 for i in range(4))
        wait_for(framed, timeout, what)

    def move_click(self, x, y, button="1", double=False):
        self.pointer_to(x, y)
        args = ["xdotool", "click"]
        if double:
            args += ["--repeat", "2", "--delay", "80"]
        args.append(button)
        self.tool(*args)

    def click_and_see(self, point, region, what, timeout=30):
        """Clicks a point and waits until a region (x0, y0, x1, y1) of the screen shows
        something else: the rows a tree node opens below it, a list that fills. The region
        leaves out the clicked spot, whose look under the pointer changes on its own."""
        self.pointer_to(*point)
        before = self.grab("before_click")
        self.move_click(*point)
        wait_for(lambda: self.grab("after_click").differs(before, region) > 0, timeout, what)

    def notice_in(self, path, rect):
        """The words tesseract reads in the middle band of a window, where its notice stands
        (white, centred over the window's placeholder picture)."""
        cx, cy = centre(rect)
        return self.read_text(path, cx - 160, cy - 24, 320, 48, white_only=True)

    def open_tree_group(self):
        """Opens the Monitor tree's Local node, then its group: the group's row, then its first
        channel's, shown below the clicked one."""
        self.click_and_see(TREE_LOCAL, (1660, TREE_GROUP[1] - 8, 1880, TREE_GROUP[1] + 8), "the tree's group row")
        self.click_and_see(TREE_GROUP, (1660, TREE_ROW0 - 8, 1880, TREE_ROW0 + 8), "the group's first channel row")

    def explore(self):
        self.prepare_devices()
        proc = self.first_login()
        wait_for(lambda: self.log_has("Login Device OK 1 ") and self.log_has("Login Device OK 2 "), 240,
                 "both devices' logins")
        self.grab("home")
        main = self.main_window(proc.pid)[1]
        print("main", main)
        self.move_click(*TILE_REALTIME)
        wait_for(lambda: self.grab("monitor1").box_of(FRAME, GRID), 30, "the framed window 1")
        self.open_tree_group()
        self.move_click(TREE_X, TREE_ROW0, double=True)
        cell = inner(cells(4)[0])
        wait_for(lambda: self.grab("played1").share_near(D1_COLOUR, cell) >= 0.5, 30, "D1 C1 playing in window 1")
        self.pointer_to(TREE_X, 400)
        before = self.grab("tree1")
        self.tool("xdotool", "click", "--repeat", "12", "--delay", "50", "5")
        wait_for(lambda: self.grab("tree2").differs(before, (1660, TREE_ROW0, 1900, 380)) > 0, 30, "the tree to scroll")



# Screen places of the Monitor page at 1920 x 1080 (the main window fills the screen).
TILE_REALTIME = (188, 186)
GRID = (4, 54, 1652, 994)             # the window grid
TREE_LOCAL = (1668, 138)
TREE_GROUP = (1688, 155)
TREE_ROW0 = 173                       # the first channel row; rows are 18 pixels apart
TREE_X = 1770
TREE_ROW0_ICON = (1722, 165, 1742, 181)  # the icon of the first channel row (x0, y0, x1, y1)
SPLIT_Y = 1014
SPLIT_X = {n: 708 + 27 * i for i, n in enumerate((1, 4, 6, 8, 9, 16, 25, 36, 64))}
FULLSCREEN_BUTTON = (1630, 1014)
SAVE_VIEW_BUTTON = (28, 1014)
TAB_VIDEO = (1664, 57, 94, 26)        # the right column's two tabs (x, y, width, height)
TAB_PTZ = (1766, 57, 94, 26)
TOUR_BUTTON = (185, 998, 225, 1030)   # the plan-view tour button (x0, y0, x1, y1)
TOUR_STOP_RED = (255, 82, 82)         # its stop square while a tour runs


# D1 C1 records from yesterday to tomorrow: the instant replay of its last minute finds it
# whatever the time zone.
REPLAY_RECORDING = "recording = 1, 0, %s 00:00:00, %s 23:59:59, d1c1_replay, 104857600\n" % (
    time.strftime("%Y-%m-%d", time.localtime(time.time() - 86400)),
    time.strftime("%Y-%m-%d", time.localtime(time.time() + 86400)))
REPLAY_ENTRY = 7  # "Instant replay", steps down the window's menu


def says_interrupted(text):
    """The read text holds the notice "Stream Interrupt!" (tesseract may split or join the
    words, or read the bang as a stroke)."""
    return "streaminterrupt" in "".join(text.split()).lower()


def cells(n):
    """Window rectangles of a square split of n windows over the grid."""
    d = int(round(n ** 0.5))
    x0, y0, x1, y1 = GRID
    w, h = (x1 - x0) / d, (y1 - y0) / d
    return [(int(x0 + (i % d) * w), int(y0 + (i // d) * h), int(x0 + (i % d + 1) * w), int(y0 + (i // d + 1) * h))
            for i in range(n)]


def inner(rect, margin=12):
    x0, y0, x1, y1 = rect
    return x0 + margin, y0 + margin, x1 - margin, y1 - margin


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


class Checks(LiveRun):
    def check(self, name):
        print("CHECK %s: ok" % name, flush=True)

    def playing(self, rect, colour, what):
        """A later screenshot differs inside the rectangle, which shows the colour.

        The samples loop every 2 s: two screenshots a fixed time apart can catch the same
        picture (a loaded machine stretches each grab to about a second), so later ones are
        taken until one differs."""
        first = self.grab(what + "_a")
        area = inner(rect)
        found = {"share": 0.0}
        # A window that had just opened was once caught showing its placeholder for a moment
        # while its video played (not traced): a later picture that moves and shows the colour
        # is looked for until the time is up.
        def moved():
            second = self.grab(what + "_b")
            if first.differs(second, area) == 0:
                return False
            found["moved"] = True
            found["share"] = second.share_near(colour, area)
            return found["share"] >= 0.5
        if not poll(moved, 10):
            if not found.get("moved"):
                fail(what + ": the picture does not move")
            fail("%s: %.0f %% of the window shows the sample's colour" % (what, 100 * found["share"]))

    def play_d1c1_in_window1(self):
        """Once D1 has logged in: the Monitor page, D1 C1 double-clicked from the tree into
        window 1 and seen playing there. Returns window 1's rectangle."""
        wait_for(lambda: self.log_has("Login Device OK 1 "), 240, "D1's login")
        self.move_click(*TILE_REALTIME)
        wait_for(lambda: self.grab("monitor1").box_of(FRAME, GRID), 30, "the framed window 1")
        self.open_tree_group()
        self.move_click(TREE_X, TREE_ROW0, double=True)
        w1 = cells(4)[0]
        self.wait_playing(w1, D1_COLOUR, "d1c1_window1")
        return w1

    def wait_playing(self, rect, colour, what, timeout=30):
        def ok():
            img = self.grab(what + "_wait")
            return img.share_near(colour, inner(rect)) >= 0.5
        wait_for(ok, timeout, what)
        self.playing(rect, colour, what)

    @staticmethod
    def steps(start, end, n=20):
        return [(start[0] + (end[0] - start[0]) * i // n, start[1] + (end[1] - start[1]) * i // n)
                for i in range(1, n + 1)]

    def drag(self, start, end):
        """Presses at `start`, moves in paced steps to `end` and lets go, a moment later: the
        gesture of the runs whose drags give nothing to wait for."""
        self.pointer_to(start[0], start[1])
        self.tool("xdotool", "mousedown", "1")
        for point in self.steps(start, end):
            self.pointer_to(*point)
            time.sleep(0.03)
        time.sleep(0.3)
        self.tool("xdotool", "mouseup", "1")

    def drag_and_drop(self, start, end, pid):
        """Drags from `start` and drops at `end`: once the first steps have started the drag,
        its picture (a window of its own) is waited for before the pointer goes on, so the
        release falls inside the drag. The X server hands the program the steps and the release
        in order: the drop is taken where the last step left the pointer."""
        self.pointer_to(start[0], start[1])
        known = self.all_windows(pid)
        self.tool("xdotool", "mousedown", "1")
        for i, point in enumerate(self.steps(start, end)):
            self.pointer_to(*point)
            if i == 1:
                self.popup_after(pid, known, "the drag's picture under the pointer")
        self.tool("xdotool", "mouseup", "1")

    def sweep(self, start, end):
        """Presses at `start`, moves in steps to `end` and lets go: a selection drawn inside one
        widget, whose steps and release the program takes in their order."""
        self.pointer_to(start[0], start[1])
        self.tool("xdotool", "mousedown", "1")
        for point in self.steps(start, end):
            self.pointer_to(*point)
        self.tool("xdotool", "mouseup", "1")

    def menu(self, pid, window_point, downs, read=False):
        """Right click on a window and choose the entry `downs` steps down its menu, once the
        menu is up; returns when the menu has gone. With `read`, returns the words tesseract
        read in the menu before the choice."""
        self.pointer_to(window_point[0], window_point[1])
        known = self.all_windows(pid)
        self.tool("xdotool", "click", "3")
        popup = self.popup_after(pid, known, "the window's menu")
        words = self.menu_words(popup) if read else None
        for _ in range(downs):
            self.press("Down")
        self.press("Return")
        self.wait_gone(pid, popup, "the window's menu to close")
        return words

    def menu_words(self, popup):
        """The words of an open menu (dark text on white), read by tesseract from a screenshot
        of the menu's window, enlarged."""
        g = self.geometry(popup)
        shot = self.grab("menu").path
        crop = os.path.join(self.root, "menu-crop.png")
        subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (g["WIDTH"], g["HEIGHT"], g["X"], g["Y"]), "+repage",
                        "-colorspace", "Gray", "-resize", "300%", crop], check=True)
        return subprocess.run(["tesseract", crop, "-", "--psm", "6"], capture_output=True, text=True).stdout

    def run_live(self):
        self.prepare_devices(d1_extra=REPLAY_RECORDING)
        capture = os.path.join(self.root, "capture")
        video = os.path.join(self.root, "video")
        self.set_config("FilePath", "capturefile", capture)
        self.set_config("FilePath", "videofile", video)
        self.set_config("system", "initialpage", 1)
        self.set_config("system", "resumelastreal", 1)
        proc = self.first_login()
        wait_for(lambda: self.log_has("Login Device OK 1 ") and self.log_has("Login Device OK 2 "), 240,
                 "both devices' logins")

        # The tile opens Monitor 1: four windows, window 1 framed.
        self.move_click(*TILE_REALTIME)
        def framed():
            img = self.grab("monitor1")
            return img.box_of(FRAME, GRID)
        box = wait_for(framed, 30, "the framed window 1")
        w1 = cells(4)[0]
        if abs(box[0] - w1[0]) > 6 or abs(box[1] - w1[1]) > 6 or abs(box[2] - w1[2]) > 8 or abs(box[3] - w1[3]) > 8:
            fail("window 1's frame is at %s, expected about %s" % (box, w1))
        self.check("tile opens Monitor 1 with window 1 framed")
        self.check_tab_names()

        # D1 C1 by double click, D2 C1 dragged onto window 4.
        self.open_tree_group()
        self.move_click(TREE_X, TREE_ROW0, double=True)
        self.wait_playing(cells(4)[0], D1_COLOUR, "d1c1_window1")
        self.check("double click plays D1 C1 in window 1")
        self.drag_and_drop((TREE_X, TREE_ROW0 + 36 * 18), centre(cells(4)[3]), proc.pid)
        self.wait_playing(cells(4)[3], D2_COLOUR, "d2c1_window4")
        self.check("drag plays D2 C1 in window 4")
        self.check_chinese_device_name(proc)

        self.run_splits_and_streams(proc)
        self.run_capture_and_record(proc)
        self.run_talk_and_sound(proc)
        self.run_group_drop_and_save(proc)
        proc = self.run_restart_and_resume(proc)
        self.run_tour(proc)
        self.run_offline(proc)
        self.end(proc)
        # Every picture the live view showed exists: Qt names each one that does not.
        self.expect_no_missing_pictures("the live view")
        for log in self.logs:
            with open(log, errors="replace") as f:
                text = f.read()
            # The grids stop their players before their windows go (the first run ended
            # with 64 windows playing): no drawing into a window that is gone.
            if "BadWindow" in text or "BadDrawable" in text:
                fail("%s shows a drawing into a destroyed window" % os.path.basename(log))
            # The capture flash and every other overlay above the video draw without an X error.
            if "XCB error" in text:
                fail("%s shows an X error: %s" % (os.path.basename(log),
                                                  next(l for l in text.splitlines() if "XCB error" in l)))
        self.check("no missing-picture warning, no drawing into a destroyed window and no X error in the run")
        print("PASS", flush=True)

    def probe(self, path, *entries):
        out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                              "stream=" + ",".join(entries), "-of", "default=noprint_wrappers=1", path],
                             capture_output=True, text=True)
        values = {}
        for line in out.stdout.splitlines():
            k, _, v = line.partition("=")
            values[k] = v
        return values

    def run_capture_and_record(self, proc):
        capture = os.path.join(self.root, "capture")
        video = os.path.join(self.root, "video")
        w1 = cells(9)[0]
        self.menu(proc.pid, centre(w1), 5)  # Capture
        pictures = wait_for(lambda: glob.glob(os.path.join(capture, "**", "*.bmp"), recursive=True), 20, "the picture")
        # The capture flashes a small window of its own over the middle of the window for a
        # moment, where the next right click goes: a click on it as it goes is lost.
        flash = lambda: any((g.get("WIDTH"), g.get("HEIGHT")) == (55, 47)  # noqa: E731
                            for g in map(self.geometry, self.all_windows(proc.pid)))
        wait_for(lambda: not flash(), 20, "the capture's flash to go")
        info = self.probe(pictures[0], "width", "height")
        if (info.get("width"), info.get("height")) not in (("640", "360"), ("352", "288")):
            fail("the picture is %sx%s" % (info.get("width"), info.get("height")))
        if Image(pictures[0]).share_near(D1_COLOUR, (8, 8, int(info["width"]) - 8, int(info["height"]) - 8)) < 0.5:
            fail("the picture does not show the sample's colour")
        self.check("capture writes a BMP of the sample's size and colours (%sx%s)" % (info["width"], info["height"]))

        self.menu(proc.pid, centre(w1), 6)  # Open Record
        # The file is written under its plain name and takes ".dav" when it is closed.
        recording = wait_for(lambda: [f for f in glob.glob(os.path.join(video, "**", "*"), recursive=True)
                                      if os.path.isfile(f)], 20, "the recording file")[0]
        # Recorded until the file holds well over the 100 pictures looked for below.
        wait_for(lambda: int(self.probe(recording, "nb_read_frames").get("nb_read_frames", "0") or 0) >= 125, 30,
                 "125 pictures in the recording")
        self.menu(proc.pid, centre(w1), 6)  # Close Record
        files = wait_for(lambda: glob.glob(os.path.join(video, "**", "*.dav"), recursive=True), 20, "the closed recording")
        info = self.probe(files[0], "codec_name", "width", "height", "nb_read_frames")
        frames = int(info.get("nb_read_frames", "0") or 0)
        if info.get("codec_name") != "h264" or info.get("width") not in ("640", "352") or frames < 100:
            print("".join(self.calls("RealPlay")[-40:]), flush=True)
            fail("the recording reads as %s" % info)
        # The recording holds the channel's stream once: no more pictures than the device sent
        # at 25 a second between the segment's start (its name) and its close (the file's last
        # write). A channel fed by two streams would hold twice as many.
        started = time.mktime(time.strptime(os.path.basename(files[0])[-18:-4], "%Y%m%d%H%M%S"))
        span = os.path.getmtime(files[0]) - started
        if frames > 25 * (span + 2):
            fail("the recording holds %d pictures in %.1f s: more than the stream sends" % (frames, span))
        self.check("5 s of Record give a .dav read as H.264 %sx%s with %d frames in %.1f s"
                   % (info["width"], info["height"], frames, span))

        # Instant replay: window 1 replays D1 C1 from 60 to 30 seconds ago, then goes back to
        # its live sub stream by itself when the replay has played out.
        plays = len(self.realplays())
        replays = len(self.calls("PlayBack login="))
        self.menu(proc.pid, centre(w1), REPLAY_ENTRY)
        asked = wait_for(lambda: self.calls("PlayBack login=")[replays:], 20, "the replay's playback on the device")[0]
        found = re.search(r"channel=1 from=(\S+ \S+) to=(\S+ \S+)", asked)
        if not found:
            fail("the replay asked the device for %r" % asked.strip())
        start, end = (time.mktime(time.strptime(t, "%Y-%m-%d %H:%M:%S")) for t in found.groups())
        if end - start != 30 or abs(time.time() - 60 - start) > 120:
            fail("the replay asked for %s to %s" % found.groups())
        self.playing(w1, D1_COLOUR, "replaying")
        wait_for(lambda: any("channel=1 " in line and "stream=sub" in line for line in self.realplays()[plays:]), 120,
                 "window 1 to open its live sub stream again after the replay")
        self.wait_playing(w1, D1_COLOUR, "live_after_replay")
        self.check("instant replay plays the 30 s from a minute ago in window 1, which then returns to its live stream")

    def check_tab_names(self):
        # The right column's tabs name the device panel and the PTZ panel; each tab is read on
        # its own, the words tesseract finds in it.
        path = self.grab("tabs").path
        for (x, y, w, h), name in ((TAB_VIDEO, "Video"), (TAB_PTZ, "PTZ")):
            words = self.read_text(path, x, y, w, h, scale=4)
            if words.strip() != name:
                fail("the tab at %d,%d reads %r, not %r" % (x, y, words, name))
        self.check("the right column's tabs read \"Video\" and \"PTZ\"")

    def check_chinese_device_name(self, proc):
        # The Monitor tree lists the group's channels of both devices by the names the devices
        # report; D2 names its channels after itself in Chinese: CJK glyphs in its rows, not the
        # boxes of a font without them (the Latin names of D1's rows match them poorly).
        path = os.path.join(self.shots, "%02d_tree_names.png" % (self.n_shot + 1))
        self.grab("tree_names")
        text = D2_NAME + " 01"
        def row_match(row):
            y = TREE_ROW0 + row * 18
            return centred_text_match(path, TREE_X - 35, y - 11, 100, 22, text, sizes=range(12, 17),
                                      background="#2d3a50", slack=(25, 3))
        chinese, latin = row_match(36), row_match(0)
        print("D2 C1's row: %.3f like %s, D1 C1's row %.3f" % (chinese, text, latin), flush=True)
        if chinese < 0.6 or chinese < latin + 0.2:
            fail("the tree does not show D2's Chinese channel name in CJK glyphs (%.3f, D1's row %.3f)"
                 % (chinese, latin))
        self.check("the tree lists D2's channels under its Chinese name %s in CJK glyphs" % D2_NAME)

    def ids(self, pid):
        return {w for w, _ in self.windows(pid)}

    def new_box(self, pid, known):
        # A notice box is a new, narrow window (native child windows of the page are
        # listed too, so a size alone does not tell the box).
        for w, g in self.windows(pid):
            if w not in known and g["WIDTH"] < 700:
                return w, g
        return None

    def ok_box(self, found, pid, what):
        gone = lambda: found[0] not in self.ids(pid)
        for attempt in range(6):
            # The box may still be settling when first found: its place is read again.
            now = [g for w, g in self.windows(pid) if w == found[0]]
            if not now:
                return
            g = now[0]
            self.move_click(g["X"] + g["WIDTH"] // 2, g["Y"] + g["HEIGHT"] - 26)
            if poll(gone, 5):
                return
            self.tool("xdotool", "windowactivate", "--sync", found[0])
            self.press("Return")
            if poll(gone, 5):
                return
        self.grab("box_left_open")
        fail(what + " did not close; windows of the program: %s" % self.windows(pid))

    def run_talk_and_sound(self, proc):
        w1, w4 = cells(9)[0], cells(9)[3]
        self.menu(proc.pid, centre(w1), 10)  # Open Talkback
        # The device's reply, handled in the GUI thread, turns talk on in the live view: only
        # then is a second talk refused. The tree shows it: D1 C1's row takes the talk mark
        # (an orange badge on its icon), drawn from the windows' own talk state.
        wait_for(lambda: self.grab("talk_on").box_of(TALK_BADGE, TREE_ROW0_ICON), 30,
                 "the talk mark on D1 C1's row in the tree")
        known = self.ids(proc.pid)
        self.menu(proc.pid, centre(w4), 10)  # talk on window 4: refused
        found = wait_for(lambda: self.new_box(proc.pid, known), 20, "the talk notice")
        self.grab("talk_notice")
        self.expect_box_text(found, "can't turn on the talk", "the talk notice")
        self.ok_box(found, proc.pid, "the talk notice")
        # The sound button of window 4's control bar: hover the bottom band, then click.
        x1, y1 = w4[2], w4[3]
        band = (w4[0] + 8, y1 - 22, x1 - 120, y1 - 6)
        # The bar comes after the pointer has rested in the band a moment; it covers the
        # band's picture (D2's colour) with its own.
        bar_shown = lambda: self.grab("ctrl_bar").share_near(D2_COLOUR, band) < 0.3  # noqa: E731
        self.pointer_to(x1 - 100, y1 - 8)
        wait_for(bar_shown, 20, "window 4's control bar under the pointer")
        self.pointer_to(x1 - 90, y1 - 9)
        wait_for(bar_shown, 20, "window 4's control bar still shown with the pointer on it")
        known = self.ids(proc.pid)
        self.move_click(x1 - 10 - 11 - 1, y1 - 12)
        found = poll(lambda: self.new_box(proc.pid, known), 10)
        if not found:
            # The bar may have gone before the click reached it on a loaded machine: shown
            # again and clicked again, unless the box turns up meanwhile. A box that was only
            # late makes the program modal, so a second click cannot ask twice.
            self.pointer_to(x1 - 100, y1 - 8)
            again = wait_for(lambda: self.new_box(proc.pid, known) or (bar_shown() and "bar"), 30,
                             "the audio notice or window 4's control bar again")
            if again == "bar":
                self.pointer_to(x1 - 90, y1 - 9)
                self.move_click(x1 - 10 - 11 - 1, y1 - 12)
                found = wait_for(lambda: self.new_box(proc.pid, known), 30, "the audio notice")
            else:
                found = again
        self.grab("audio_notice")
        self.expect_box_text(found, "can't turn on the audio", "the audio notice")
        self.ok_box(found, proc.pid, "the audio notice")
        self.menu(proc.pid, centre(w1), 10)  # Close Talkback
        wait_for(lambda: not self.grab("talk_off").box_of(TALK_BADGE, TREE_ROW0_ICON), 30,
                 "D1 C1's row in the tree without its talk mark")
        self.check("with talk on in window 1, talk and sound on window 4 show their notices")

    def run_group_drop_and_save(self, proc):
        w1 = cells(9)[0]
        self.menu(proc.pid, centre(w1), 2)  # Stop All Play
        def all_stopped():
            img = self.grab("all_stopped")
            return all(img.share_near(c, inner(r)) < 0.05 for r in cells(9) for c in (D1_COLOUR, D2_COLOUR))
        wait_for(all_stopped, 30, "every window of the 9-split without its picture after Stop All Play")
        before = len(self.realplays())
        self.drag_and_drop((TREE_X - 40, TREE_GROUP[1]), centre(w1), proc.pid)
        wait_for(lambda: len(self.realplays()) - before >= 64, 60, "64 opens")

        def opened_64(when):
            opened = self.realplays()[before:]
            if len(opened) != 64 or any("stream=sub" not in l for l in opened):
                fail("the group drop opened %d streams, %d of them sub (%s)"
                     % (len(opened), sum("stream=sub" in l for l in opened), when))
        def both():
            img = self.grab("group64")
            return (img.share_near(D1_COLOUR, inner(cells(64)[0], 3)) >= 0.4 and
                    img.share_near(D2_COLOUR, inner(cells(64)[63], 3)) >= 0.4)
        wait_for(both, 90, "the 8 x 8 split showing both devices")
        # Counted once the pictures show (an open more would have come by then) and again
        # after the view is saved below.
        opened_64("with the pictures shown")
        self.expect_no_loading_notice(proc, 64, "after Stop All Play and the group drop")

        self.move_click(*SAVE_VIEW_BUTTON)
        dialog = wait_for(lambda: self.window_of_size(proc.pid, 240, 120), 20, "the Add View dialog")
        g = dialog[1]
        self.click(g, 25 + 40, 75 + 11)
        db = os.path.join(self.work, "db_viewplan.db")
        wait_for(lambda: self.tool("sqlite3", db, "select count(*) from PlanViewTable") == "1", 20, "the plan-view row")
        # Read while the program may still write (a locked file reads as nothing): asked again.
        found = {}
        def stored():
            found["row"] = self.tool("sqlite3", db, "select name, wndNum, switch from PlanViewTable")
            found["binds"] = self.tool("sqlite3", db, "select count(*), min(playTime), max(playTime) from ChannelBindTable")
            return found["row"] == "View Plan_00001|64|0" and found["binds"] == "64|20|20"
        if not poll(stored, 20):
            fail("Save Viewer stored %r and %r" % (found.get("row"), found.get("binds")))
        row, binds = found["row"], found["binds"]
        opened_64("after Save Viewer")
        self.check("the group drop gives an 8x8 split and exactly 64 sub-stream opens")
        self.check("Save Viewer rows read back with sqlite3 (%s; %s)" % (row, binds))

    def loading_windows(self, n, img=None):
        """The windows of the n-split that show their notice in one screenshot: the notice is
        white text on the black of its label, centred over the window, and the samples hold no
        black; a window with black in its middle band is read by tesseract, and counts when it
        reads "Video Loading...". {window: text read}."""
        img = img or self.grab("loading_notices")
        found = {}
        for i, (x0, y0, x1, y1) in enumerate(cells(n)):
            cy = (y0 + y1) // 2
            band = (x0 + 4, cy - 14, x1 - 4, cy + 14)
            if img.share_near((0, 0, 0), band, tolerance=24) < 0.05:
                continue
            text = self.read_text(img.path, band[0], band[1], band[2] - band[0], band[3] - band[1], white_only=True)
            if "oading" in text:
                found[i + 1] = " ".join(text.split())
        return found

    @staticmethod
    def picture_windows(img, n):
        """The windows of the n-split whose stream shows in a screenshot: a device's sample
        colour fills the strip above the notice's band."""
        shown = set()
        for i, (x0, y0, x1, y1) in enumerate(cells(n)):
            strip = (x0 + 4, y0 + 4, x1 - 4, (y0 + y1) // 2 - 16)
            if img.share_near(D1_COLOUR, strip) + img.share_near(D2_COLOUR, strip) >= 0.3:
                shown.add(i + 1)
        return shown

    def expect_no_loading_notice(self, proc, n, when, rounds=3):
        """Every window of the n-split shows its picture: none may keep its loading notice over
        it. The flux watch takes a window's notice down at its first tick (one a second, each
        window's own) that sees the stream flow. A window seen with its picture in one
        screenshot may no longer show its notice in a screenshot taken `rounds` rounds of the
        watch later, counted in its ticks over every window (n a round; the program answers
        with them at its test probe), not in seconds: a busy machine slows the watch and the
        streams alike, and a window whose stream starts late is judged from its own start."""
        flowing = {}  # window: the watch's ticks read after the screenshot that first showed its picture
        seen = {}
        end = time.monotonic() + 300  # a generous wait, for a watch that has stopped ticking
        while True:
            # The ticks are read before and after each screenshot, so that a window that shows
            # its notice has kept it over at least the ticks between the two readings, however
            # long a reading of 64 windows takes on a loaded machine.
            before = self.program_figures()["flux_ticks"]
            img = self.grab("loading_notices")
            after = self.program_figures()["flux_ticks"]
            for w in self.picture_windows(img, n):
                flowing.setdefault(w, after)
            seen = self.loading_windows(n, img)
            print("flux-watch ticks %d to %d: %d windows show their pictures, %d their loading notice"
                  % (before, after, len(flowing), len(seen)), flush=True)
            if not seen:
                break
            late = {w: before - flowing[w] for w in seen if w in flowing and before - flowing[w] > n * rounds}
            if late or time.monotonic() > end:
                fail("windows %s still show their loading notice over their pictures %s, %s flux-watch ticks "
                     "after their pictures showed (at most %d rounds of %d windows; read: %s)"
                     % (sorted(late or seen), when, sorted(set(late.values())) or "never", rounds, n, seen))
            time.sleep(0.5)
        self.check("no window of the %d-split keeps its loading notice %s" % (n, when))

    def run_restart_and_resume(self, proc):
        # The workspace job stores the open page and its windows every 5 seconds.
        base = os.path.join(self.work, "basedata.db")
        wait_for(lambda: self.tool("sqlite3", base, "select count(*) from realplayinfo where realplayWidget = 3 and deviceId > 0")
                 == "64", 30, "the stored windows")
        self.end(proc)
        # A plan view stored directly in its tables while the program is down: window 1
        # tours D1's channels 2 and 3, three seconds each.
        db = os.path.join(self.work, "db_viewplan.db")
        self.tool("sqlite3", db, "insert into PlanViewTable (planviewId, name, wndNum, switch, demo, cuspid, tvSN) "
                  "values (2, 'Tour', 4, 0, '', 0, 0)")
        for channel in (2, 3):
            self.tool("sqlite3", db, "insert into ChannelBindTable (wndIndex, deviceId, groupid, waynum, planViewId, "
                      "frameType, playTime, tvSN, screenId) values (1, 1, 1, %d, 2, 0, 3, 0, 0)" % channel)
        if self.tool("sqlite3", db, "select count(*) from ChannelBindTable where planViewId = 2") != "2":
            fail("the plan view to tour could not be stored")
        before = len(self.realplays())
        second = self.start("second")
        self.login_with_kept_password(second, "the login after the restart")
        wait_for(lambda: self.main_window(second.pid), 90, "the main window after the restart")
        wait_for(lambda: len(self.realplays()) - before >= 64, 90, "the resumed windows")
        img = self.grab("resumed")
        if img.share_near(D1_COLOUR, inner(cells(64)[0], 3)) < 0.4:
            wait_for(lambda: self.grab("resumed_wait").share_near(D1_COLOUR, inner(cells(64)[0], 3)) >= 0.4, 30,
                     "window 1 playing after the restart")
        self.check("a restart with system/resumelastreal 1 reopens the saved windows")
        return second

    def run_tour(self, proc):
        # The plan-view list: the stored plan "Tour" is picked, and the list is read back, since a
        # click can be lost while the program is still busy resuming 64 windows.
        def second_plan_picked():
            windows = lambda: {wid for wid, _ in self.windows(proc.pid)}
            opened = windows()
            self.move_click(117, SPLIT_Y)
            if not shellrun.poll(lambda: windows() - opened, 5):
                return False
            self.press("Down")
            self.press("Return")
            shellrun.poll(lambda: not (windows() - opened), 5)
            path = self.grab("plan_list").path
            return "Tour" in self.read_text(path, 40, SPLIT_Y - 14, 150, 28)
        wait_for(second_plan_picked, 60, "the second plan view picked in the list")
        before = len(self.realplays())
        self.move_click(200, SPLIT_Y + 4)    # the tour button
        wait_for(lambda: self.log_has("Monitor 1 tours plan view 2"), 30, "the tour's start")
        def toured():
            # Only window 1 tours, so the opens of channels 2 and 3 are its own (the devices'
            # login handles are not known in advance).
            opened = self.realplays()[before:]
            order = [("channel=2 " in l and 2) or ("channel=3 " in l and 3) for l in opened]
            return order.count(2) >= 2 and order.count(3) >= 1
        # The tour first closes the 64 resumed windows. Their streams stop one after the other
        # in the data-logic library, ahead of the tour's own opens (one command queue), and a
        # loaded machine stretches that to tens of seconds: the wait goes on while streams
        # stop or open, and fails when neither happens for 40 s.
        stream_calls = lambda: (self.log_count(STREAM_STOP), len(self.realplays()))
        wait_while_moving(toured, stream_calls, 40, "window 1 switching between channels 2 and 3")
        if not self.grab("touring").box_of(TOUR_STOP_RED, TOUR_BUTTON):
            fail("the tour button does not show its red stop square while the tour runs")
        self.move_click(200, SPLIT_Y + 4)    # the tour stops
        wait_for(lambda: not self.grab("tour_stopped").box_of(TOUR_STOP_RED, TOUR_BUTTON), 20,
                 "the tour button to give up its stop square")
        stopped_at = len(self.realplays())
        # What is checked is that nothing happens, so there is no event to wait for: a span of
        # more than two of the tour's 3 s play times after its last switch (the time of its last
        # open in the call log), in which no channel may open.
        last = self.realplays()[-1]
        last_at = time.mktime(time.strptime(last[:19], "%Y-%m-%d %H:%M:%S")) + float("0" + last[19:23])
        time.sleep(max(0.0, last_at + 2 * 3 + 1 - time.time()))
        if len(self.realplays()) != stopped_at:
            fail("the tour went on after it was stopped")
        self.check("a plan view stored with sqlite3 tours (window 1 changes channel at its play time) and stops")
        # Back to the two devices' first channels for the last step.
        self.move_click(SPLIT_X[4], SPLIT_Y)
        self.move_click(centre(cells(4)[0])[0], centre(cells(4)[0])[1])
        w1 = cells(4)[0]

        def window1_framed():
            box = self.grab("window1_framed").box_of(FRAME, GRID)
            return box and all(abs(box[i] - w1[i]) <= 8 for i in range(4))
        wait_for(window1_framed, 20, "window 1 of the 4-split framed")
        self.open_tree_group()
        self.move_click(TREE_X, TREE_ROW0, double=True)
        self.wait_playing(cells(4)[0], D1_COLOUR, "d1c1_after_tour")

    def run_offline(self, proc):
        """D1 taken off line: window 1, which plays D1 C1, drops its picture for the
        placeholder and says "Stream Interrupt!" over it in white; window 4, which plays
        nothing, says nothing."""
        started = time.monotonic()
        w1, w4 = cells(4)[0], cells(4)[3]
        with open(self.fifo, "w") as f:
            f.write("offline 127.0.0.1:8101\n")
        wait_for(lambda: self.log_has("Stream interrupted in window"), 30, "the log's Stream Interrupt! in D1's windows")
        seen = {}

        def interrupted():
            img = self.grab("offline")
            seen["text"], seen["colour"] = self.notice_in(img.path, w1), img.share_near(D1_COLOUR, inner(w1))
            seen["other"] = self.notice_in(img.path, w4)
            return seen["colour"] < 0.2 and says_interrupted(seen["text"])
        if not poll(interrupted, 60):
            fail("window 1 does not show the interruption with D1 off line: read %r, %.2f of it in D1's colour"
                 % (seen.get("text"), seen.get("colour", 1.0)))
        if "nterrupt" in seen["other"]:
            fail("window 4, which plays nothing, says %r too" % seen["other"])
        self.check("D1 off line: window 1 drops its picture and reads %r after %.1f s"
                   % (" ".join(seen["text"].split()), time.monotonic() - started))

    def window1_in(self, n):
        x0, y0, x1, y1 = GRID
        if n == 1:
            return GRID
        if n == 6:
            return (x0, y0, x0 + (x1 - x0) * 2 // 3, y0 + (y1 - y0) * 2 // 3)
        if n == 8:
            return (x0, y0, x0 + (x1 - x0) * 3 // 4, y0 + (y1 - y0) * 3 // 4)
        return cells(n)[0]

    def realplays(self):
        return self.calls("RealPlay ")

    def run_splits_and_streams(self, proc):
        for n in (1, 4, 6, 8, 9, 16, 25, 36, 64):
            self.move_click(SPLIT_X[n], SPLIT_Y)
            # The players follow their windows' new sizes within a few pictures.
            def laid_out():
                img = self.grab("split%d" % n)
                w1 = img.share_near(D1_COLOUR, inner(self.window1_in(n), 4)) >= 0.5
                w4 = n not in (4, 9, 16, 25, 36, 64) or img.share_near(D2_COLOUR, inner(cells(n)[3], 2)) >= 0.5
                return w1 and w4
            if not poll(laid_out, 15):
                fail("windows 1 and 4 do not both play in the split of %d" % n)
        self.check("each split button gives its layout with windows 1 and 4 playing")

        self.move_click(SPLIT_X[9], SPLIT_Y)
        def nine():
            img = self.grab("split9_again")
            return (img.share_near(D1_COLOUR, inner(cells(9)[0], 4)) >= 0.5
                    and img.share_near(D2_COLOUR, inner(cells(9)[3], 2)) >= 0.5)
        wait_for(nine, 15, "windows 1 and 4 playing in the 9-split again")
        w1 = cells(9)[0]
        before = len(self.realplays())
        # Maximise, restore, maximise, restore: window 1 (D1, main) -> sub -> main -> sub. The
        # login handles of the two devices are not known, so the opens are told by channel:
        # the second maximise's main-stream open and the last restore's sub-stream open can
        # only be window 1's (window 4 stays in the sub stream after the first restore).
        def maximised():
            return self.grab("maximised").share_near(D1_COLOUR, inner(GRID, 40)) >= 0.6
        def restored():
            img = self.grab("restored")
            return img.share_near(D2_COLOUR, inner(cells(9)[3], 4)) >= 0.5
        for step, stream in (("maximise", None), ("restore", "sub"), ("maximise", "main"), ("restore", "sub")):
            shown = maximised if step == "maximise" else restored
            for attempt in range(3):
                target = centre(w1) if step == "maximise" else centre(GRID)
                self.move_click(target[0], target[1], double=True)
                if poll(shown, 10):
                    break
            else:
                fail("the double click did not %s window 1" % step)
            if stream:
                wait_for(lambda: any("channel=1 " in l and "stream=" + stream in l
                                     for l in self.realplays()[before:]), 20, "a %s-stream open on %s" % (stream, step))
                before = len(self.realplays())
            # No wait for the maximise guard (the second after a toggle): it only keeps a
            # release from being taken as a window swap by drag, which a double click on one
            # spot never is.
        self.check("maximise and restore in a 9-split switch the stream main <-> sub")

        # The window's menu names the stream it switches to, and the choice opens window 1's
        # channel again in that stream: sub -> main -> sub among nine windows (a new open of
        # channel 1 can only be window 1's: window 4 is not touched).
        for target, other in (("main", "sub"), ("sub", "main")):
            before = len(self.realplays())
            words = self.menu(proc.pid, centre(w1), 4, read=True)  # Switch to ... Stream
            squashed = "".join(words.split()).lower()
            if "switchto%sstream" % target not in squashed or "switchto%sstream" % other in squashed:
                fail("window 1's menu reads %r, not \"Switch to %s Stream\"" % (words, target.title()))
            wait_for(lambda target=target, before=before: any("channel=1 " in line and "stream=" + target in line
                                                              for line in self.realplays()[before:]),
                     20, "a %s-stream open of window 1 from its menu" % target)
            self.wait_playing(w1, D1_COLOUR, "switched_" + target)
        self.check("the window menu's stream entry names the other stream and opens window 1 again in it")

        self.move_click(*FULLSCREEN_BUTTON)
        full_w1 = (0, 0, 1920 // 3, 1080 // 3)
        wait_for(lambda: self.grab("fullscreen").share_near(D1_COLOUR, inner(full_w1, 8)) >= 0.5, 20,
                 "full screen to show window 1's video in the top third")
        self.playing(full_w1, D1_COLOUR, "fullscreen_video")
        self.press("Escape")
        wait_for(lambda: self.grab("fullscreen_left").share_near(D1_COLOUR, inner(cells(9)[0], 4)) >= 0.5, 20,
                 "Escape to bring the grid back")
        self.check("full screen covers the screen with the video going on; Escape returns")


LIVE_RUN_TOOLS = ("Xvfb", "xdotool", "import", "convert", "sqlite3", "ffmpeg", "tesseract")


def main_of(run_class, body, tools=LIVE_RUN_TOOLS):
    """The main of a run over this run's devices: the command line, the tools (exit code 77, or
    a failure under CI, when one is missing), then run_class's method named body run to the
    end, with the failure's evidence kept and the run's folders removed."""
    args = shellrun.arguments("program", "register", "shots")
    missing = shellrun.missing_tool(tools)
    if missing is not None:
        return missing
    run = run_class(args)
    return shellrun.run_to_end(run, getattr(run, body), run.keep_failure_evidence,
                               lambda: shutil.rmtree(run.parent, ignore_errors=True))


def main():
    args = shellrun.arguments("program", "register", "shots", flags=("explore",))
    missing = shellrun.missing_tool(("Xvfb", "xdotool", "import", "convert", "sqlite3", "ffmpeg", "ffprobe",
                                     "tesseract"))
    if missing is not None:
        return missing
    run = Checks(args)
    return shellrun.run_to_end(run, run.explore if args.explore else run.run_live, run.keep_failure_evidence,
                               lambda: shutil.rmtree(run.parent, ignore_errors=True),
                               keep=args.explore and os.environ.get("LIVEVIEW_KEEP") == "1")


if __name__ == "__main__":
    sys.exit(main())
