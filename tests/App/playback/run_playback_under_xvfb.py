#!/usr/bin/env python3
"""Scripted run of Orvane's Playback page under a private Xvfb display.

One simulated hik device with four channels (the SDK stand-in's device file): channel 1
records 08:00-09:30 and 14:00-14:05 of the day, channel 2 nothing, channels 3 and 4 the whole
day. The program runs in a time zone where the local time is late in the evening, so the
search panel's default range (today 00:00 to now) covers every recording. A new user logs
in, opens "Playback" from the tile, ticks the four channels and searches; the screenshot is
checked for the record colour against the ruler, the no-record notice, a played window, the
bar's speed and the zoom. Exit code 77 (skipped) when a tool is missing.
"""
import datetime
import importlib.util
import os
import subprocess
import sys
import time

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
LIVE = os.path.join(HERE, "..", "liveview", "run_liveview_under_xvfb.py")
spec = importlib.util.spec_from_file_location("liverun", LIVE)
liverun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(liverun)
shellrun = liverun.shellrun
fail, wait_for = shellrun.fail, shellrun.wait_for
sys.path.insert(0, os.path.join(HERE, "..", "shell"))

RECORD = (0x5F, 0xBB, 0x0D)
PLAY_LINE = (0xFF, 0x55, 0x55)
NOTICE_WHITE = (255, 255, 255)
TILE_PLAYBACK = (982, 185)
TREE_LOCAL = (1709, 149)
TREE_GROUP_BOX = (1747, 167)
SEARCH = (1800, 1046)
SEARCH_BOX = (1705, 1033, 190, 27)    # the Search button's face
SEARCH_FACE = (255, 255, 255)
WINDOWS = {1: (12, 62, 835, 450), 2: (850, 62, 1672, 450), 3: (12, 466, 835, 850), 4: (850, 466, 1672, 850)}
ROW_Y = {1: 971, 2: 1002, 3: 1033, 4: 1064}
ROW_NAMES = (0, 945, 97, 1085)        # the time line's column of row names
SELECTED_ROW = (0x1E, 0x8C, 0xE6)     # the theme's selection colour, the selected row's frame
RULER_Y = 940
TICK_Y = 952                          # the hour ticks at the ruler's bottom
# The grid's control bar in its playback layout (the device tab has no progress bar above it).
BAR_PAUSE = (70, 879)                 # play and pause share one spot
BAR_FAST = (270, 879)                 # the speed plate's accelerate button
BAR_STEP = (105, 879)
BAR_SYNC = (140, 879)
RATE_LABEL = (214, 868, 46, 22)       # x, y, width, height of the bar's speed text
DAY_LABEL = (740, 902, 190, 26)       # the time line's day above the ruler
RULER_TEXT = (100, 926, 1580, 20)     # the ruler's labels
TICKED = (68, 154, 234)               # a ticked check box of the tree


def make_long_sample(path, size, seconds=40):
    w, h = size
    graph = ("color=c=0x%02X%02X%02X:s=%dx%d:r=25:d=%d[bg];color=c=white:s=%dx%d:r=25:d=%d[box];"
             "[bg][box]overlay=x='mod(t*%d,%d)':y=%d" % (SAMPLE + (w, h, seconds, w // 16, w // 16, seconds, w // 3,
                                                                    w - w // 16, h // 3)))
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", graph,
                    "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25", "-bf", "0", "-f", "h264", path], check=True)


def runs(img, y, region_x=(0, 1700)):
    """The stretches of record colour along one line of the screen."""
    out, start = [], None
    for x in range(region_x[0], region_x[1]):
        on = img.at(x, y) == RECORD
        if on and start is None:
            start = x
        if not on and start is not None:
            out.append((start, x - 1))
            start = None
    if start is not None:
        out.append((start, region_x[1] - 1))
    return out
SAMPLE = (0x20, 0x90, 0x60)


def local_zone():
    """A fixed zone in which it is now between 22:00 and 23:00."""
    now = datetime.datetime.utcnow()
    offset = (22 - now.hour) % 24
    if offset > 12:
        offset -= 24
    # POSIX zones count west positive: "PBT-3" is three hours east of UTC.
    return "PBT%+d" % (-offset), offset


class PlaybackRun(liverun.LiveRun):
    def prepare_devices(self):
        zone, offset = local_zone()
        self.env["TZ"] = zone
        today = (datetime.datetime.utcnow() + datetime.timedelta(hours=offset)).date()
        self.day = today
        make_long_sample(os.path.join(self.devices, "d1_main.h264"), (640, 360))
        d = today.strftime("%Y-%m-%d")
        y = (today - datetime.timedelta(days=1)).strftime("%Y-%m-%d")
        with open(self.env["ORVANE_HCNETSDK_DEVICES"], "w") as f:
            f.write("[device]\naddress = 127.0.0.1\nport = 8101\nuser = admin\npassword = pw-1\n"
                    "serial = SIM-1\nanalog_channels = 4\nfirst_analog = 1\n"
                    "stream = d1_main.h264\nframe_interval_ms = 40\n")
            for ch, start, end, name in ((1, d + " 08:00:00", d + " 09:30:00", "c1a"),
                                         (1, d + " 14:00:00", d + " 14:05:00", "c1b"),
                                         (1, y + " 23:30:00", d + " 00:20:00", "c1c"),
                                         (3, d + " 00:00:00", d + " 23:59:59", "c3"),
                                         (4, d + " 00:00:00", d + " 23:59:59", "c4")):
                f.write("recording = %d, 0, %s, %s, %s, 4096\n" % (ch, start, end, name))
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "offscreen"
        out = subprocess.run([self.register, self.work, "Cameras", "1:D1:8101:4:pw-1"], env=env,
                             capture_output=True, text=True)
        if out.returncode != 0:
            fail("registering the device: " + out.stdout + out.stderr)

class Checks(PlaybackRun):
    def check(self, name):
        print("ok - " + name, flush=True)

    def x_of(self, hours):
        return self.origin + self.hour * hours

    def ticks(self, img):
        row = [img.at(x, TICK_Y) for x in range(90, 1680)]
        bg = max(set(row), key=row.count)
        return [90 + i for i, p in enumerate(row) if p != bg]

    def open_page(self, what="the Playback page"):
        """Clicks the Playback tile and waits for the page."""
        self.move_click(*TILE_PLAYBACK)
        wait_for(lambda: self.page_shown(self.grab("page")), 30, what)

    def tick_group(self):
        """Opens the tree's Local node (its group's row shows below it) and ticks the group."""
        x, y = TREE_GROUP_BOX
        self.click_and_see(TREE_LOCAL, (1690, y - 8, 1900, y + 8), "the tree's group row")
        self.move_click(x, y)
        wait_for(lambda: self.grab("ticked").share_near(TICKED, (x - 5, y - 5, x + 5, y + 5), 20) >= 0.3, 20,
                 "the group's check box ticked")

    def explore(self):
        """A run by hand (--explore): the page searched and a recording played, each step's
        screenshot kept to look at."""
        self.prepare_devices()
        self.first_login()
        wait_for(lambda: self.log_has("Login Device OK 1 "), 90, "the device's login")
        self.grab("home")
        self.open_page()
        self.tick_group()
        self.move_click(*SEARCH)
        img = wait_for(lambda: (lambda i: i if runs(i, ROW_Y[3]) else None)(self.grab("searched")), 60,
                       "the record bars")
        row3 = img.box_of(RECORD, (0, 1026, 1700, 1040))
        print("row3", row3)
        x0, x1 = row3[0], row3[2]
        w = x1 - x0 + 1
        x = int(x0 + w * 8.5 / 24)
        self.move_click(x, 971, double=True)
        wait_for(lambda: self.grab("play1").share_near(SAMPLE, WINDOWS[1]) > 0.5, 30, "window 1's pictures")
        first = self.grab("play1")
        wait_for(lambda: self.grab("play2").differs(first, WINDOWS[1]) >= 50, 20, "window 1's picture to move")
        print("explore done", flush=True)

    def read_ruler(self, img):
        """The ruler's hour ticks give where each time of day lies."""
        row = [img.at(x, TICK_Y) for x in range(90, 1680)]
        bg = max(set(row), key=row.count)
        ticks = [90 + i for i, p in enumerate(row) if p != bg]
        if len(ticks) != 23:
            fail("the ruler shows %d hour ticks: %s" % (len(ticks), ticks))
        self.hour = (ticks[-1] - ticks[0]) / 22.0
        self.origin = ticks[0] - self.hour

    def run_playback(self):
        self.prepare_devices()
        proc = self.first_login()
        wait_for(lambda: self.log_has("Login Device OK 1 "), 90, "the device's login")
        self.move_click(*TILE_PLAYBACK)
        wait_for(lambda: self.page_shown(self.grab("page")), 30, "the page")
        self.check("the Playback tile opens the page")

        # The first opening, before any close has reset the page, already has row 1 selected.
        def first_row_selected():
            box = self.grab("first_opening").box_of(SELECTED_ROW, ROW_NAMES)
            return box if box and box[1] >= ROW_Y[1] - 20 and box[3] <= ROW_Y[1] + 20 else None
        wait_for(first_row_selected, 10, "row 1 framed as selected on the page's first opening")
        self.check("the page opens with row 1 of the time line selected")
        self.tick_group()
        self.move_click(*SEARCH)

        # Each channel's records come from its own search and are drawn when it answers: the
        # rows are read once every search has answered (channel 2's with its notice).
        w2 = WINDOWS[2]
        centre = ((w2[0] + w2[2]) // 2, (w2[1] + w2[3]) // 2)
        notice = (centre[0] - 120, w2[1] + 150, centre[0] + 120, w2[1] + 230)

        def searched():
            img = self.grab("searched")
            full = runs(img, ROW_Y[3])
            four = runs(img, ROW_Y[4])
            one = runs(img, ROW_Y[1])
            answered = full and four and len(one) >= 3 and img.box_of(NOTICE_WHITE, notice)
            return (img, full, four, one) if answered else None
        img, full, four, one = wait_for(searched, 60, "the record bars")
        self.read_ruler(img)
        if len(full) != 1 or len(four) != 1 or four[0] != full[0]:
            fail("rows 3 and 4 are not green across: %s %s" % (full, four))
        self.check("rows 3 and 4 are green across the day")
        _, offset = local_zone()
        today = (datetime.datetime.utcnow() + datetime.timedelta(hours=offset)).strftime("%Y-%m-%d")
        day = self.text_at("day", DAY_LABEL)
        if day != today:
            fail("the time line's day reads %r, the program's day is %s" % (day, today))
        self.check("the time line names the searched day")
        wanted = [(0, 20 / 60.0), (8, 9.5), (14, 14 + 5 / 60.0)]
        if len(one) != 3:
            fail("row 1 has runs %s" % one)
        for (a, b), (s_, e) in zip(wanted, one):
            if abs(s_ - self.x_of(a)) > 2 or abs(e - self.x_of(b)) > 2:
                fail("row 1 run %s-%s, the ruler gives %.1f-%.1f" % (s_, e, self.x_of(a), self.x_of(b)))
        self.check("row 1's runs stand where the ruler puts 00:00-00:20, 08:00-09:30 and 14:00-14:05")
        if runs(img, ROW_Y[2]):
            fail("row 2 shows records")
        if not img.box_of(NOTICE_WHITE, notice) or img.box_of(NOTICE_WHITE, (WINDOWS[1][0] + 290, notice[1],
                                                                             WINDOWS[1][0] + 530, notice[3])):
            fail("window 2 shows no notice, or window 1 shows one")
        self.check("window 2 shows its no-record notice")

        self.move_click(int(self.x_of(8.5)), ROW_Y[1], double=True)
        w1 = WINDOWS[1]
        wait_for(lambda: self.grab("playing").share_near(SAMPLE, w1) > 0.5, 30, "window 1's pictures")
        a = self.grab("moving_a")
        b = wait_for(lambda: (lambda img: img if img.differs(a, w1) >= 50 else None)(self.grab("moving_b")), 20,
                     "window 1's picture to move")
        self.check("a double click at 08:30 plays moving video in window 1")
        line = b.box_of(PLAY_LINE, (0, ROW_Y[1] - 12, 1700, ROW_Y[1] + 12))
        if not line or abs(line[0] - self.x_of(8.5)) > 3:
            fail("the play line is at %s, 08:30 is at %.1f" % (line, self.x_of(8.5)))
        self.check("the play line stands at 08:30")
        if b.share_near(SAMPLE, WINDOWS[3]) < 0.5 or b.share_near(SAMPLE, WINDOWS[4]) < 0.5:
            fail("windows 3 and 4 do not play with window 1")
        self.check("the windows with records at 08:30 play from it, window 2 keeps its notice")

        # Zoomed in around the play line by the wheel, the line moves right as play times come.
        self.tool("xdotool", "mousemove", "--sync", str(int(self.x_of(8.5))), str(RULER_Y))
        self.tool("xdotool", "click", "--repeat", "64", "--delay", "15", "4")
        line_at = lambda name: self.grab(name).box_of(PLAY_LINE, (0, ROW_Y[1] - 12, 1700, ROW_Y[1] + 12))
        first = wait_for(lambda: line_at("zoomed_a"), 20, "the play line on the zoomed ruler")
        wait_for(lambda: (lambda second: second and second[0] > first[0])(line_at("zoomed_b")), 30,
                 "the play line to move right from %s" % (first,))
        self.check("play times flow: the play line moves right")

        self.move_click(*BAR_PAUSE)
        # Paused once two pictures in a row are alike; it must then stay still.
        last = [self.grab("paused_a")]

        def still():
            now = self.grab("paused_a")
            alike, last[0] = now.differs(last[0], w1) <= 20, now
            return alike
        wait_for(still, 20, "window 1 to stand still on pause")
        e = last[0]
        # Paused, it stays as it is in every screenshot over a span of 1.5 s (playing, the
        # window shows a new picture every 40 ms).
        span_end = time.monotonic() + 1.5
        while True:
            f = self.grab("paused_b")
            if e.differs(f, w1) > 20:
                fail("window 1 moves while paused")
            if time.monotonic() >= span_end:
                break
        self.check("pause freezes window 1")
        self.move_click(*BAR_STEP)
        stepped = wait_for(lambda: (lambda img: img if img.differs(f, w1) > 20 else None)(self.grab("stepped")), 20,
                           "the picture of a single step")
        self.check("a single step after pause shows the next picture")
        self.move_click(*BAR_PAUSE)
        # Played again, the window moves on from the stepped picture.
        wait_for(lambda: self.grab("resumed").differs(stepped, w1) > 20, 20, "window 1 to play again")
        self.move_click(*BAR_FAST)
        wait_for(lambda: self.calls("command=6"), 10, "the faster command")
        self.check("speed up reaches the device")
        wait_for(lambda: "2x" in self.text_at("rate", RATE_LABEL), 20, 'the "2x" rate label')
        self.check('the bar names the speed "2x"')
        # Back to the whole day, then twenty notches in over the ruler: half-hour labels.
        self.tool("xdotool", "mousemove", "--sync", "800", str(RULER_Y))
        self.tool("xdotool", "click", "--repeat", "100", "--delay", "10", "5")
        self.tool("xdotool", "click", "--repeat", "20", "--delay", "15", "4")
        ruler = wait_for(lambda: self.text_at("zoom20", RULER_TEXT), 20, "the ruler's labels")
        print("ruler reads: %s" % ruler, flush=True)
        if ":30:00" not in ruler:
            fail("twenty zoom-ins show no hh:30:00 label: %r" % ruler)
        self.check("twenty zoom-ins label the ruler every half hour")

        # A drag over the ruler moves its ticks and row 1's bar by the same offset.
        before = self.grab("before_drag")
        ticks0, run0 = self.ticks(before), runs(before, ROW_Y[1])
        self.tool("xdotool", "mousemove", "--sync", "600", str(RULER_Y), "mousedown", "1")
        for x in range(610, 810, 10):
            self.tool("xdotool", "mousemove", "--sync", str(x), str(RULER_Y))
        self.tool("xdotool", "mouseup", "1")

        def dragged():
            img = self.grab("after_drag")
            run1 = runs(img, ROW_Y[1])
            return (img, run1) if run1 and run0 and run1[0][1] != run0[0][1] else None
        after, run1 = wait_for(dragged, 20, "the bars to move with the drag")
        shift = run1[0][1] - run0[0][1]
        ticks1 = self.ticks(after)
        kept = [t for t in ticks0 if 100 < t + shift < 1660]
        moved = [t for t in kept if any(abs(t + shift - u) <= 1 for u in ticks1)]
        if shift <= 0 or not kept or len(moved) < 0.9 * len(kept):
            fail("the bar moved by %d px, the ticks %s became %s" % (shift, ticks0, ticks1))
        self.check("a drag moves the ruler's ticks and the bars by the same %d px" % shift)
        # Window 3 selected and playing, Sync: the other windows with records restart at its
        # time, window 2 keeps its notice.
        w3 = WINDOWS[3]
        self.move_click((w3[0] + w3[2]) // 2, (w3[1] + w3[3]) // 2)
        starts = {c: len(self.calls("PlayBack login=0 channel=%d" % c)) for c in (1, 2, 4)}
        self.move_click(*BAR_SYNC)
        wait_for(lambda: len(self.calls("PlayBack login=0 channel=4")) > starts[4]
                 and len(self.calls("PlayBack login=0 channel=1")) > starts[1], 20, "the synchronised restarts")
        synced = wait_for(lambda: (lambda img: img if img.share_near(SAMPLE, WINDOWS[3]) > 0.5
                                   and img.share_near(SAMPLE, WINDOWS[4]) > 0.5 else None)(self.grab("synced")),
                          30, "windows 3 and 4 playing after Sync")
        if len(self.calls("PlayBack login=0 channel=2")) != starts[2]:
            fail("Sync started a playback for channel 2, which has no record")
        w2 = WINDOWS[2]
        centre = (w2[0] + w2[2]) // 2
        if not synced.box_of(NOTICE_WHITE, (centre - 120, w2[1] + 150, centre + 120, w2[1] + 230)):
            fail("window 2 lost its no-record notice")
        self.check("Sync restarts windows 1 and 4 at window 3's time, window 2 keeps its notice")
        self.expect_no_missing_pictures("the playback pages")
        self.check("no missing-picture warning")

        # The page in Chinese after a restart: the Search button's label is drawn in CJK glyphs.
        english = self.grab("english_page").path
        self.end(proc)
        self.set_config("system", "syslang", 1)
        self.language = "zh"
        proc = self.start("playback_zh_CN")
        self.login_with_kept_password(proc, "the login dialog in Chinese")
        wait_for(lambda: self.main_window(proc.pid), 90, "the Chinese main window")
        face = (SEARCH_BOX[0], SEARCH_BOX[1], SEARCH_BOX[0] + SEARCH_BOX[2], SEARCH_BOX[1] + SEARCH_BOX[3])

        def chinese_page():
            img = self.grab("chinese_page")
            if img.box_of(SEARCH_FACE, face):
                return img.path
            self.move_click(*TILE_PLAYBACK)  # a click while the window was still settling is lost
            return None
        chinese = wait_for(chinese_page, 30, "the Chinese Playback page")
        self.expect_cjk_text(chinese, SEARCH_BOX, english, SEARCH_BOX, "\u67e5\u8be2", "the Playback page's Search button",
                             fill="black", background="white", sizes=range(10, 17))
        self.check("the page reads Chinese after switching the language")
        self.end(proc)

    def text_at(self, name, box):
        self.n_shot += 1
        path = os.path.join(self.shots, "%02d_%s.png" % (self.n_shot, name))
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        return self.read_text(path, *box).replace(" ", "")

    def page_shown(self, img):
        """The playback page before any search: its Search button's white face, the ruler's 23
        hour ticks, and no record bar yet."""
        face = (SEARCH_BOX[0], SEARCH_BOX[1], SEARCH_BOX[0] + SEARCH_BOX[2], SEARCH_BOX[1] + SEARCH_BOX[3])
        return img.box_of(SEARCH_FACE, face) and len(self.ticks(img)) == 23 and img.box_of(RECORD) is None


def main(kind=None, body="run_playback", tools=()):
    """The run of kind (Checks when None) to its end: its method body, or its explore() with
    --explore; tools are the ones it needs besides this run's. PLAYBACK_KEEP=1 keeps the run
    standing afterwards, to be looked at by hand."""
    args = shellrun.arguments("program", "register", "theme", "shots", flags=("explore",))
    missing = shellrun.missing_tool(("Xvfb", "xdotool", "import", "convert", "sqlite3", "ffmpeg", "tesseract") + tuple(tools))
    if missing is not None:
        return missing
    run = (kind or Checks)(args)
    return shellrun.run_to_end(run, run.explore if args.explore else getattr(run, body),
                               keep=os.environ.get("PLAYBACK_KEEP") == "1")


if __name__ == "__main__":
    sys.exit(main())
