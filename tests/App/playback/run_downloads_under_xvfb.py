#!/usr/bin/env python3
"""Scripted run of Orvane's record downloads under a private Xvfb display.

The simulated hik device of the playback run (channel 1 records 08:00-09:30 and 14:00-14:05
of the day). A new user searches, double-clicks 08:30 on row 1, cuts a range on the time
line and confirms it; the time line's download button shows the download window, "Start All"
runs the task to 100 %, the file lands in the download folder with its trailer, ffprobe reads
it, the history shows "Downloaded"; a second task is half done when the program is killed,
and after a restart it is listed and runs to the end with the sample's frame count (a stale
part appended would add to it). The history's play opens the dialog with moving video, and
delete asks before it removes the row and the file. The local tab lists the download, plays it
in the grid, and the bar's save copies it as out/1_0_clip.dav (compared with cmp); last, the
download window reads Chinese after a language switch. The page's own notices (a played
recording that ended) are answered before each step. Exit code 77 when a tool is missing.
"""
import importlib.util
import os
import subprocess
import sys
import time

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("pbrun", os.path.join(HERE, "run_playback_under_xvfb.py"))
pbrun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(pbrun)
liverun, shellrun = pbrun.liverun, pbrun.shellrun
fail, wait_for, poll = shellrun.fail, shellrun.wait_for, shellrun.poll

SAMPLE_SECONDS = 30
TOOL_CUT = (1517, 915)     # the time line's scissors
TOOL_DOWN = (1542, 915)    # and its download button
LOCAL_TAB = (1856, 70)
LOCAL_TREE_LOCAL = (1709, 121)
LOCAL_TREE_CAMERAS = (1728, 139)
LOCAL_CAMERA_1 = (1820, 158)
LOCAL_SEARCH = (1800, 802)
LOCAL_FIRST_ROW = (400, 945)
BAR_SAVE = (1588, 879)                # the grid bar's save button on the local tab
LOCAL_SELECTED = (48, 140, 198)       # the local tree's selected row
LOCAL_NAME_CELL = (1150, 937, 380, 26)  # the local list's first row, its Name column
WHITE = (255, 255, 255)
CUT_START = (0, 255, 0)   # the cut's start line on the time line
CUT_END = (255, 0, 0)     # and its end line
# Where the cut's start and end lines stand out: over the rows below row 1.
CUT_LINES = (0, pbrun.ROW_Y[2] - 6, 1700, pbrun.ROW_Y[2] + 6)


def frames_of(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                          "stream=codec_name,nb_read_frames", "-of", "csv=p=0", path],
                         capture_output=True, text=True)
    return out.stdout.strip()


class DownloadRun(pbrun.Checks):
    def clear_boxes(self, pid):
        """Answers the notices the page shows on its own (a played recording that ended
        reports its stream interrupted; a confirmed cut reports its success) so that they do
        not take the next click; any other box fails the run with what it says."""
        self.answer_notices(pid, ("The stream has been interrupted", "Cut record success"), "the download page")

    def prepare_devices(self):
        super().prepare_devices()
        # A shorter sample: a download takes as long as the sample plays.
        pbrun.make_long_sample(os.path.join(self.devices, "d1_main.h264"), (640, 360), SAMPLE_SECONDS)
        self.sample_frames = frames_of(os.path.join(self.devices, "d1_main.h264"))

    def download_dir(self):
        return os.path.join(self.work, "download")

    def base(self, statement):
        return self.tool("sqlite3", os.path.join(self.work, "basedata.db"), statement)

    def search(self):
        """Once the device has logged in: the Playback page, the device's group ticked, Search."""
        wait_for(lambda: self.log_has("Login Device OK 1 "), 90, "the device's login")
        self.open_page()
        self.tick_group()
        self.move_click(*pbrun.SEARCH)

    def to_playing(self, proc):
        self.search()

        def searched():
            img = self.grab("searched")
            one = pbrun.runs(img, pbrun.ROW_Y[1])
            return img if len(one) >= 3 else None
        img = wait_for(searched, 60, "the record bars")
        self.read_ruler(img)

    def drag_line(self, x0, x1, y):
        self.tool("xdotool", "mousemove", "--sync", str(x0), str(y), "mousedown", "1")
        for x in range(x0, x1 + 1, 3):
            self.tool("xdotool", "mousemove", "--sync", str(x), str(y))
        self.tool("xdotool", "mousemove", "--sync", str(x1), str(y), "mouseup", "1")

    def cut(self, proc, at_hours, end_dx):
        """Double-click a time on row 1, cut from there, drag the end line, confirm."""
        self.move_click(int(self.x_of(at_hours)), pbrun.ROW_Y[1], double=True)
        wait_for(lambda: self.grab("playing").share_near(pbrun.SAMPLE, pbrun.WINDOWS[1]) > 0.5, 30,
                 "window 1's pictures")
        stored = self.stored_tasks()
        self.press_scissors(proc)
        x = int(self.x_of(at_hours))
        self.drag_end_line(x + 25, x + end_dx)
        self.confirm_cut(proc, stored)
        self.clear_boxes(proc.pid)

    def stored_tasks(self):
        return int(self.base("select count(*) from downloadtask") or 0)

    def press_scissors(self, proc):
        """The time line's scissors pressed: the cut's band shows. Its start line's box."""
        self.clear_boxes(proc.pid)
        self.move_click(*TOOL_CUT)
        # Away from the button: its tool tip is a small window of the program too.
        self.tool("xdotool", "mousemove", "--sync", "900", "500")

        def band():
            img = self.grab("cut_lines")
            return img.box_of(CUT_END, CUT_LINES) and img.box_of(CUT_START, CUT_LINES)
        return wait_for(band, 20, "the cut's start and end lines")

    def drag_end_line(self, x0, x1):
        """The cut's end line dragged along row 1 from x0 to x1, and seen there."""
        self.drag_line(x0, x1, pbrun.ROW_Y[1])

        def end_line_moved():
            end = self.grab("cut_band").box_of(CUT_END, CUT_LINES)
            return end and abs(end[0] - x1) <= 3
        wait_for(end_line_moved, 20, "the cut's end line dragged to %d" % x1)

    def confirm_cut(self, proc, stored):
        """The scissors pressed again: the confirmed cut stores its task and then reports its
        success in a notice. Every box is read before it is answered: one that is not the
        page's own notice fails the run. Returns once the success was told and more than
        `stored` tasks are stored."""
        self.clear_boxes(proc.pid)
        self.move_click(*TOOL_CUT)
        self.tool("xdotool", "mousemove", "--sync", "900", "500")
        seen = {"success": False}

        def confirmed():
            # One box at a time: two notices can stand at once (the played recording may end
            # during the cut), and the success notice is told from the other one by its text.
            for _ in range(10):
                found = self.box(proc.pid)
                if not found:
                    break
                if poll(lambda: self.box_says(found, "Cut record success"), 3):
                    seen["success"] = True
                elif not poll(lambda: self.box_says(found, "The stream has been interrupted"), 5):
                    fail("the cut: an unexpected box says %r" % self.dialog_text(found))
                self.tool("xdotool", "windowactivate", "--sync", found[0])
                self.tool("xdotool", "key", "Return")
                poll(lambda: found[0] not in [w for w, _ in self.windows(proc.pid)], 10)
            return seen["success"] and self.stored_tasks() > stored
        wait_for(confirmed, 30, "the cut's task and its success notice")

    def download_window(self, proc):
        # The button shows or hides the window: it is pressed again only when, after a long
        # wait, the first press evidently never arrived (a loaded machine can lose a click on a
        # window still busy with the cut before it).
        found = poll(lambda: self.window_of_size(proc.pid, 820, 540), 30)
        if not found:
            self.clear_boxes(proc.pid)
            self.move_click(*TOOL_DOWN)
        return wait_for(lambda: self.window_of_size(proc.pid, 820, 540), 30, "the download window")

    def explore(self):
        self.prepare_devices()
        proc = self.first_login()
        self.to_playing(proc)
        self.cut(proc, 8.5, 40)
        print("tasks", self.base("select * from downloadtask"), flush=True)
        self.move_click(*TOOL_DOWN)
        found = self.download_window(proc)
        print("window", found, flush=True)
        self.painted_window(found[1], "download_window")
        print("done", flush=True)

    def check(self, name):
        print("ok - " + name, flush=True)

    def painted_window(self, g, name):
        """A screenshot of the download window once its Start All button is painted: a white
        face with dark text on it."""
        face = (g["X"] + 533, g["Y"] + 90, g["X"] + 613, g["Y"] + 110)
        return wait_for(lambda: (lambda img: img if img.share_near(WHITE, face, 30) >= 0.5 and
                                 img.share_near((0, 0, 0), face, 90) > 0.02 else None)(self.grab(name)), 30,
                        "the download window's Start All button painted").path

    def task_name(self, row):
        start, stop = row.split("|")
        compact = lambda t: t.replace("-", "").replace(":", "").replace(" ", "")
        return "1_0_%s_%s" % (compact(start), compact(stop))

    def check_file(self, name, what):
        path = os.path.join(self.download_dir(), name + ".dav")
        wait_for(lambda: os.path.exists(path), 30, what + ": the file")
        with open(path, "rb") as f:
            data = f.read()
        trailer = data[-16:].rstrip(b"\0")
        if not trailer.startswith(b"manufactory:"):
            fail("%s ends in %r, not the maker trailer" % (path, data[-16:]))
        body = os.path.join(self.root, name + ".h264")
        with open(body, "wb") as f:
            f.write(data[:-16])
        got = frames_of(body)
        if got != self.sample_frames:
            fail("%s: ffprobe reads %s, the device's sample is %s" % (what, got, self.sample_frames))
        return path

    def run_downloads(self):
        self.prepare_devices()
        proc = self.first_login()
        self.to_playing(proc)
        self.cut(proc, 8.5, 40)
        rows = self.base("select startTime || '|' || endTime from downloadtask").splitlines()
        if len(rows) != 1:
            fail("downloadtask holds %s" % rows)
        first = self.task_name(rows[0])
        self.check("a cut on row 1 confirmed with CutOk is stored as one download task")

        self.clear_boxes(proc.pid)
        self.move_click(*TOOL_DOWN)
        wid, g = self.download_window(proc)
        self.english_window = (self.painted_window(g, "download_window"), g)
        self.check("the time line's download button shows the download window")
        self.click(g, 572, 100)
        wait_for(lambda: self.sql("select pos from table_download where name = '%s'" % first) == "100", 180,
                 "the first download's history row at 100")
        self.check_file(first, "the first download")
        self.check("Start All runs the task to 100 %%: %s.dav ends in the maker trailer and ffprobe reads %s"
                   % (first, self.sample_frames))
        wait_for(lambda: self.base("select count(*) from downloadtask") == "0", 10, "the stored task's removal")
        self.check("the finished task's downloadtask row is gone")
        self.clear_boxes(proc.pid)
        self.click(g, 196, 66)
        mark = (g["X"] + 400, g["Y"] + 110, g["X"] + 700, g["Y"] + 175)
        done = wait_for(lambda: (lambda img: img if img.box_of((0x3d, 0xdc, 0x84), mark) else None)(
            self.grab("downloaded_tab")), 20, "the finished line's Downloaded mark")
        self.check("the finished tab shows the line as Downloaded")

        # The history's play opens the playing dialog with moving video.
        icons = done.box_of((0xc8, 0xd3, 0xe0), (g["X"] + 600, g["Y"] + 120, g["X"] + 800, g["Y"] + 165))
        if not icons:
            fail("the finished line has no buttons")
        self.clear_boxes(proc.pid)
        self.move_click(icons[0] + 6, (icons[1] + icons[3]) // 2)
        dlg = wait_for(lambda: self.window_of_size(proc.pid, 640, 480), 30, "the video playing dialog")[1]
        area = (dlg["X"] + 20, dlg["Y"] + 60, dlg["X"] + 620, dlg["Y"] + 380)
        wait_for(lambda: self.grab("dialog").share_near(pbrun.SAMPLE, area) > 0.3, 30, "the dialog's video")
        a = self.grab("dialog_a")
        wait_for(lambda: self.grab("dialog_b").differs(a, area) >= 50, 20, "the dialog's video to move")
        self.check("the finished line's play opens the dialog with moving video")
        def closed():
            if not self.window_of_size(proc.pid, 640, 480):
                return True
            self.clear_boxes(proc.pid)
            self.move_click(dlg["X"] + 640 - 15, dlg["Y"] + 4 + 15)
            return poll(lambda: not self.window_of_size(proc.pid, 640, 480), 3)
        wait_for(closed, 20, "the dialog to close")

        # Delete asks, then removes the row and the file.
        self.clear_boxes(proc.pid)
        self.move_click(icons[2] - 6, (icons[1] + icons[3]) // 2)
        self.answer_box(proc.pid, "the delete question", "Delete this record")
        path = os.path.join(self.download_dir(), first + ".dav")
        wait_for(lambda: not os.path.exists(path) and self.sql("select count(*) from table_download") == "0", 20,
                 "the row and the file to go")
        self.check("delete asks, then removes the history row and the file")
        self.clear_boxes(proc.pid)
        self.click(g, 790, 24)
        wait_for(lambda: not self.window_of_size(proc.pid, 820, 540), 10, "the download window to close")

        # A second task, killed half done, and started again after a restart.
        self.cut(proc, 9.0, 30)
        rows = self.base("select startTime || '|' || endTime from downloadtask").splitlines()
        if len(rows) != 1:
            fail("downloadtask holds %s" % rows)
        second_name = self.task_name(rows[0])
        self.clear_boxes(proc.pid)
        self.move_click(*TOOL_DOWN)
        wid, g = self.download_window(proc)
        self.click(g, 572, 100)
        partial = os.path.join(self.download_dir(), second_name)
        wait_for(lambda: os.path.exists(partial) and os.path.getsize(partial) > 20000, 60, "a half done download")
        self.kill(proc)
        self.check("the program is killed while the second task is half done")
        again = self.start("second")
        self.login_with_kept_password(again, "the login after the restart")
        wait_for(lambda: self.main_window(again.pid), 90, "the main window after the restart")
        wait_for(lambda: self.log_has("Login Device OK 1 "), 90, "the device's login after the restart")
        self.open_page("the Playback page after the restart")
        self.move_click(*TOOL_DOWN)
        wid, g = self.download_window(again)
        listed = self.grab("resumed_list")
        if not listed.box_of((0xc8, 0xd3, 0xe0), (g["X"] + 650, g["Y"] + 125, g["X"] + 790, g["Y"] + 160)):
            fail("the resumed task is not listed")
        self.check("after the restart the download window lists the task")
        self.click(g, 572, 100)
        wait_for(lambda: self.sql("select pos from table_download where name = '%s'" % second_name) == "100", 180,
                 "the resumed download's history row at 100")
        self.check_file(second_name, "the resumed download")
        self.check("Start All runs it to 100 %% and the file holds the sample's %s frames once" % self.sample_frames)
        # The local tab lists the download; a double-click plays it in the grid; the bar's save
        # copies it under the typed name behind its device and channel.
        self.clear_boxes(again.pid)
        self.click(g, 790, 24)
        wait_for(lambda: not self.window_of_size(again.pid, 820, 540), 10, "the download window to close")
        self.clear_boxes(again.pid)
        # Each click waits for what it shows: the tab's own tree, the row each node opens below
        # it, the camera's row selected, and the list's first row naming the download.
        self.click_and_see(LOCAL_TAB, (1690, 95, 1900, 130), "the local tab's tree")
        self.click_and_see(LOCAL_TREE_LOCAL, (1690, LOCAL_TREE_CAMERAS[1] - 7, 1900, LOCAL_TREE_CAMERAS[1] + 7),
                           "the local tree's Cameras row")
        self.click_and_see(LOCAL_TREE_CAMERAS, (1690, LOCAL_CAMERA_1[1] - 7, 1900, LOCAL_CAMERA_1[1] + 7),
                           "the local tree's first camera row")
        self.move_click(*LOCAL_CAMERA_1)
        row = (1700, LOCAL_CAMERA_1[1] - 5, 1730, LOCAL_CAMERA_1[1] + 5)
        wait_for(lambda: self.grab("camera_selected").share_near(LOCAL_SELECTED, row, 20) >= 0.5, 20,
                 "the local tree's first camera selected")
        self.move_click(*LOCAL_SEARCH)
        digits = lambda text: "".join(c for c in text if c.isdigit())
        read = {}

        def listed():
            read["name"] = self.read_text(self.grab("local_list").path, *LOCAL_NAME_CELL)
            return digits(read["name"]) == digits(second_name)
        if not poll(listed, 30):
            fail("the local list's first row reads %r, not the download %s" % (read.get("name"), second_name))
        self.move_click(*LOCAL_FIRST_ROW, double=True)
        wait_for(lambda: self.grab("local_playing").share_near(pbrun.SAMPLE, pbrun.WINDOWS[1]) > 0.5, 30,
                 "the local file playing in window 1")
        self.check("the local tab lists the download and a double-click plays it in the grid")
        out = os.path.join(self.root, "out")
        os.makedirs(out)
        known = {w for w, _ in self.windows(again.pid)}
        self.move_click(*BAR_SAVE)
        # The save dialog is the window the click opened; the keys below go to it.
        dialog = wait_for(lambda: next((w for w in self.windows(again.pid) if w[0] not in known), None), 30,
                          "the save dialog")
        self.tool("xdotool", "windowactivate", "--sync", dialog[0])
        self.grab("save_dialog")
        self.tool("xdotool", "key", "ctrl+a")
        self.tool("xdotool", "type", "--delay", "20", os.path.join(out, "clip.dav"))
        self.tool("xdotool", "key", "Return")
        copy = os.path.join(out, "1_0_clip.dav")
        source = os.path.join(self.download_dir(), second_name + ".dav")
        wait_for(lambda: os.path.exists(copy) and os.path.getsize(copy) == os.path.getsize(source), 60,
                 "the saved copy")
        if subprocess.run(["cmp", copy, source]).returncode != 0:
            fail("the saved copy differs from the download")
        self.check("save-as to out/clip.dav writes out/1_0_clip.dav, identical under cmp")
        self.expect_no_missing_pictures("the playback pages")
        self.check("no missing-picture warning")

        # The local file is stopped before the program ends. (Ending the program while a local
        # file still plays in the grid is an open fault: the player's thread presents into the
        # window the GUI thread has freed; it is reported, not covered here.)
        self.clear_boxes(again.pid)
        self.move_click(35, 879)  # the grid bar's stop
        wait_for(lambda: self.grab("local_stopped").share_near(pbrun.SAMPLE, pbrun.WINDOWS[1]) < 0.1, 20,
                 "window 1 to stop playing the local file")

        # The download window in Chinese after a language switch: "Start All" in CJK glyphs.
        self.end(again)
        self.set_config("system", "syslang", 1)
        chinese = self.start("downloads_zh_CN")
        self.login_with_kept_password(chinese, "the login dialog in Chinese")
        wait_for(lambda: self.main_window(chinese.pid), 90, "the Chinese main window")

        def window_shown():
            found = self.window_of_size(chinese.pid, 820, 540)
            if found:
                return found
            self.move_click(*pbrun.TILE_PLAYBACK)
            if poll(lambda: self.page_shown(self.grab("page_zh")), 10):
                self.move_click(*TOOL_DOWN)
            return None
        wid, g = wait_for(window_shown, 60, "the Chinese download window")
        shot = self.painted_window(g, "download_window_zh")
        english, eg = self.english_window
        box = (g["X"] + 533, g["Y"] + 90, 80, 20)
        ebox = (eg["X"] + 533, eg["Y"] + 90, 80, 20)
        self.expect_cjk_text(shot, box, english, ebox, "\u5168\u90e8\u5f00\u59cb", "the download window's Start All",
                             fill="black", background="white", sizes=range(10, 17))
        self.check("the download window reads Chinese after switching the language")
        self.expect_no_missing_pictures("the download window")
        self.language = "zh"
        # The download window is closed by its close button first: while it stands, the main
        # window's title bar takes no click.
        self.click(g, 790, 24)
        wait_for(lambda: not self.window_of_size(chinese.pid, 820, 540), 10, "the Chinese download window to close")
        self.end(chinese)
        self.expect_no_sanitizer_reports()


if __name__ == "__main__":
    sys.exit(pbrun.main(DownloadRun, "run_downloads", ("ffprobe",)))
