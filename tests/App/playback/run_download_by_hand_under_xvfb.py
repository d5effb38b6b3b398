#!/usr/bin/env python3
"""Scripted run of a download as a new user makes one, under a private Xvfb display.

The device of the README's first steps: channel 1 records 08:00-09:00 of the day, served from
the device's 30-second sample. Nothing is played first: after the search the user presses the
time line's scissors (the band starts at midnight, the play position of a page that played
nothing), drags the band's end line along row 1 to 08:24 and presses the scissors again; the
page says "Cut record success" and stores the task 00:00:00-08:24. On the home page "Record
Download" opens the download window listing the task; "Start All" runs it: its row's bar is
seen part filled, the device's call log shows the stream of the task's range, the row closes
at 100 %, and the file in the download folder ends in the maker trailer and holds the
sample's frames as ffprobe reads them; window 1, whose playback the cut stopped, does not say
"Stream Interrupt!". Exit code 77 when a tool is missing.
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("dlrun", os.path.join(HERE, "run_downloads_under_xvfb.py"))
dlrun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(dlrun)
pbrun = dlrun.pbrun
shellrun = pbrun.shellrun
fail, wait_for, poll = shellrun.fail, shellrun.wait_for, shellrun.poll
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
import home_tiles  # noqa: E402

HOME_TAB = (205, 29)                 # the title bar's Home tab
ROW_BAR_Y = 151                      # the first task row's bar, from the download window's top
ROW_BAR_X = (72, 631)
ROW_FILLED = (73, 128, 255)          # a row bar's filled part
ROW_EMPTY = (93, 102, 116)           # and its empty part


class ByHandRun(dlrun.DownloadRun):
    def prepare_devices(self):
        super().prepare_devices()
        day = self.day.strftime("%Y-%m-%d")
        path = self.env["ORVANE_HCNETSDK_DEVICES"]
        with open(path) as f:
            lines = [line for line in f.read().splitlines() if not line.startswith("recording")]
        lines.append("recording = 1, 0, %s 08:00:00, %s 09:00:00, ch01_0800, 104857600" % (day, day))
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")

    def searched(self, proc):
        self.search()

        def bar():
            img = self.grab("searched")
            return img if len(pbrun.runs(img, pbrun.ROW_Y[1])) == 1 else None
        img = wait_for(bar, 60, "row 1's record bar")
        self.read_ruler(img)
        (start, end), = pbrun.runs(img, pbrun.ROW_Y[1])
        if abs(start - self.x_of(8)) > 2 or abs(end - self.x_of(9)) > 2:
            fail("row 1's bar runs %d-%d, the ruler puts 08:00-09:00 at %.1f-%.1f" % (start, end, self.x_of(8),
                                                                                     self.x_of(9)))

    def record_download_tile(self, proc):
        """Home, then the Toolkit's first picture, "Record Download": the download window."""
        self.clear_boxes(proc.pid)
        self.move_click(*HOME_TAB)
        self.tool("xdotool", "mousemove", "--sync", "1860", "300")
        seen = {}

        def plates():
            seen["boxes"] = home_tiles.plates(home_tiles.Pixels(self.grab("home").path), (0, 100, 1920, 1080))
            return len(seen["boxes"]) == 13
        wait_for(plates, 30, "the home page's thirteen picture plates")
        box = seen["boxes"][9]  # the large tiles, the compact ones, then the Toolkit's from the top
        self.move_click((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
        return wait_for(lambda: self.window_of_size(proc.pid, 820, 540), 30, "the download window")

    def row_filled(self, img, g):
        """The share of the first task row's bar that is filled, or None when no bar is there."""
        y = g["Y"] + ROW_BAR_Y
        cells = [img.at(g["X"] + x, y) for x in range(ROW_BAR_X[0], ROW_BAR_X[1])]
        near = lambda p, c: all(abs(p[k] - c[k]) <= 12 for k in range(3))
        filled = sum(1 for p in cells if near(p, ROW_FILLED))
        empty = sum(1 for p in cells if near(p, ROW_EMPTY))
        if filled + empty < 0.9 * len(cells):
            return None
        return filled / float(len(cells))

    def run_by_hand(self):
        self.prepare_devices()
        proc = self.first_login()
        self.searched(proc)
        self.check("the search draws row 1's recording 08:00-09:00")

        start_line = self.press_scissors(proc)
        if abs(start_line[0] - self.x_of(0)) > 3:
            fail("with nothing played the band starts at x %d, midnight is at %.1f" % (start_line[0], self.x_of(0)))
        self.check("the scissors put the band's start line at midnight")
        x0, x1 = int(self.x_of(8.1)), int(self.x_of(8.4))
        self.drag_end_line(x0, x1)
        # Every box is read before it is answered, the cut's success notice is required, and
        # the one task stored.
        self.confirm_cut(proc, 0)
        if self.stored_tasks() != 1:
            fail("the cut stored %d tasks, not one" % self.stored_tasks())
        row = self.base("select startTime || '|' || endTime from downloadtask")
        start, stop = row.split("|")
        day = self.day.strftime("%Y-%m-%d")
        if start != day + " 00:00:00" or not stop.startswith(day + " 08:2"):
            fail("the stored task runs %s-%s, not midnight to 08:24 of %s" % (start, stop, day))
        name = self.task_name(row)
        self.check("scissors, a drag to 08:24 and the scissors again store the task %s" % name)

        wid, g = self.record_download_tile(proc)
        self.painted_window(g, "download_window")
        if self.row_filled(self.grab("listed"), g) is None:
            fail("the download window lists no task row")
        self.check('"Record Download" on the home page opens the download window with the task')

        asked = "PlayBack login=0 channel=1 from=%s to=%s" % (start, stop)
        played = len(self.calls(asked))
        self.click(g, 572, 100)
        seen = {}

        def part_filled():
            share = self.row_filled(self.grab("downloading"), g)
            seen["last"] = share
            return share is not None and 0.02 < share < 0.9
        wait_for(part_filled, 60, "the task row's bar part filled")
        if len(self.calls(asked)) <= played:
            fail("the device's call log shows no stream of the task's range: %r" % asked)
        self.check("Start All runs the task: its row's bar fills part way, the device streams the task's range")
        wait_for(lambda: self.sql("select pos from table_download where name = '%s'" % name) == "100", 180,
                 "the download's history row at 100")
        path = self.check_file(name, "the download")
        wait_for(lambda: self.base("select count(*) from downloadtask") == "0", 10, "the stored task's removal")
        self.check("the task finishes: %s ends in the maker trailer and ffprobe reads the sample's %s frames"
                   % (os.path.basename(path), self.sample_frames))
        probe = dlrun.frames_of(path)
        if probe != self.sample_frames:
            fail("ffprobe reads %s from the file itself, the sample is %s" % (probe, self.sample_frames))
        self.check("ffprobe reads the downloaded file itself as the recording's stream")
        self.clear_boxes(proc.pid)
        self.click(g, 790, 24)
        wait_for(lambda: not self.window_of_size(proc.pid, 820, 540), 10, "the download window to close")
        # The cut stopped window 1's playback on purpose, long enough ago for the window's
        # stream watch to have spoken: back on the page, it must not call the stop an
        # interrupted stream.
        self.move_click(*pbrun.TILE_PLAYBACK)
        wait_for(lambda: pbrun.runs(self.grab("page_again"), pbrun.ROW_Y[1]), 30, "the Playback page again")
        w1 = pbrun.WINDOWS[1]
        cx, cy = (w1[0] + w1[2]) // 2, (w1[1] + w1[3]) // 2
        # The window's notice, white over its placeholder picture in the window's middle.
        said = self.read_text(self.grab("after_cut").path, cx - 120, cy - 20, 240, 40, white_only=True)
        if "interrupt" in said.lower():
            fail("window 1 says %r after the cut stopped its playback" % said)
        self.check("window 1 does not call the cut's stop an interrupted stream")
        self.end(proc)
        self.expect_no_sanitizer_reports()


if __name__ == "__main__":
    sys.exit(pbrun.main(ByHandRun, "run_by_hand", ("ffprobe",)))
