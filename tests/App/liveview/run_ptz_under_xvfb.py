#!/usr/bin/env python3
"""Scripted run of the Monitor page's PTZ panel under a private Xvfb display.

The live-view run's fixture (two simulated hik devices, the program started, the
administrator created) plays D1 C1 in window 1 of Monitor 1; then the "PTZ" tab is
opened and checked on a screenshot (pad, lens rows, speed scale, "Preset Point" open above
four folded boxes), the pad's up is held, zoom in pressed, presets stored with "Setting"
(a Latin and a Chinese name) and "Position to" used; a locus is recorded; cruise paths are
made in the Point Patrol box's editor for D1 C1 (two points) and D1 C2 (one point) and both
channels cruise, until D1 C2's video is closed. Checks read the SDK stand-in's call log and
the databases (sqlite3), waiting on the call log, never on the clock. Exit code 77 (skipped)
when a tool is missing.
"""
import importlib.util
import os
import re
import shutil
import subprocess
import sys

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("liverun", os.path.join(HERE, "run_liveview_under_xvfb.py"))
liverun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(liverun)
fail, wait_for = liverun.fail, liverun.wait_for
shellrun_poll = liverun.shellrun.poll

# Screen places of the Monitor page's tool column at 1920 x 1080.
TAB_PTZ = (1814, 70)
TAB_VIDEO = (1711, 70)
TRACK_HEADER = (1847, 544)  # the fold arrow of "Track Locus"
TRACK_RECORD = (1676, 570)
TRACK_ROW_RUN = (1813, 601)
PANEL_HEADER = (60, 75, 100)     # the theme's label colour: box headers and contents
PAD_RING = (0x3a, 0x4a, 0x62)
PAD_REGION = (1690, 90, 1840, 240)
PAD_UP = (1758, 120)
LENS_ROWS_Y = (262, 291, 320)             # aperture, focus and zoom rows
LIGHT, WHITE = (0xc8, 0xd3, 0xe0), (255, 255, 255)
SCALE_HANDLE = (0x44, 0x9a, 0xea)
SCALE_AT_5 = (1795, 337, 1813, 351)       # the handle's place at speed 5
SCALE_BELOW_5 = (1720, 337, 1790, 351)
ZOOM_IN = (1841, 320)
PRESET_NAME = (1740, 422)
SETTING = (1808, 451)
POSITION_TO = (1715, 451)
# The grid's custom split button, right of the nine split buttons; places inside the editor.
CUSTOM_SPLIT = (liverun.SPLIT_X[64] + 27, liverun.SPLIT_Y)
EDITOR_SIZE = (580, 420)
EDITOR_ROW9 = (75, 87 + 1 + 4 * 30 + 15)      # the 9-window template in the list
EDITOR_DRAW = (131, 87, 405, 276)             # the editing grid
EDITOR_JOIN = (432, 64)
EDITOR_APPLY = (503, 381)
EDITOR_CLOSE = (552, 20)
YELLOW = (255, 255, 0)
GRID_LINE = (164, 199, 70)                  # the editing grid's cell lines
BOX_ARROW_X = 1847                          # the fold arrows of the PTZ tab's boxes
ADD_DIALOG_SIZE = (280, 200)                # the cruise editor's add dialog
# Under the Point Patrol box's header: the start button and the path table's add button (x,
# and y below the header), the table's row pitch; inside the add dialog: the preset box, the
# time box and save.
CRUISE_START = (1770, 14)
CRUISE_ADD = (1677, 64)
CRUISE_ROW = 22
ADD_PRESET_BOX = (203, 15)
ADD_TIME_BOX = (203, 41)
ADD_SAVE = (165, 183)
# The on-video close button, from a window's top right corner.
CLOSE_FROM_RIGHT, CLOSE_FROM_TOP = 14, 13
PRESET_CALL = re.compile(r"NET_DVR_PTZPreset_Other channel=(\d+) command=(\d+) preset=(\d+)")


def bind_spare_keys(display, text):
    """Gives each non-Latin character of `text` a key code of its own on the display, for
    good. Otherwise xdotool maps a spare key code for each character only while it types
    it and then restores the map; the program can read the map after that and take the key
    for nothing. With the keys in the map from the start, xdotool types them like Latin ones.
    Uses libX11 directly (no xmodmap here)."""
    import ctypes
    import ctypes.util
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int)]
    x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        fail("could not open display %s to bind keys" % display)
    try:
        low, high = ctypes.c_int(), ctypes.c_int()
        x11.XDisplayKeycodes(dpy, ctypes.byref(low), ctypes.byref(high))
        count = high.value - low.value + 1
        per = ctypes.c_int()
        syms = x11.XGetKeyboardMapping(dpy, low.value, count, ctypes.byref(per))
        free = [low.value + k for k in range(count)
                if all(syms[k * per.value + j] == 0 for j in range(per.value))]
        x11.XFree(syms)
        wanted = [ch for ch in dict.fromkeys(text) if ord(ch) > 0x7f]
        if len(free) < len(wanted):
            fail("the display has %d spare key codes for %d characters" % (len(free), len(wanted)))
        for code, ch in zip(free, wanted):
            # Unicode characters have key syms 0x01000000 + their code point.
            sym = (ctypes.c_ulong * 2)(0x01000000 + ord(ch), 0x01000000 + ord(ch))
            x11.XChangeKeyboardMapping(dpy, code, 2, sym, 1)
        x11.XSync(dpy, 0)
    finally:
        x11.XCloseDisplay(dpy)


class PtzRun(liverun.Checks):
    def sqlite(self, db, statement):
        return subprocess.run(["sqlite3", os.path.join(self.work, db), statement], capture_output=True,
                              text=True).stdout.strip()

    def open_monitor_with_d1c1(self):
        self.prepare_devices()
        self.set_config("system", "initialpage", 1)
        self.set_config("system", "enablePtzLink", 1)
        proc = self.first_login()
        wait_for(lambda: self.log_has("Login Device OK 1 "), 90, "device 1's login")
        self.move_click(*liverun.TILE_REALTIME)
        wait_for(lambda: self.grab("monitor1").box_of(liverun.FRAME, liverun.GRID), 30, "the framed window 1")
        self.open_tree_group()
        self.move_click(liverun.TREE_X, liverun.TREE_ROW0, double=True)
        self.wait_playing(liverun.cells(4)[0], liverun.D1_COLOUR, "d1c1_window1")
        self.pid = proc.pid
        return proc

    def ptz_tab_shown(self, img):
        """The PTZ tab stands in the tool column: its boxes' headers and the pad's ring."""
        return len(self.box_headers(img)) >= 5 and img.share_near(PAD_RING, PAD_REGION, tolerance=20) >= 0.15

    def video_tab_shown(self, img):
        """The device tree stands in the tool column: no box header of the PTZ tab, and the
        first channel row's name in white."""
        x, y = liverun.TREE_X, liverun.TREE_ROW0
        return not self.box_headers(img) and img.share_near(WHITE, (x - 30, y - 6, x + 70, y + 6), 30) > 0.02

    def show_tab(self, point, shown, what):
        """Clicks a tab of the tool column and waits until the column shows it."""
        self.move_click(*point)
        wait_for(lambda: shown(self.grab("tab")), 30, what)

    def select_window(self, rect, what):
        self.move_click(*liverun.centre(rect))
        self.wait_framed(rect, what)

    def toggle_box(self, point, what):
        """Clicks a box's fold arrow and waits until the boxes' headers stand elsewhere (the
        box opened or folded, moving those below it). The headers now."""
        before = self.box_headers(self.grab("boxes_before"))
        self.move_click(*point)
        found = {}

        def moved():
            found["tops"] = self.box_headers(self.grab("boxes"))
            return found["tops"] != before
        wait_for(moved, 30, what)
        return found["tops"]

    def ptz_calls(self, needle):
        return [line.split(" ", 2)[2].strip() for line in self.calls(needle)]

    def run_track(self):
        self.toggle_box(TRACK_HEADER, "the Track Locus box to open")
        self.grab("track_box")
        remote = "NET_DVR_RemoteControl command=3313"
        self.move_click(*TRACK_RECORD)
        wait_for(lambda: len(self.calls(remote)) >= 1, 20, "the track's record start")
        rows = self.sqlite("db_ptz.db", "select id, device, channel from LocusTable")
        if len(rows.splitlines()) != 1 or not rows.endswith("|1|1"):
            fail("LocusTable holds %r after the record start" % rows)
        locus = rows.split("|")[0]
        self.move_click(*TRACK_RECORD)  # the stop button takes the start's place
        wait_for(lambda: len(self.calls(remote)) >= 2, 20, "the track's record stop")
        self.grab("track_row")
        # Run and stop of the row: records with 36 and 44 and the locus id (channel 1 is 0
        # to the device's SDK frame).
        self.move_click(*TRACK_ROW_RUN)
        wait_for(lambda: len(self.calls(remote)) >= 3, 20, "the track's run")
        self.move_click(*TRACK_ROW_RUN)  # the stop takes the run's place
        wait_for(lambda: len(self.calls(remote)) >= 4, 20, "the track's stop")
        sent = [line.split("record=")[1].strip() for line in self.calls(remote)]
        if sent[0] != "0,0,0,0" or sent[1] != "0,0,0,0" or sent[2].split(",")[2:] != ["36", locus] \
                or sent[3].split(",")[2:] != ["44", locus]:
            fail("the track sent %s for locus %s" % (sent, locus))
        self.check("a recorded locus leaves one LocusTable row (id %s) whose id the run and stop carry: %s"
                   % (locus, sent))

    def run_ptz_link_menu(self):
        # The device panel's menu on D1 C1: "PTZ Link" is there and disabled, since a hik
        # device reports no linked channel.
        self.show_tab(TAB_VIDEO, self.video_tab_shown, "the Video tab's device tree")
        known = self.all_windows(self.pid)
        self.tool("xdotool", "mousemove", "--sync", str(liverun.TREE_X), str(liverun.TREE_ROW0), "click", "3")
        popup = self.popup_after(self.pid, known, "the channel's menu on the tree")
        # The menu is a white box from the pointer, pushed left by the screen's right edge:
        # follow its white from a point inside it to its edges. The point lies in the menu's
        # top margin, white across its whole width whatever the entries' texts are as long.
        white = (255, 255, 255)
        mx, my = 1920 - 8, liverun.TREE_ROW0 + 2  # the screen is 1920 pixels wide
        found = {}

        def painted():
            found["img"] = self.grab("tree_menu")
            return found["img"].at(mx, my) == white
        liverun.shellrun.poll(painted, 20)
        img = found["img"]
        self.press("Escape")
        self.wait_gone(self.pid, popup, "the channel's menu to close")
        if img.at(mx, my) != white:
            fail("no channel menu on the tree")
        x0, y0, y1 = mx, my, my
        while x0 > 0 and img.at(x0 - 1, my) == white:
            x0 -= 1
        while y0 > 0 and img.at(x0 + 2, y0 - 1) == white:
            y0 -= 1
        while y1 < img.h - 1 and img.at(x0 + 2, y1 + 1) == white:
            y1 += 1
        x1 = img.w - 1
        step = (y1 - y0) / 3.0

        def texts(row):
            """Dark (enabled) and grey (disabled) text pixels of a menu row, after the icon."""
            dark = grey = 0
            for yy in range(int(y0 + row * step) + 2, int(y0 + (row + 1) * step) - 2):
                for xx in range(x0 + 28, x1 - 4):
                    p = img.at(xx, yy)
                    if max(p) < 70:
                        dark += 1
                    elif 100 < min(p) and max(p) < 215 and max(p) - min(p) < 20:
                        grey += 1
            return dark, grey
        rows = [texts(r) for r in range(3)]
        if rows[0][0] < 20 or rows[1][0] < 20 or rows[2][0] > 0 or rows[2][1] < 20:
            fail("the menu's rows (dark, grey text pixels) are %s: expected two enabled entries above a "
                 "disabled \"PTZ Link\"" % rows)
        self.check("the device panel's menu has \"PTZ Link\", disabled for a hik channel")
        self.show_tab(TAB_PTZ, self.ptz_tab_shown, "the PTZ tab")

    def box_headers(self, img):
        """The PTZ tab's boxes as (top, height): runs of rows in the label colour."""
        rows = [y for y in range(360, 1000) if img.share_near(PANEL_HEADER, (1665, y, 1670, y + 1), 10) > 0.9]
        runs = []
        for y in rows:
            if runs and y - (runs[-1][0] + runs[-1][1]) <= 1:
                runs[-1][1] += 1
            else:
                runs.append([y, 1])
        return [tuple(r) for r in runs if r[1] > 10]

    def goto_presets(self):
        """(channel, preset) of every go-to-preset call (command 39) in the call log, in order."""
        out = []
        for line in self.calls("NET_DVR_PTZPreset_Other"):
            m = PRESET_CALL.search(line)
            if m and m.group(2) == "39":
                out.append((int(m.group(1)), int(m.group(3))))
        return out

    def add_cruise_point(self, proc, table_add, preset_row, seconds):
        """The add row's button opens the add dialog: preset_row-th preset of the channel, the
        dwell time typed in, saved."""
        self.move_click(*table_add)
        found = wait_for(lambda: self.window_of_size(proc.pid, *ADD_DIALOG_SIZE), 20, "the add point dialog")
        g = found[1]
        # The dialog is one flat panel in the content colour: its edge pixels are those just
        # inside it (a frame line in another colour would differ), once it has painted.
        x, y, w, h = g["X"], g["Y"], g["WIDTH"], g["HEIGHT"]
        edges = ((x, y), (x + 1, y + 1), (x + w // 2, y), (x, y + h // 2), (x + w - 1, y + h - 1),
                 (x + w - 2, y + h - 2), (x + w // 2, y + h - 1))

        def flat_panel():
            shot = self.grab("add_point_dialog")
            inner = shot.at(x + 3, y + 3)
            return max(inner) >= 10 and all(shot.at(*e) == inner for e in edges)
        wait_for(flat_panel, 30, "the add point dialog painted as one flat panel, without a frame line")
        if os.environ.get("PTZ_CRUISE_PROBE") == "1":
            fail("probe: dialog at %s" % g)
        at = lambda x, y: (g["X"] + x, g["Y"] + y)  # noqa: E731
        if preset_row > 0:
            known = self.all_windows(proc.pid)
            self.move_click(*at(*ADD_PRESET_BOX))
            popup = self.popup_after(proc.pid, known, "the preset box's list")
            for _ in range(preset_row):
                self.press("Down")
            self.press("Return")
            self.wait_gone(proc.pid, popup, "the preset box's list to close")
        self.move_click(*at(*ADD_TIME_BOX))
        self.press("ctrl+a")
        self.tool("xdotool", "type", "--delay", "60", str(seconds))
        self.grab("add_point_filled")
        self.move_click(*at(*ADD_SAVE))
        wait_for(lambda: not self.window_of_size(proc.pid, *ADD_DIALOG_SIZE), 20, "the add dialog to close")

    def run_cruise(self, proc):
        """Two points (5 s, 10 s) on D1 C1's path 1 and one on D1 C2's: each cruise sends its
        go-to-preset calls in the path's order; a second channel cruises at once beside the
        first; closing a live video stops that channel's cruise."""
        # Fold the Track Locus box again, play D1 C2 in window 2 and store a preset for it.
        self.toggle_box(TRACK_HEADER, "the Track Locus box to fold")
        w1, w2 = liverun.cells(4)[0], liverun.cells(4)[1]
        self.select_window(w2, "window 2 selected")
        self.show_tab(TAB_VIDEO, self.video_tab_shown, "the Video tab's device tree")
        self.move_click(liverun.TREE_X, liverun.TREE_ROW0 + 18, double=True)
        self.wait_playing(w2, liverun.D1_COLOUR, "d1c2_window2")
        self.select_window(w1, "window 1 selected")
        self.select_window(w2, "window 2 selected again")
        self.show_tab(TAB_PTZ, self.ptz_tab_shown, "the PTZ tab for D1 C2")
        sets = len(self.calls("command=8 "))
        self.move_click(*PRESET_NAME)
        self.press("ctrl+a")
        self.tool("xdotool", "type", "--delay", "60", "gate")
        self.move_click(*SETTING)
        wait_for(lambda: len(self.calls("command=8 ")) > sets, 20, "the preset of D1 C2")
        m = PRESET_CALL.search(self.calls("command=8 ")[-1])
        if not m or m.group(1) != "2":
            fail("the preset of D1 C2 was sent as %s" % self.calls("command=8 ")[-1].strip())
        gate = int(m.group(3))

        # Open the Point Patrol box: D1 C2's path 1 gets "gate" (5 s).
        tops = self.box_headers(self.grab("before_cruise_box"))
        self.toggle_box((BOX_ARROW_X, tops[1][0] + tops[1][1] // 2), "the Point Patrol box to open")
        self.grab("cruise_box")
        below = tops[1][0] + tops[1][1]
        start = (CRUISE_START[0], below + CRUISE_START[1])
        table_add = (CRUISE_ADD[0], below + CRUISE_ADD[1])
        self.add_cruise_point(proc, table_add, 0, 5)
        # D1 C1's path 1: "door" 5 s, then "大门" 10 s.
        self.select_window(w1, "window 1 selected for its cruise path")
        self.add_cruise_point(proc, table_add, 0, 5)
        self.add_cruise_point(proc, (table_add[0], table_add[1] + CRUISE_ROW), 1, 10)
        self.grab("cruise_path_c1")
        points = self.sqlite("db_preset.db", "select b.name, b.myTime, b.myPresetPointId, b.waynum, p.name from "
                             "PresetPointBindTable b join CruisePathTable p on b.myPath = p.pathId order by b.id")
        if points.splitlines() != ["gate|5|%d|2|1" % gate, "door|5|1|1|1", "大门|10|2|1|1"]:
            fail("the cruise points stored are %r" % points)
        self.check("the cruise editor stores path 1 of D1 C1 (door 5 s, 大门 10 s) and of D1 C2 (gate 5 s)")

        # Start D1 C1's cruise: door, then 大门, then door again.
        before = len(self.goto_presets())
        self.move_click(*start)
        c1 = lambda: [p for c, p in self.goto_presets()[before:] if c == 1]  # noqa: E731
        wait_for(lambda: len(c1()) >= 2, 30, "D1 C1's cruise to reach its second point")
        # While C1 holds its second point (10 s), D1 C2 starts cruising at once.
        self.select_window(w2, "window 2 selected for its cruise")
        self.move_click(*start)
        c2 = lambda: [p for c, p in self.goto_presets()[before:] if c == 2]  # noqa: E731
        wait_for(lambda: c2() or len(c1()) >= 3, 30, "D1 C2's cruise")
        order = self.goto_presets()[before:]
        if not c2() or len(c1()) > 2:
            fail("D1 C2's first point did not come before D1 C1's next one: %s" % order)
        wait_for(lambda: len(c1()) >= 3, 30, "D1 C1's cruise back at its first point")
        if c1()[:3] != [1, 2, 1] or c2()[0] != gate:
            fail("D1 C1 cruised %s, expected presets 1, 2, 1; D1 C2 %s, expected %d" % (c1(), c2(), gate))
        self.check("D1 C1 cruises presets 1, 2, 1 and D1 C2 starts at once beside it: %s" % self.goto_presets()[before:])

        # Closing D1 C2's live video stops its cruise; D1 C1 goes on.
        self.close_window_video(w2)
        # Counted once the window shows its video gone: a step already on its way is not the
        # cruise going on.
        closed = len(self.goto_presets())
        ones = len(c1())
        # Two more points of C1 take at least one whole dwell (5 s or more): C2 (5 s) would
        # have sent again by then.
        wait_for(lambda: len(c1()) >= ones + 2, 40, "D1 C1's cruise going on")
        after = [c for c, _ in self.goto_presets()[closed:]]
        if 2 in after:
            fail("D1 C2 still cruised after its video was closed: %s" % self.goto_presets()[closed:])
        self.check("closing D1 C2's video stops its cruise while D1 C1's goes on: %s" % self.goto_presets()[closed:])
        # Stop C1's cruise before the next steps (the fold's click is handled after the stop's).
        self.select_window(w1, "window 1 selected to stop its cruise")
        self.move_click(*start)
        self.move_click(BOX_ARROW_X, tops[1][0] + tops[1][1] // 2)
        wait_for(lambda: self.box_headers(self.grab("boxes_folded")) == tops, 30, "the Point Patrol box folded again")

    def close_window_video(self, rect):
        """The on-video close button of a window (its top right corner, shown while hovered)."""
        self.pointer_to(*liverun.centre(rect))
        # The button shows while the pointer is in the window's top right corner: that corner,
        # left of the button's own spot, is looked at before and after.
        corner = (rect[2] - 55, rect[1] + 3, rect[2] - 24, rect[1] + 24)
        before = self.grab("close_button_before")
        self.pointer_to(rect[2] - CLOSE_FROM_RIGHT, rect[1] + CLOSE_FROM_TOP)
        wait_for(lambda: self.grab("close_button").differs(before, corner) > 0, 20,
                 "the window's close and maximise buttons under the pointer")
        self.move_click(rect[2] - CLOSE_FROM_RIGHT, rect[1] + CLOSE_FROM_TOP)
        wait_for(lambda: self.grab("closed").share_near(liverun.D1_COLOUR, liverun.inner(rect, 20)) < 0.05, 20,
                 "the window's video to close")

    def check_preset_list(self):
        """The preset list holds both names, the Chinese one drawn in CJK glyphs: the arrow keys
        step the list's current entry through them, shown in its field."""
        x, y = PRESET_NAME
        field = (x - 63, y - 10, 56, 21)  # the start of the field, where its text begins
        self.move_click(*PRESET_NAME)
        for _ in range(3):
            self.press("Up")
        first = self.grab("preset_list_first").path
        latin = self.read_text(first, *field)
        self.press("Down")
        second = self.grab("preset_list_second").path
        glyphs = liverun.centred_text_match(second, *field, "大门", background="#3c4b64", sizes=range(9, 16),
                                            slack=(24, 6))
        baseline = liverun.centred_text_match(first, *field, "大门", background="#3c4b64", sizes=range(9, 16),
                                              slack=(24, 6))
        print("preset list: first %r, 大门 matches %.3f (door %.3f)" % (latin, glyphs, baseline), flush=True)
        if "door" not in latin or glyphs < 0.6 or glyphs < baseline + 0.2:
            fail("the preset list does not step through door and 大门 (read %r, CJK match %.3f against %.3f)"
                 % (latin, glyphs, baseline))
        self.check("the preset list holds door and 大门, the Chinese name in CJK glyphs")

    def run_hold_through_tour(self, proc):
        """The pad's up held while the tour closes the channel's live view: the stop reaches the
        device before the close (the device takes PTZ commands only for channels viewed live)."""
        moves = "NET_DVR_PTZControlWithSpeed_Other"
        editor = self.window_of_size(proc.pid, *EDITOR_SIZE)
        if editor:
            self.move_click(*self.at_editor(editor[1], EDITOR_CLOSE))
            wait_for(lambda: not self.window_of_size(proc.pid, *EDITOR_SIZE), 20, "the split editor to close")
        plays = len(self.calls("RealPlay "))
        self.move_click(200, liverun.SPLIT_Y + 4)  # the tour button; "Tour" is the only plan view
        wait_for(lambda: len(self.calls("RealPlay ")) > plays, 30, "the tour's first channel")
        self.show_tab(TAB_PTZ, self.ptz_tab_shown, "the PTZ tab during the tour")
        w1, w2 = liverun.cells(4)[0], liverun.cells(4)[1]
        start = None
        for _ in range(6):
            # Window 1 newly selected hands the panel the channel it plays now.
            self.move_click(*liverun.centre(w2))
            self.move_click(*liverun.centre(w1))
            before = len(self.calls(moves))
            self.tool("xdotool", "mousemove", "--sync", str(PAD_UP[0]), str(PAD_UP[1]), "mousedown", "1")
            if shellrun_poll(lambda: len(self.calls(moves)) > before, 3):
                start = self.calls(moves)[before]
                break
            self.tool("xdotool", "mouseup", "1")  # the tour had switched: the panel's channel was not live
        if not start or "stop=0" not in start:
            self.tool("xdotool", "mouseup", "1")
            fail("no held movement on the touring window: %s" % start)
        channel = re.search(r"channel=(\d+)", start).group(1)
        held = len(self.calls(moves))
        stop = "channel=%s command=21 stop=1" % channel
        # Still held: the tour's switch closes the channel's view and its stop comes first.
        wait_for(lambda: any(stop in line for line in self.calls(moves)[held:]), 20,
                 "the stop of the held movement when the tour closes channel %s" % channel)
        self.tool("xdotool", "mouseup", "1")
        self.check("the tour closing channel %s during a hold logs the stop while the pad is still held: %s"
                   % (channel, [l.split(" ", 2)[2].strip() for l in self.calls(moves)[held - 1:]]))
        self.move_click(200, liverun.SPLIT_Y + 4)  # the tour stops

    def open_editor(self, proc):
        self.move_click(*CUSTOM_SPLIT)
        found = wait_for(lambda: self.window_of_size(proc.pid, *EDITOR_SIZE), 30, "the custom split editor")
        return found[1]

    def at_editor(self, g, point):
        return g["X"] + point[0], g["Y"] + point[1]

    def thumbnail_of_row9(self, g, name):
        """The yellow outlines of the 9-window template's list icon, as a box and the image."""
        img = self.grab(name)
        x, y = self.at_editor(g, (25, 87 + 4 * 30))
        return img.box_of(YELLOW, (x, y, x + 100, y + 31)), img

    def editing_grid(self, g, img):
        """(columns, rows) of the editor's editing grid: its cell lines crossed by a line
        through the middle of its first row, and by one through the middle of its first
        column."""
        x, y, w, h = EDITOR_DRAW
        x, y = self.at_editor(g, (x, y))

        def runs(points):
            on = [all(abs(a - b) <= 30 for a, b in zip(img.at(*p), GRID_LINE)) for p in points]
            return sum(1 for i, v in enumerate(on) if v and (i == 0 or not on[i - 1]))
        probe = min(w, h) // 8
        across = runs([(xx, y + probe) for xx in range(x + 4, x + w - 4)])
        down = runs([(x + probe, yy) for yy in range(y + 4, y + h - 4)])
        return across + 1, down + 1

    def joined_thumbnail(self, box, img):
        """The joined thumbnail has no line a third of the way across its top two thirds."""
        third = box[0] + (box[2] - box[0] + 1) // 3
        column = [img.at(third, yy) for yy in range(box[1] + 2, box[1] + (box[3] - box[1]) // 2)]
        return not any(p == YELLOW for p in column)

    def run_custom_split(self, proc):
        g = self.open_editor(proc)
        self.move_click(*self.at_editor(g, EDITOR_ROW9))
        wait_for(lambda: self.editing_grid(g, self.grab("editor_row9")) == (3, 3), 20,
                 "the 9-window template's 3 x 3 cells in the editing grid")
        # Drag from the middle of cell (0, 0) to the middle of cell (1, 1) and join.
        x, y, w, h = EDITOR_DRAW
        cw, ch = w // 3, h // 3
        self.sweep(self.at_editor(g, (x + cw // 2, y + ch // 2)), self.at_editor(g, (x + cw + cw // 2, y + ch + ch // 2)))
        self.move_click(*self.at_editor(g, EDITOR_JOIN))
        found = {}

        def joined():
            found["box"], found["img"] = self.thumbnail_of_row9(g, "editor_joined")
            return found["box"] and self.joined_thumbnail(found["box"], found["img"])
        liverun.shellrun.poll(joined, 20)
        box = found["box"]
        if not box:
            fail("the 9-window template shows no thumbnail")
        if not self.joined_thumbnail(box, found["img"]):
            fail("the 9-window template's thumbnail does not show the join")
        self.move_click(*self.at_editor(g, EDITOR_APPLY))
        wait_for(lambda: not self.window_of_size(proc.pid, *EDITOR_SIZE), 20, "the editor to close")
        rows = self.sqlite("db_split.db", "select pid, row, col, count from table_wndsplit where page = 1 order by pid")
        if rows.splitlines() != ["1|1|1|1", "4|2|2|4", "6|6|6|6", "8|4|4|8", "9|3|3|6", "16|4|4|16", "25|5|5|25",
                                 "36|6|6|36", "64|8|8|64"]:
            fail("table_wndsplit of page 1 holds %r" % rows)
        joined = self.sqlite("db_split.db", "select idx, enable from table_wndsplitdetail "
                             "where page = 1 and pid = 9 and combine = 0 order by idx")
        if joined.splitlines() != ["0|1", "1|0", "3|0", "4|0"]:
            fail("the joined window's cells are %r" % joined)
        self.check("the editor's 2 x 2 join of the 9-window template is stored: nine templates, cells 0, 1, 3, 4 "
                   "as window 0")

        # Laid out: window 1 (D1 playing) over two thirds of the grid both ways, five empty ones.
        x0, y0, x1, y1 = liverun.GRID
        gw, gh = (x1 - x0) / 3, (y1 - y0) / 3
        large = (x0, y0, int(x0 + 2 * gw), int(y0 + 2 * gh))
        smalls = [(int(x0 + c * gw), int(y0 + r * gh), int(x0 + (c + 1) * gw), int(y0 + (r + 1) * gh))
                  for c, r in ((2, 0), (2, 1), (0, 2), (1, 2), (2, 2))]

        def laid_out():
            img = self.grab("custom_split")
            return (img.share_near(liverun.D1_COLOUR, liverun.inner(large, 20)) >= 0.6
                    and all(img.share_near(liverun.D1_COLOUR, liverun.inner(r, 10)) < 0.05 for r in smalls))
        wait_for(laid_out, 30, "one large window playing D1 beside five small ones")
        self.check("Apply lays out one large window (D1 playing) and five small ones")

        # The stored template survives a restart: the editor opens with its thumbnail again.
        self.end(proc)
        # A plan view stored while the program is down, for the hold through a tour below:
        # window 1 tours D1's channels 1 and 2, three seconds each.
        db = os.path.join(self.work, "db_viewplan.db")
        self.tool("sqlite3", db, "insert into PlanViewTable (planviewId, name, wndNum, switch, demo, cuspid, tvSN) "
                  "values (2, 'Tour', 4, 0, '', 0, 0)")
        for channel in (1, 2):
            self.tool("sqlite3", db, "insert into ChannelBindTable (wndIndex, deviceId, groupid, waynum, planViewId, "
                      "frameType, playTime, tvSN, screenId) values (1, 1, 1, %d, 2, 0, 3, 0, 0)" % channel)
        second = self.start("second")
        self.login_with_kept_password(second, "the login after the restart")
        wait_for(lambda: self.main_window(second.pid), 90, "the main window after the restart")
        self.move_click(*liverun.TILE_REALTIME)
        wait_for(lambda: self.grab("monitor_again").box_of(liverun.FRAME, liverun.GRID), 30, "the grid again")
        g2 = self.open_editor(second)
        again, img2 = self.thumbnail_of_row9(g2, "editor_reopened")
        if not again or (again[2] - again[0], again[3] - again[1]) != (box[2] - box[0], box[3] - box[1]):
            fail("the reopened thumbnail's outline %s differs from the saved one %s" % (again, box))
        if not self.joined_thumbnail(again, img2):
            fail("the reopened 9-window thumbnail still shows the standard grid")
        self.check("after a restart db_split.db still holds the split and the editor shows its thumbnail")
        self.press("Escape")
        return second

    def run_ptz(self):
        bind_spare_keys(self.display.name, "大门")
        proc = self.open_monitor_with_d1c1()
        # The panel learns the channel when a window is newly selected: window 2, then 1.
        self.select_window(liverun.cells(4)[1], "window 2 selected")
        self.move_click(*liverun.centre(liverun.cells(4)[0]))
        self.move_click(*TAB_PTZ)

        def headers(img):
            """The boxes as (top, height): runs of rows in the label colour, between the
            column's back colour."""
            rows = [y for y in range(360, 640) if img.share_near(PANEL_HEADER, (1665, y, 1670, y + 1), 10) > 0.9]
            runs = []
            for y in rows:
                if runs and y - (runs[-1][0] + runs[-1][1]) <= 1:
                    runs[-1][1] += 1
                else:
                    runs.append([y, 1])
            return [tuple(r) for r in runs if r[1] > 10]

        def panel_shown():
            img = self.grab("ptz_tab")
            return (img, headers(img)) if len(headers(img)) >= 5 else None
        img, tops = wait_for(panel_shown, 30, "the PTZ tab with its five boxes")
        if len(tops) != 5 or tops[0][1] < 60 or any(h > 40 for _, h in tops[1:]):
            fail("boxes (top, height) %s: expected Preset Point open above four folded boxes" % tops)
        if img.share_near((255, 255, 255), (SETTING[0] - 25, SETTING[1] - 4, SETTING[0] + 25, SETTING[1] + 4), 30) < 0.4:
            fail("the Setting button is not shown in the open box")
        if img.share_near(PAD_RING, PAD_REGION, tolerance=20) < 0.15:
            fail("the pad's ring is not shown")
        # The three lens rows: a minus, the part's icon and a plus each; the scale's handle
        # stands at 5 of 0..8.
        for y in LENS_ROWS_Y:
            parts = [img.share_near(LIGHT, (1676, y - 8, 1694, y + 8)), img.share_near(WHITE, (1751, y - 10, 1777, y + 10)),
                     img.share_near(LIGHT, (1832, y - 8, 1850, y + 8))]
            if parts[0] < 0.08 or parts[1] < 0.03 or parts[2] < 0.08:
                fail("the lens row at y %d shows (minus, icon, plus) %s" % (y, parts))
        if img.share_near(SCALE_HANDLE, SCALE_AT_5) < 0.05 or img.share_near(SCALE_HANDLE, SCALE_BELOW_5) > 0.01:
            fail("the speed scale's handle is not at 5")
        self.check("the PTZ tab shows the pad, lens rows, scale and Preset Point above four folded boxes")

        # Hold the pad's up until the device has the move's start, then let go.
        before = len(self.calls("NET_DVR_PTZControlWithSpeed_Other"))
        self.tool("xdotool", "mousemove", "--sync", str(PAD_UP[0]), str(PAD_UP[1]), "mousedown", "1")
        wait_for(lambda: len(self.calls("NET_DVR_PTZControlWithSpeed_Other")) > before, 20, "the start of the move")
        self.tool("xdotool", "mouseup", "1")
        wait_for(lambda: len(self.calls("NET_DVR_PTZControlWithSpeed_Other")) >= before + 2, 20, "the stop")
        moves = self.ptz_calls("NET_DVR_PTZControlWithSpeed_Other")[before:]
        if "command=21 stop=0 speed=5" not in moves[0] or "command=21 stop=1 speed=5" not in moves[1]:
            fail("pad up logged %s (the scale stands at 5)" % moves)
        self.check("holding the pad's up logs command 21 stop 0 then stop 1 at the scale's speed 5: %s" % moves)

        # Zoom in: command 11 started and stopped.
        before = len(self.calls("NET_DVR_PTZControlWithSpeed_Other"))
        self.move_click(*ZOOM_IN)
        wait_for(lambda: len(self.calls("NET_DVR_PTZControlWithSpeed_Other")) >= before + 2, 20, "zoom in")
        zoom = self.ptz_calls("NET_DVR_PTZControlWithSpeed_Other")[before:]
        if "command=11 stop=0" not in zoom[0] or "command=11 stop=1" not in zoom[1]:
            fail("zoom in logged %s" % zoom)
        self.check("zoom in logs command 11 paired")

        # Two presets stored with "Setting": the list, the table, the op log and command 8.
        for n, name in enumerate(("door", "大门"), start=1):
            self.move_click(*PRESET_NAME)
            self.press("ctrl+a")
            self.tool("xdotool", "type", "--delay", "60", name)
            self.move_click(*SETTING)
            wait_for(lambda: len(self.calls("NET_DVR_PTZPreset_Other")) >= n, 20, "preset %d stored" % n)
        rows = self.sqlite("db_preset.db", "select presetPointId, name, myDevice, waynum from PresetPointTable")
        if rows.splitlines() != ["1|door|1|1", "2|大门|1|1"]:
            fail("PresetPointTable holds %r" % rows)
        logs = self.sqlite("db_log.db", "select count(*) from table_log where type = 1005")
        if logs != "2":
            fail("%s op-log rows of type 1005" % logs)
        sets = self.ptz_calls("NET_DVR_PTZPreset_Other")
        if "command=8 preset=1" not in sets[0] or "command=8 preset=2" not in sets[1]:
            fail("Setting logged %s" % sets)
        self.grab("presets")
        self.check("presets door and 大门 stored, listed in the table and op log, command 8 with their numbers")
        self.check_preset_list()
        self.move_click(*POSITION_TO)
        wait_for(lambda: any("command=39" in c for c in self.ptz_calls("NET_DVR_PTZPreset_Other")), 20,
                 "Position to")
        self.check("Position to logs command 39")
        self.run_track()
        self.run_cruise(proc)
        self.run_ptz_link_menu()
        proc = self.run_custom_split(proc)
        self.run_hold_through_tour(proc)
        self.expect_no_missing_pictures("the PTZ run")
        self.end(proc)
        print("PASS", flush=True)

    def explore(self):
        try:
            self.open_monitor_with_d1c1()
        except SystemExit:
            pass
        self.show_tab(TAB_PTZ, self.ptz_tab_shown, "the PTZ tab")
        self.grab("ptz_tab")


def main():
    args = liverun.shellrun.arguments("program", "register", "shots", flags=("explore",))
    missing = liverun.shellrun.missing_tool(("Xvfb", "xdotool", "import", "convert", "sqlite3", "ffmpeg", "tesseract"))
    if missing is not None:
        return missing
    run = PtzRun(args)
    return liverun.shellrun.run_to_end(run, run.explore if args.explore else run.run_ptz, None,
                                       lambda: shutil.rmtree(run.parent, ignore_errors=True),
                                       keep=args.explore and os.environ.get("LIVEVIEW_KEEP") == "1")


if __name__ == "__main__":
    sys.exit(main())
