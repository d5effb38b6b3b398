#!/usr/bin/env python3
"""Scripted run of the program Orvane under a private Xvfb display.

first run -> login -> main window with the home page (screenshots of each; the home page's
tile and tool pictures compared with the drawn ones, a tile's frame lit under the mouse and
its picture's hover form shown); a second start
is refused; kill -SEGV leaves one .dmp and the next start works; a logout restarts the
program as a new process; the Chinese interface (screenshot). Each screenshot's windows are
compared with what they must show; no program's log may hold a sanitizer report (leaks
included). Xvfb, xdotool, ImageMagick and the sqlite3 tool are dependencies of the project: a
missing one fails the run.
"""
import argparse
import configparser
import ctypes
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import home_tiles  # noqa: E402
import program_folder  # noqa: E402
from screenshot_regions import centred_text_match, changed, look  # noqa: E402
from free_port import free_port  # noqa: E402,F401  (the runs reach it as shell.free_port)

PASSWORD = "Xv-Pa55!word"
REFUSAL = "Another program instance is already running"
# The program's own Exit command: the title bar's close button (30 x 30, 10 pixels from the
# main window's right edge, 15 from its top) asks this question; the login dialog's close
# button (45 pixels from its right edge, 10 from its top) ends the program without one.
EXIT_BUTTON_FROM_RIGHT = (25, 30)
LOGIN_CLOSE_BUTTON = (854 - 30, 25)
EXIT_QUESTION = {"en": "Exit the program", "zh": "\u9000\u51fa\u7a0b\u5e8f"}
LANGUAGE_QUESTION = "Switching languages will restart the client"
# The home page's Overview panel: its three counts (Num, Online, Offline) above their labels,
# as x, y, width, height in the main window.
OVERVIEW_COUNTS = [(x, 108, 40, 26) for x in (1686, 1770, 1854)]
# What a sanitizer prints when it finds a fault or, at the program's exit, a leak.
SANITIZER_MARKERS = ("ERROR: LeakSanitizer", "ERROR: AddressSanitizer", "runtime error:",
                     "ERROR: UndefinedBehaviorSanitizer", "WARNING: ThreadSanitizer")
# What Qt prints for a picture the program could not load.
MISSING_PICTURE_WARNINGS = ("null pixmap", "Cannot open file ':/", "QPixmap::scaled")


# shot(): how often the screen is grabbed until two grabs agree, and for how long at most.
SETTLE_INTERVAL = 0.2
SETTLE_BOUND = 5.0
SCREEN = (1920, 1080)  # the private display's size


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def poll(predicate, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    return None


def wait_for(predicate, timeout, what):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    fail("timed out waiting for " + what)


class Display:
    """A private Xvfb on a display number the server picks itself (-displayfd: the first one
    free, taken under the server's own lock and written back to us), so two runs that start
    together never pick the same one, as a number chosen here and checked before the start
    could. -noreset: the server must not regenerate when its last client goes (a crashed
    instance), or the next start would find it refusing connections."""

    def __init__(self):
        self.proc = None
        for _ in range(3):
            read_end, write_end = os.pipe()
            proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
                                     "-nolisten", "tcp", "-noreset"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
            os.close(write_end)
            number = b""
            with os.fdopen(read_end, "rb") as answer:
                number = answer.readline().strip()
            if number.isdigit() and proc.poll() is None:
                self.proc = proc
                self.name = ":" + number.decode()
                return
            if proc.poll() is None:
                proc.kill()
            proc.wait()
        fail("Xvfb did not start")

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()


class Run:
    def __init__(self, args):
        self.shots = args.shots
        self.root = tempfile.mkdtemp(prefix="orvane-xvfb-")
        self.first_run_windows = set()  # (pid, window id) of first-run dialogs seen
        self.root_window = ""           # asked of the display at the first window search
        # A fresh program folder exactly as the build makes it; the program keeps its
        # settings and databases there, as it does for a newcomer.
        self.work = os.path.join(self.root, "work")
        self.program, self.shipped = program_folder.make(args.program, self.work)
        runtime = os.path.join(self.root, "run")
        os.makedirs(runtime, mode=0o700)
        # The program's temporary files, among them the key files of its single-instance
        # segment, in the run's own folder: cleanup() finds there what a killed program left.
        self.tmp = os.path.join(self.root, "tmp")
        os.makedirs(self.tmp, mode=0o700)
        self.key = "orvane-xvfb-" + uuid.uuid4().hex
        self.display = Display()
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": self.display.name, "QT_QPA_PLATFORM": "xcb", "ORVANE_WORKDIR": self.work,
            "XDG_CONFIG_HOME": os.path.join(self.root, "config"), "XDG_RUNTIME_DIR": runtime,
            "ORVANE_INSTANCE_KEY": self.key, "SDL_AUDIODRIVER": "dummy", "TMPDIR": self.tmp,
        })
        # Where the program answers with figures for the run (see program_figures()).
        self.probe_path = os.path.join(self.root, "probe")
        self.env["ORVANE_TEST_PROBE"] = self.probe_path
        os.makedirs(self.shots, exist_ok=True)
        self.logs = []
        self.moving = []  # screen boxes (x, y, width, height) that play video: settle() leaves them out
        self.language = "en"  # of the program's texts, for the questions it asks
        # A program that restarts itself (logout, a language change) starts its successor
        # detached; as the subreaper of its descendants this run becomes that successor's
        # parent, so its exit status can be read too.
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER

    # --- helpers -------------------------------------------------------------------
    def program_figures(self):
        """The figures the running program answers at its test probe, read on its interface
        thread between two events: {"live_heap_bytes": n, "flux_ticks": n, ...}."""
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(60)
            s.connect(self.probe_path)
            data = b""
            while True:
                chunk = s.recv(4096)
                if not chunk:
                    break
                data += chunk
        figures = {}
        for line in data.decode().splitlines():
            name, value = line.split()
            figures[name] = int(value)
        return figures

    def start(self, tag, extra=None):
        if not self.display.alive():
            fail("the Xvfb server has gone (exit %s)" % self.display.proc.poll())
        log = open(os.path.join(self.root, tag + ".log"), "w")
        self.logs.append(log.name)
        env = dict(self.env)
        env.update(extra or {})
        proc = subprocess.Popen([self.program], env=env, stdout=log, stderr=subprocess.STDOUT)
        proc.log = log.name
        return proc

    def tool(self, *args):
        result = subprocess.run(list(args), env=self.env, capture_output=True, text=True)
        return result.stdout.strip() if result.returncode == 0 else ""

    def windows(self, pid):
        # xdotool's search by process also lists the root window, which would pass for any
        # large window of the program.
        if not self.root_window:
            self.root_window = self.tool("xdotool", "search", "--maxdepth", "0", "--name", "")
        # One xdotool for the search and every window's geometry: with 64 video windows the
        # program has a few hundred native windows, and a process started for each took longer
        # than a whole wait on a loaded machine. A window that went between the search and its
        # geometry only makes xdotool's status non-zero; the others are still printed.
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "",
                                 "getwindowgeometry", "--shell", "%@"], env=self.env, capture_output=True, text=True)
        found = []
        wid, geometry = None, {}
        for line in result.stdout.splitlines() + ["WINDOW="]:
            key, _, value = line.partition("=")
            if key == "WINDOW":
                if wid and wid != self.root_window and geometry.get("WIDTH", 0) > 100:
                    found.append((wid, geometry))
                wid, geometry = value, {}
            if key:
                geometry[key] = int(value) if value.lstrip("-").isdigit() else value
        return found

    def window_ids(self, pid):
        """The ids of every visible window of the process, of any size (pop-up lists and
        menus included)."""
        return set(self.tool("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "").split())

    def window_of_size(self, pid, width, height=None):
        for wid, g in self.windows(pid):
            if g["WIDTH"] == width and (height is None or g["HEIGHT"] == height):
                return wid, g
        return None

    def top_level(self, wid):
        """The window is a top-level one (its parent is the root window), not a native child
        window inside another, such as a video window of the grid."""
        tree = self.tool("xwininfo", "-id", wid, "-tree")
        return any(line.strip().startswith("Parent window id:") and "(the root window)" in line
                   for line in tree.splitlines())

    def box(self, pid):
        # A message box of the process: a visible top-level window smaller than the dialogs
        # (the smallest, the recording player, is 640 x 480), and no smaller than a message box
        # ever is (270 x 140; pop-ups and menus can be smaller).
        for wid, g in self.windows(pid):
            if 270 <= g["WIDTH"] < 700 and 140 <= g["HEIGHT"] < 400 and self.top_level(wid):
                return wid, g
        return None

    def answer_box(self, pid, what, expected, key="Return", timeout=30):
        """Waits for a message box of the process, reads what it says and answers it with a key
        (Return presses the first button, Yes or OK, which has the focus). A box that does not
        say `expected` fails the run with its text: an error the program reports is never
        answered as if it were the question looked for. (None: the caller has read it.)"""
        found = wait_for(lambda: self.box(pid), timeout, what)
        if expected is not None:
            self.expect_box_text(found, expected, what)
        self.tool("xdotool", "windowactivate", "--sync", found[0])
        self.tool("xdotool", "key", key)
        wait_for(lambda: found[0] not in [w for w, _ in self.windows(pid)], 30, what + " to close")

    def dialog_text(self, found):
        """What a message box says, read by tesseract from a screenshot of it (the title strip
        and the message; the buttons are left out). Read again until it reads at all, for the
        box's first paint to land. The box is raised first: another one may cover it."""
        wid, g = found
        self.tool("xdotool", "windowraise", wid)
        text = ""
        for attempt in range(10):
            path = self.screen("dialog.png")
            text = " ".join(self.read_text(path, g["X"], g["Y"], g["WIDTH"], max(g["HEIGHT"] - 45, 30)).split())
            if text:
                break
            time.sleep(0.3)
        return text

    def box_says(self, found, expected):
        """Whether a box says `expected`: English words read by tesseract (case and spacing
        aside), Chinese ones matched as glyphs rendered in the CJK font (tesseract here reads
        English only)."""
        if all(ord(c) < 128 for c in expected):
            squeeze = lambda t: re.sub(r"[^a-z0-9]", "", t.lower())
            return squeeze(expected) in squeeze(self.dialog_text(found))
        wid, g = found
        self.tool("xdotool", "windowraise", wid)
        path = self.screen("dialog.png")
        # The message stands left in the box, under its 30-pixel title, above the buttons.
        region = (g["X"], g["Y"] + 35, g["WIDTH"] * 3 // 5, max(g["HEIGHT"] - 35 - 49, 20))
        return centred_text_match(path, *region, expected, sizes=range(11, 15), background="#1b2130",
                                  slack=(g["WIDTH"] * 3 // 10, 8)) >= 0.6

    def expect_box_text(self, found, expected, what):
        # Read again until the box reads as expected: the first readings may meet it half
        # painted, or not yet painted at all on a loaded machine (a wait, not a judgement).
        if not poll(lambda: self.box_says(found, expected), 30):
            fail("%s: a box says %r, not %r" % (what, self.dialog_text(found), expected))

    def answer_notices(self, pid, expected, what):
        """Answers with Return every message box of the process now up that says one of
        `expected` (notices the program shows on its own); any other box fails the run with
        what it says."""
        for _ in range(10):
            found = self.box(pid)
            if not found:
                return
            if not poll(lambda: any(self.box_says(found, e) for e in expected), 5):
                fail("%s: an unexpected box says %r" % (what, self.dialog_text(found)))
            self.tool("xdotool", "windowactivate", "--sync", found[0])
            self.tool("xdotool", "key", "Return")
            poll(lambda: found[0] not in [w for w, _ in self.windows(pid)], 10)
        fail("%s: the notices keep coming" % what)

    def expect_no_box(self, pid, what):
        """No message box of the process is up: one that is (an error the program reports)
        fails the run with what it says."""
        found = self.box(pid)
        if found:
            fail("%s: an unexpected box says %r" % (what, self.dialog_text(found)))

    def first_run_dialog(self, pid):
        """Waits for the first-run dialog and remembers it: it has the login dialog's size and
        can still be mapped for a moment after its last click, when the login is looked for."""
        found = wait_for(lambda: self.window_of_size(pid, 854, 558), 90, "the first-run dialog")
        self.first_run_windows.add((pid, found[0]))
        return found

    def fill_first_run(self, geometry):
        """Names the administrator "admin" with the test password in the first-run dialog."""
        self.click(geometry, 350 + 122, 235 + 16)
        self.tool("xdotool", "type", "--delay", "30", "admin")
        self.click(geometry, 350 + 100, 283 + 16)
        self.tool("xdotool", "type", "--delay", "30", PASSWORD)
        self.click(geometry, 350 + 100, 331 + 16)
        self.tool("xdotool", "type", "--delay", "30", PASSWORD)
        self.click(geometry, 350 + 122, 388 + 16)

    def first_login(self, tag="first"):
        """The first start on the fresh program folder: the first-run dialog names the
        administrator, the login dialog takes the kept password, the main window shows. The
        started process."""
        proc = self.start(tag)
        found = self.first_run_dialog(proc.pid)
        self.fill_first_run(found[1])
        wait_for(lambda: self.sql("select count(*) from table_user") == "1", 60, "the administrator row")
        self.login_with_kept_password(proc, "the login dialog")
        wait_for(lambda: self.main_window(proc.pid), 90, "the main window")
        return proc

    def login_dialog(self, pid):
        for wid, g in self.windows(pid):
            if g["WIDTH"] == 854 and g["HEIGHT"] == 558 and (pid, wid) not in self.first_run_windows:
                return wid, g
        return None

    def main_window(self, pid):
        for wid, g in self.windows(pid):
            if g["WIDTH"] >= 1000:
                return wid, g
        return None

    def click(self, geometry, x, y):
        self.tool("xdotool", "mousemove", str(geometry["X"] + x), str(geometry["Y"] + y), "click", "1")

    def shot(self, name):
        """A screenshot once the screen has settled (see settle()); shot_painted and
        shot_changed wait for a picture of their own instead."""
        self.settle()
        return self.grab(name)

    def settle(self, bound=SETTLE_BOUND):
        """Waits until the last input's paint has landed: the screen reads the same in two
        grabs one interval apart, the first taken an interval after the call (the program has
        had its input by then), while no program of the run was busy in its GUI thread (one
        still working on a click has painted nothing yet, so an unchanged screen proves
        nothing then). The boxes in self.moving (windows that play video) are left out; a
        screen that never settles all the same is taken as it is after the bound. Whether it
        settled."""
        end = time.monotonic() + bound
        time.sleep(SETTLE_INTERVAL)
        last, ticks = self.screen_pixels(), self.gui_ticks()
        while time.monotonic() < end:
            time.sleep(SETTLE_INTERVAL)
            now, busy = self.screen_pixels(), self.gui_busy(ticks)
            if now == last and not busy:
                return True
            last, ticks = now, self.gui_ticks()
        print("the screen had not settled after %.0f s (%s): taken as it is"
              % (bound, "a program busy" if now == last else "still changing"), flush=True)
        return False

    def screen_pixels(self):
        """The whole screen's pixels (raw RGB, three bytes a pixel, row after row), to tell
        whether anything is still being painted; the boxes in self.moving read as black."""
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=self.env,
                             capture_output=True, check=True).stdout
        if not self.moving:
            return raw
        pixels = bytearray(raw)
        for x, y, w, h in self.moving:
            for row in range(max(y, 0), min(y + h, SCREEN[1])):
                start = (row * SCREEN[0] + max(x, 0)) * 3
                end = (row * SCREEN[0] + min(x + w, SCREEN[0])) * 3
                pixels[start:end] = bytes(end - start)
        return bytes(pixels)

    def gui_ticks(self):
        """The CPU time (clock ticks) and state of each program's main thread, the one that
        handles input and paints: {pid: (ticks, state, when read), ...}."""
        program = os.path.realpath(self.program)
        seen = {}
        for pid in self.processes_with_key():
            try:
                if os.path.realpath("/proc/%d/exe" % pid) != program:
                    continue
                with open("/proc/%d/task/%d/stat" % (pid, pid)) as f:
                    # The fields after the command's name in parentheses: state is the
                    # first, user and system time the 12th and 13th.
                    fields = f.read().rpartition(")")[2].split()
            except OSError:
                continue
            seen[pid] = (int(fields[11]) + int(fields[12]), fields[0], time.monotonic())
        return seen

    def gui_busy(self, before):
        """Whether a program's main thread is running now, or has been running for a quarter
        of the time since `before` (gui_ticks()): it is still handling input."""
        hz = os.sysconf("SC_CLK_TCK")
        for pid, (ticks, state, at) in self.gui_ticks().items():
            if state in ("R", "D"):
                return True
            if pid in before:
                used = (ticks - before[pid][0]) / hz
                if used > 0.25 * (at - before[pid][2]):
                    return True
        return False

    def screen(self, name):
        """A screenshot to read from, kept in the run's own folder (not among the shots)."""
        path = os.path.join(self.root, name)
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        return path

    def grab(self, name):
        path = os.path.join(self.shots, name)
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        if os.path.getsize(path) == 0:
            fail("empty screenshot " + name)
        print("screenshot " + path, flush=True)
        return path

    # A screenshot once the window shows text and pictures (not an empty or black area):
    # taken again until it does, for the paint of a busy program to land.
    def shot_painted(self, name, geometry, what, least_ink=0.01):
        seen = None
        end = time.monotonic() + 60
        while True:
            path = self.grab(name)
            seen = look(path, geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"])
            if seen.ink >= least_ink and max(seen.mean) >= 10:
                print("%s: %s" % (what, seen), flush=True)
                return path
            if time.monotonic() > end:
                fail("%s shows nothing in %s (%s)" % (what, name, seen))
            time.sleep(0.5)

    # A screenshot once the window differs from an earlier one in at least this share of its
    # pixels (a new page or new texts have been painted).
    def shot_changed(self, name, before, geometry, what, least=0.01):
        end = time.monotonic() + 60
        while True:
            path = self.grab(name)
            share = changed(before, path, geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"])
            if share >= least:
                print("%s: %.4f of the pixels changed" % (what, share), flush=True)
                return path
            if time.monotonic() > end:
                fail("%s: %s looks as %s did" % (what, name, os.path.basename(before)))
            time.sleep(0.5)

    # No sanitizer report in any program's log (leaks are reported at each program's exit).
    def expect_no_sanitizer_reports(self, logs=None):
        for log in logs or self.logs:
            with open(log, errors="replace") as f:
                text = f.read()
            for marker in SANITIZER_MARKERS:
                at = text.find(marker)
                if at >= 0:
                    fail("%s in %s:\n%s" % (marker, os.path.basename(log), text[at:at + 3000]))

    # No missing-picture warning in the logs, or in a log from an offset on (the part a
    # step of the run added).
    def expect_no_missing_pictures(self, what, logs=None, since=0):
        for log in logs or self.logs:
            with open(log, errors="replace") as f:
                text = f.read()[since:]
            for warning in MISSING_PICTURE_WARNINGS:
                if warning in text:
                    fail("%s printed a missing-picture warning: %s" % (what, warning))

    def expect_cjk_text(self, chinese, chinese_region, english, english_region, text, what, **match):
        """A label of the Chinese interface shows its text in CJK glyphs: a rendering of the
        text matches it (0.6 at least), and matches it clearly better (0.2) than the same label
        of the English interface, so boxes drawn for glyphs a font lacks, or English words, do
        not pass. chinese, english: screenshots; the regions are (x, y, width, height)."""
        glyphs = centred_text_match(chinese, *chinese_region, text, **match)
        baseline = centred_text_match(english, *english_region, text, **match)
        print("%s: %.3f like its Chinese text, the English one %.3f" % (what, glyphs, baseline), flush=True)
        if glyphs < 0.6 or glyphs < baseline + 0.2:
            fail("%s does not show its CJK text (%.3f, English %.3f)" % (what, glyphs, baseline))

    def read_number(self, path, box):
        """The whole number drawn in a region (x, y, width, height) of a screenshot, read by
        tesseract; None when it reads no number. The digits may have any colour: their
        brightest channel is read, dark on light."""
        x, y, w, h = box
        crop = os.path.join(self.root, "number.png")
        negate = ["-negate"] if max(look(path, x, y, w, h).mean) < 128 else []
        # Thresholded first: a lone thin "1" reads from black on white, not from its grey edges;
        # a narrow "0" of the interface's face reads from its grey edges at 4 or 6 times.
        for scaling in (["-threshold", "50%", "-resize", "400%"], ["-threshold", "60%", "-resize", "400%"],
                        ["-resize", "800%"], ["-resize", "400%"], ["-resize", "600%"]):
            subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-separate",
                            "-evaluate-sequence", "max", "-normalize"] + negate + scaling +
                           ["-bordercolor", "white", "-border", "20", crop], check=True)
            for psm in ("7", "10"):
                out = subprocess.run(["tesseract", crop, "-", "--psm", psm, "-c",
                                      "tessedit_char_whitelist=0123456789"], capture_output=True, text=True).stdout.strip()
                if out.isdigit():
                    return int(out)
        return None

    def expect_overview_counts(self, pid, total, online, what, timeout=90):
        """Waits until the home page's Overview panel counts `total` devices, `online` of them
        online and the rest offline, as read from the screen; fails with what it reads."""
        main = wait_for(lambda: self.main_window(pid), 60, "the main window")[1]
        seen = {}

        def counted():
            path = self.screen("overview.png")
            seen["counts"] = tuple(self.read_number(path, (main["X"] + x, main["Y"] + y, w, h))
                                   for x, y, w, h in OVERVIEW_COUNTS)
            return seen["counts"] == (total, online, total - online)
        if not poll(counted, timeout):
            shutil.copy(os.path.join(self.root, "overview.png"), os.path.join(self.shots, "overview_failed.png"))
            fail("%s: the home page's Overview reads Num, Online, Offline %s, expected %s"
                 % (what, seen.get("counts"), (total, online, total - online)))
        print("%s: the Overview counts %d devices, %d online" % (what, total, online), flush=True)

    def read_text(self, name, x, y, w, h, scale=3, white_only=False, threshold=None):
        """The text tesseract reads in a region of a screenshot taken by shot() (its name, or the
        path shot() returned). The program draws light text on a dark theme, so the crop is
        negated and enlarged first. white_only keeps only near-white pixels: white text drawn
        over a picture reads apart from the picture; threshold (a per cent of grey) cuts the
        crop into black and white there instead."""
        crop = os.path.join(self.root, "ocr-crop.png")
        light = ["-threshold", "85%"] if white_only else []
        if threshold:
            light = ["-threshold", "%d%%" % threshold]
        subprocess.run(["convert", os.path.join(self.shots, name), "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                        "+repage", "-colorspace", "Gray"] + light + ["-negate", "-resize", "%d%%" % (scale * 100),
                                                                       crop],
                       check=True)
        result = subprocess.run(["tesseract", crop, "-", "--psm", "6"], capture_output=True, text=True)
        return result.stdout.strip()

    def read_counters(self, name, box, names=("Total", "Alarm", "Important", "Normal", "Notice")):
        """The status bar's counters in a region (x, y, w, h) of a screenshot: {"Total": n, ...}.
        Read at the enlargements and thresholds in turn until every counter reads a number (a
        thin digit of the interface's face may read as a sign at one of them); the last
        reading when none does."""
        found = {}
        # Light text on the pills' grey-blue, cut at 65 % grey first: the pills' ground drops
        # out and the thin digits stay whole.
        for scale, threshold in ((3, 65), (2, 65), (4, 65), (3, None), (4, None), (3, 85), (2, None)):
            text = self.read_text(name, *box, scale=scale, threshold=threshold)
            found = {n: int(v) for n, v in re.findall(r"([A-Za-z]+):\s*(\d+)", text)}
            if all(n in found for n in names):
                return found
        print("the status bar reads %r" % text, flush=True)
        subprocess.run(["convert", os.path.join(self.shots, name), "-crop", "%dx%d+%d+%d" % (box[2], box[3], box[0], box[1]),
                        "+repage", os.path.join(self.shots, "status_bar_unread.png")], check=False)
        return found

    def check_home_tiles(self, main):
        """Each of the nine tiles and four tools shows its own drawn picture, at its full size;
        the first tile's frame lights up under the mouse and its picture takes its hover form.
        Returns the Toolkit pictures' rim boxes by name."""
        away = (main["X"] + main["WIDTH"] - 60, main["Y"] + 200)  # the Overview pane
        self.tool("xdotool", "mousemove", str(away[0]), str(away[1]))
        region = (main["X"], main["Y"] + 100, main["X"] + main["WIDTH"], main["Y"] + main["HEIGHT"])
        seen = {}

        def thirteen_plates():
            seen["shot"] = home_tiles.Pixels(self.grab("03a_home_tiles.png"))
            seen["boxes"] = home_tiles.plates(seen["shot"], region)
            return len(seen["boxes"]) == 13
        if not poll(thirteen_plates, 30):
            fail("the home page shows %d picture plates, not 13: %s" % (len(seen["boxes"]), seen["boxes"]))
        shot, boxes = seen["shot"], seen["boxes"]
        groups = [home_tiles.LARGE] * 4 + [home_tiles.COMPACT] * 5 + [home_tiles.TOOLS] * 4
        expected = home_tiles.LARGE + home_tiles.COMPACT + home_tiles.TOOLS
        places = {}
        for box, group, name in zip(boxes, groups, expected):
            corner = home_tiles.place(shot, box, name)
            background = shot.at(box[0] - 3, (box[1] + box[3]) // 2)
            ranking = home_tiles.best_match(shot, corner, group, background)
            print("%s at %s: %s" % (name, corner, ", ".join("%s %.1f" % (n, d) for d, n in ranking)), flush=True)
            if ranking[0][1] != name or ranking[0][0] > 8:
                fail("the picture at %s is not %s's drawn picture (%s)" % (box, name, ranking))
            places[name] = (box, corner, background)

        # Under the mouse: the first tile's frame (beside its picture) lights up; on the
        # picture, the picture shows its hover form.
        box, corner, background = places["monitor"]
        cx, cy = (box[0] + box[2]) // 2, (box[1] + box[3]) // 2
        frame_point = (cx - 80, cy)
        if home_tiles.near(shot.at(*frame_point), home_tiles.HOVER_FRAME, 3):
            fail("the first tile's frame is lit with the mouse away")
        self.tool("xdotool", "mousemove", str(cx - 100), str(cy))
        lit = lambda: home_tiles.near(home_tiles.Pixels(self.grab("03b_tile_hover.png")).at(*frame_point),
                                      home_tiles.HOVER_FRAME, 3)
        if not poll(lit, 20):
            fail("the first tile's frame does not light up under the mouse")
        self.tool("xdotool", "mousemove", str(cx), str(cy))
        hover = lambda: home_tiles.best_match(home_tiles.Pixels(self.grab("03c_picture_hover.png")), corner,
                                              ["monitor"], home_tiles.HOVER_FRAME, "_hover")[0][0] <= 8
        if not poll(hover, 20):
            fail("the first tile's picture does not take its hover form under the mouse")
        self.tool("xdotool", "mousemove", str(away[0]), str(away[1]))
        unlit = lambda: not home_tiles.near(home_tiles.Pixels(self.grab("03d_tile_left.png")).at(*frame_point),
                                            home_tiles.HOVER_FRAME, 3)
        if not poll(unlit, 20):
            fail("the first tile's frame stays lit after the mouse left")
        print("home tiles: 13 drawn pictures in place; the frame lights up under the mouse", flush=True)
        return {name: places[name][0] for name in home_tiles.TOOLS}

    def sql(self, statement):
        return self.tool("sqlite3", os.path.join(self.work, "db_log.db"), statement)

    def dumps(self):
        return sorted(f for f in os.listdir(self.work) if f.endswith(".dmp"))

    def processes_with_key(self):
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if ("ORVANE_INSTANCE_KEY=" + self.key).encode() in f.read().split(b"\0"):
                        pids.append(int(entry))
            except OSError:
                pass
        return pids

    def exit_status(self, proc, timeout):
        """The exit status of a program of the run (its Popen, or the pid of a restarted one,
        which is a child of this run as the subreaper); None while it still runs then."""
        if not isinstance(proc, int):
            try:
                return proc.wait(timeout)
            except subprocess.TimeoutExpired:
                return None
        end = time.monotonic() + timeout
        while True:
            try:
                done, status = os.waitpid(proc, os.WNOHANG)
            except ChildProcessError:
                fail("process %d is no child of the run: its exit status cannot be read" % proc)
            if done:
                return os.waitstatus_to_exitcode(status)
            if time.monotonic() > end:
                return None
            time.sleep(0.2)

    def end(self, proc, log=None):
        """Ends a program as a person does, by its own Exit command: the main window's close
        button and Yes to "Exit the program?", or, while it still asks for the login, the
        login dialog's close button. It must end with status 0 (a leak found at its exit
        makes it 23), and its log must hold no sanitizer report and no missing-picture
        warning. proc: its Popen, or the pid
        of a restarted program (its log is the one it inherited, `log`)."""
        pid = proc if isinstance(proc, int) else proc.pid
        log = log or getattr(proc, "log", None)
        if self.exit_status(proc, 0) is not None:
            fail("the program %d ended before its Exit command" % pid)
        self.expect_no_box(pid, "before the Exit command")
        for attempt in range(5):
            if attempt == 4:
                fail("the program %d asks no exit question; its windows: %s" % (pid, self.windows(pid)))
            main = wait_for(lambda: self.main_window(pid) or self.login_dialog(pid) or
                            self.window_of_size(pid, 854, 558), 60, "a window of the program to exit from")
            wid, g = main
            self.tool("xdotool", "windowactivate", "--sync", wid)
            if g["WIDTH"] >= 1000:
                self.click(g, g["WIDTH"] - EXIT_BUTTON_FROM_RIGHT[0], EXIT_BUTTON_FROM_RIGHT[1])
                if poll(lambda: self.box(pid), 10):
                    self.answer_box(pid, "the exit question", EXIT_QUESTION[self.language])
                    break
            else:
                self.click(g, *LOGIN_CLOSE_BUTTON)
                if poll(lambda: self.exit_status(proc, 0) is not None or not self.windows(pid), 10):
                    break
                if attempt == 3:
                    break
        status = self.exit_status(proc, 120)
        if status is None:
            fail("the program %d did not end on its Exit command" % pid)
        if log:
            self.expect_no_sanitizer_reports([log])
            self.expect_no_missing_pictures("the program %d" % pid, [log])
        if status != 0:
            fail("the program %d ended with status %d after its Exit command" % (pid, status))

    def kill(self, proc, sig=signal.SIGKILL):
        """Ends a program by a signal, for the runs that check what an abrupt end leaves."""
        if proc.poll() is None:
            proc.send_signal(sig)
            try:
                proc.wait(60)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
                fail("the program did not end on signal %d" % sig)

    def set_config(self, section, key, value):
        path = os.path.join(self.work, "config.ini")
        parser = configparser.RawConfigParser()
        parser.optionxform = str
        parser.read(path)
        if not parser.has_section(section):
            parser.add_section(section)
        parser.set(section, key, str(value))
        with open(path, "w") as f:
            parser.write(f, space_around_delimiters=False)

    def login_with_kept_password(self, proc, what, shot=None):
        found = wait_for(lambda: self.login_dialog(proc.pid), 90, what)
        if shot:
            self.shot_painted(shot, found[1], what)
        # A click that lands while the freshly mapped dialog does not take input yet is lost:
        # the dialog is clicked again until it goes (a second click during a check is ignored).
        for _ in range(6):
            self.click(found[1], 248 + 168, 379 + 16)
            if poll(lambda: not self.login_dialog(proc.pid), 10):
                break
        return found

    # A process that restarts the program ends; the restarted one (not our child) shows its
    # login dialog. Its pid.
    def restarted_login(self, proc, not_ended, restarted_what, login_what):
        status = self.exit_status(proc, 60)
        if status is None:
            fail(not_ended)
        if status != 0:
            fail("the program that restarted itself ended with status %d" % status)
        restarted = wait_for(lambda: [p for p in self.processes_with_key() if p != proc.pid], 60, restarted_what)
        pid = restarted[0]
        wait_for(lambda: self.window_of_size(pid, 854, 558), 90, login_what)
        return pid

    # Ends a restarted program (a child of this run as the subreaper) by its Exit command.
    def terminate_restarted(self, pid, what, log=None):
        self.end(pid, log or self.logs[-1])

    # --- the scripted run ----------------------------------------------------------
    def run(self):
        first = self.start("first")
        found = self.first_run_dialog(first.pid)
        geometry = found[1]
        self.shot_painted("01_first_run.png", geometry, "the first-run dialog")
        self.fill_first_run(geometry)
        wait_for(lambda: self.sql("select count(*) from table_user") == "1", 60, "the administrator row")
        config_path = os.path.join(self.work, "loginconfig.txt")
        wait_for(lambda: os.path.exists(config_path), 30, "loginconfig.txt")
        with open(config_path) as f:
            if not f.read().startswith("10admin"):
                fail("loginconfig.txt does not offer the new user")
        if os.stat(config_path).st_mode & 0o077:
            fail("loginconfig.txt is readable by others")

        self.login_with_kept_password(first, "the login dialog", "02_login.png")
        wait_for(lambda: self.sql("select count(*) from table_log where type=1001") == "1", 60, "the login entry")
        # The version page through the home page's "Version Info" tool (the one page of
        # this build besides home): its tab joins the title bar. The window found is kept: it
        # can be unmapped for a moment while it takes its full size.
        main = wait_for(lambda: self.main_window(first.pid), 90, "the main window")[1]
        home = self.shot_painted("03_main_home.png", main, "the main window with the home page")
        # Every picture of the start-up exists: Qt names each one that does not.
        self.expect_no_missing_pictures("start-up", [first.log])
        tools = self.check_home_tiles(main)
        copyright_box = tools["copyright"]
        self.tool("xdotool", "mousemove", str((copyright_box[0] + copyright_box[2]) // 2),
                  str((copyright_box[1] + copyright_box[3]) // 2), "click", "1")
        version = self.shot_changed("03b_version_page.png", home, main, "the version page in place of the home page")
        self.shot_painted("03b_version_page.png", main, "the main window with the version page")
        stored = self.sql("select password from table_user")
        dump = self.tool("sqlite3", os.path.join(self.work, "db_log.db"), ".dump")
        if not stored.startswith("$sb$") or PASSWORD in dump:
            fail("the user table holds a clear password")
        for name in os.listdir(self.work):
            path = os.path.join(self.work, name)
            if name not in self.shipped and os.path.isfile(path):
                with open(path, "rb") as f:
                    if PASSWORD.encode() in f.read():
                        fail("clear password in " + name)

        # A second start is refused while the first runs.
        second = self.start("second", {"ORVANE_NO_REFUSAL_BOX": "1"})
        try:
            second.wait(90)
        except subprocess.TimeoutExpired:
            second.kill()
            fail("the second instance was not refused")
        with open(self.logs[-1]) as f:
            if REFUSAL not in f.read():
                fail("the second instance printed no refusal")
        if second.returncode != 0:
            fail("the refused instance ended with %d" % second.returncode)

        # A crash leaves one dump, and the next start is not refused.
        first.send_signal(signal.SIGSEGV)
        first.wait(60)
        dumps = wait_for(lambda: self.dumps(), 10, "the crash dump")
        if len(dumps) != 1:
            fail("expected one dump, found %s" % dumps)
        if os.stat(os.path.join(self.work, dumps[0])).st_mode & 0o077:
            fail("the dump is readable by others")
        print("dump " + dumps[0], flush=True)

        # Ctrl+F8 logs out (restart through exit code 5).
        self.set_config("AcceleratorKey", "SwitchAccount", 0x04000000 + 0x01000037)
        third = self.start("third")
        self.login_with_kept_password(third, "the login dialog after the crash")
        main = wait_for(lambda: self.main_window(third.pid), 90, "the main window after the crash")[1]
        wait_for(lambda: self.sql("select count(*) from table_log where type=1001") == "2", 60, "the second login")
        self.shot_painted("04_main_after_crash.png", main, "the main window after the crash")
        self.tool("xdotool", "key", "ctrl+F8")
        question = wait_for(lambda: self.box(third.pid), 30, "the logout question")[1]
        self.shot_painted("05_logout_question.png", question, "the logout question")
        self.answer_box(third.pid, "the logout question", "Logout current user")
        new_pid = self.restarted_login(third, "the logout did not end the process", "the restarted process",
                                       "the login of the restarted process")
        english_login = self.window_of_size(new_pid, 854, 558)[1]
        english = self.shot_painted("06_login_after_logout.png", english_login, "the login dialog after the logout")
        if self.sql("select count(*) from table_log where type=1002") != "1":
            fail("no logout entry")
        self.terminate_restarted(new_pid, "the restarted process to end")

        # The Chinese interface, chosen in the login dialog: the program restarts into it
        # before any main-window initialisation.
        fourth = self.start("fourth")
        found = wait_for(lambda: self.window_of_size(fourth.pid, 854, 558), 90, "the login dialog")
        for attempt in range(3):
            # The language box opens its list, a window of its own: the keys go to it once
            # it shows (a click the dialog lost opens none, and is made again).
            before = self.window_ids(fourth.pid)
            self.click(found[1], 666 + 54, 10 + 15)
            if not poll(lambda: self.window_ids(fourth.pid) - before, 10):
                if attempt == 2:
                    fail("the login dialog's language box opens no list")
                continue
            self.tool("xdotool", "key", "Down")
            self.tool("xdotool", "key", "Return")
            if poll(lambda: self.box(fourth.pid), 10):
                break
        question = wait_for(lambda: self.box(fourth.pid), 30, "the language question")[1]
        self.shot_painted("07_language_question.png", question, "the language question")
        self.answer_box(fourth.pid, "the language question", LANGUAGE_QUESTION)
        zh_pid = self.restarted_login(fourth, "the language change did not end the process",
                                      "the process restarted in Chinese", "the Chinese login dialog")
        chinese_login = self.window_of_size(zh_pid, 854, 558)[1]
        chinese = self.shot_painted("08_login_zh_CN.png", chinese_login, "the Chinese login dialog")
        if (chinese_login["X"], chinese_login["Y"]) == (english_login["X"], english_login["Y"]):
            # The same dialog in the same place: its texts, now in Chinese, changed.
            self.shot_changed("08_login_zh_CN.png", english, chinese_login, "the login dialog's texts in Chinese", 0.002)
        # The login button shows its Chinese text in CJK glyphs (boxes for glyphs the font
        # lacks, or the English text, do not match a rendering of it).
        button = (chinese_login["X"] + 238, chinese_login["Y"] + 379, 337, 32)
        self.expect_cjk_text(chinese, button, english, button, "\u767b\u5f55", "the Chinese login button")
        parser = configparser.RawConfigParser()
        parser.optionxform = str
        parser.read(os.path.join(self.work, "config.ini"))
        if parser.get("system", "syslang", fallback="") != "1":
            fail("the language choice was not stored")
        self.terminate_restarted(zh_pid, "the Chinese instance to end")
        self.expect_no_sanitizer_reports()
        print("PASS", flush=True)

    def cleanup(self):
        for pid in self.processes_with_key():
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        poll(lambda: not self.processes_with_key(), 30)
        remove_left_ipc(self.tmp)
        self.display.stop()
        shutil.rmtree(self.root, ignore_errors=True)


def _alive(pid):
    if pid <= 0:
        return False
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except OSError:
        pass
    return True


def remove_left_ipc(folder):
    """Removes the System V segments and locks that programs killed by a run left behind.

    Qt names each by ftok() of a key file in the temporary folder (qipc_sharedmemory_*,
    qipc_systemsem_*); a program that is killed, or crashes, leaves the object standing after its
    key file's folder is gone, where a later key file of the same inode number meets it. Only
    objects no live process uses are removed: no attachment, and neither their maker nor their
    last user alive (another machine user's key may share the number)."""
    if not os.path.isdir(folder):
        return
    libc = ctypes.CDLL(None, use_errno=True)
    for name in os.listdir(folder):
        kind = "-m" if name.startswith("qipc_sharedmemory_") else "-s" if name.startswith("qipc_systemsem_") else None
        if not kind:
            continue
        key = libc.ftok(os.path.join(folder, name).encode(), ord("Q"))
        if key == -1:
            continue
        ident = libc.shmget(key, 0, 0) if kind == "-m" else libc.semget(key, 0, 0)
        if ident < 0:
            continue
        info = subprocess.run(["ipcs", kind, "-i", str(ident)], capture_output=True, text=True).stdout
        if kind == "-m":
            attached = re.search(r"nattch=(\d+)", info)
            pids = [int(p) for p in re.findall(r"[cl]pid=(\d+)", info)]
            idle = attached is not None and attached.group(1) == "0"
        else:
            # The table under the header: semnum value ncount zcount pid.
            rows = [line.split() for line in info.splitlines() if re.match(r"^\s*\d+\s+\d+\s+\d+\s+\d+\s+\d+\s*$", line)]
            pids = [int(row[4]) for row in rows]
            idle = bool(rows) and all(row[2] == "0" and row[3] == "0" for row in rows)
        if idle and not any(_alive(p) for p in pids):
            subprocess.run(["ipcrm", kind, str(ident)], capture_output=True)


# ---- the pieces every run's main() shares ----------------------------------------------
SKIP = 77


def arguments(*names, flags=()):
    """The run's command line: one required option per name ("program", "shots", ...) and
    one optional switch per flag ("explore": a run by hand that looks around instead)."""
    parser = argparse.ArgumentParser()
    for name in names:
        parser.add_argument("--" + name, required=True)
    for flag in flags:
        parser.add_argument("--" + flag, action="store_true")
    return parser.parse_args()


def missing_tool(tools, modules=(), ocr_languages=()):
    """None when every tool (a program on the PATH), Python module and tesseract language
    (its data, such as chi_sim) is installed. Otherwise, under CI, a failure (1) that names the
    missing one; elsewhere a skip (77) that says what is missing."""
    import importlib.util
    # Every run tells message boxes from the windows inside others with xwininfo.
    tools = tuple(tools) + ("xwininfo",)
    missing = [t for t in tools if not shutil.which(t)] + [m for m in modules if not importlib.util.find_spec(m)]
    if ocr_languages and shutil.which("tesseract"):
        listed = subprocess.run(["tesseract", "--list-langs"], capture_output=True, text=True).stdout.split()
        missing += ["tesseract's %s data" % lang for lang in ocr_languages if lang not in listed]
    if not missing:
        return None
    if os.environ.get("CI"):
        print("FAIL: %s is not installed" % ", ".join(missing), flush=True)
        return 1
    print("SKIP: %s is not installed" % ", ".join(missing), flush=True)
    return SKIP


def run_to_end(run, body, evidence=None, after=None, keep=False):
    """Runs body(). On a failure keeps the evidence (evidence(), which may fail itself once the
    display is gone) and prints the end of every program log; cleans up on every path (then
    after(), when given) unless keep is true: a run kept standing to be looked at by hand
    leaves its processes, display and folders as they are. Returns 0 once body() returned."""
    try:
        body()
    except SystemExit:
        if evidence:
            try:
                evidence()
            except Exception:  # noqa: BLE001 - the display may be gone
                pass
        for log in run.logs:
            print("---- " + log, flush=True)
            if os.path.exists(log):
                with open(log, errors="replace") as f:
                    print(f.read()[-6000:], flush=True)
        raise
    finally:
        if not keep:
            run.cleanup()
            if after:
                after()
    return 0


PROGRAM_RUN_TOOLS = ("Xvfb", "xdotool", "import", "convert", "sqlite3", "tesseract")


def main_of(run_class, tools=PROGRAM_RUN_TOOLS):
    """The main of a run of the program alone: the command line, the tools (exit code 77, or a
    failure under CI, when one is missing), then run_class's run to the end, with a screenshot
    of the failure."""
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    args = arguments("program", "shots")
    missing = missing_tool(tools)
    if missing is not None:
        return missing
    run = run_class(args)
    return run_to_end(run, run.run, lambda: run.grab("failure.png"))


if __name__ == "__main__":
    sys.exit(main_of(Run))
