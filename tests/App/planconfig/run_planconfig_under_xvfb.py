#!/usr/bin/env python3
"""Scripted run of Orvane's "Plan Config" page under a private Xvfb display.

Two simulated hik devices (the SDK stand-in's device file, samples of two colours, the
call log and control FIFO in the environment) are registered as the live-view run does,
and a custom split is seeded in db_split.db under page 10001. The page is opened by its
tile; a plan view is made by dragging channels onto the preview grid, its window 1 set to
5 s and saved; the rows are read back with sqlite3, the card's drawing and the Monitor
page's plan-view list are checked on screenshots; the preview is switched on and off; the
refusals are answered; the plan view is renamed, split into 9, disabled (and found
disabled after a restart) and deleted; the page is dragged out (1024 x 670) and closed.
A missing tool skips the run (exit code 77); under CI it fails the run by its name.
"""
import importlib.util
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
LIVE = os.path.join(HERE, "..", "liveview", "run_liveview_under_xvfb.py")
spec = importlib.util.spec_from_file_location("liverun", LIVE)
liverun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(liverun)
shellrun = liverun.shellrun
fail, poll, wait_for = shellrun.fail, shellrun.poll, shellrun.wait_for
D1_COLOUR, D2_COLOUR = liverun.D1_COLOUR, liverun.D2_COLOUR

SPLIT_SCHEMA = [
    "create table if not exists table_wndsplit (id integer primary key not null,page integer not null "
    "default 0,pid integer not null default 0,row integer not null default 0,col integer not null "
    "default 0,count integer not null default 0,mark text(128))",
    "create table if not exists table_wndsplitdetail (id integer primary key not null,page integer not "
    "null default 0,pid integer not null default 0,idx integer not null default 0,combine integer not "
    "null default 0,enable integer not null default 0,x1 integer not null default 0,y1 integer not null "
    "default 0,x2 integer not null default 0,y2 integer not null default 0)",
]


# Screen places at 1920 x 1080 (the main window fills the screen).
TILE_PLANCONFIG = (559, 791)
TILE_REALTIME = (188, 186)
HOME_TAB = (185, 29)
PLANCONFIG_TAB = (501, 29)           # right of the Monitor 1 tab
MONITOR1_TAB = (361, 29)
ADD_CARD = (120, 195)
CARD1 = (222, 135, 381, 254)          # the first card's drawing
CARD1_ENABLED = (228, 266)
CARD1_DELETE = (371, 266)
TREE_LOCAL_ARROW = (1725, 178)
TREE_GROUP_ARROW = (1745, 196)
D1C1 = (1820, 213)
D2C1 = (1820, 213 + 36 * 18)
GRID_WINDOWS = [(32, 128, 864, 500), (865, 128, 1698, 500)]
INTERVAL1 = (1535, 965)
# The editor's grid and its table below it: the Window column's text and the interval
# cells' text, rows 30 pixels apart from row 1 down (the viewport holds three and a half).
EDITOR_GRID = (32, 128, 1698, 871)
TABLE_ROW1_Y = 965
TABLE_WINDOW_X = (32, 126)
TABLE_INTERVAL_X = (1520, 40)
TABLE_ROW_HEIGHT = 30
NAME_EDIT = (918, 109)
PREVIEW = (1606, 109)
SAVE = (1754, 1052)
CANCEL = (1864, 1052)
SPLIT9 = (852, 891)
MONITOR_PLAN_BOX = (117, 1014)
MONITOR_TOUR = (200, 1018)
GREY = (0xC6, 0xC8, 0xCB)
WHITE = (255, 255, 255)
TILE_PICTURE = (0xC8, 0xD3, 0xE0)     # the home page's tile pictures
# The Preview check box left of its label, and the blue of a ticked box.
PREVIEW_BOX = (1598, 101, 1615, 118)
TICK_BLUE = (0x44, 0x9A, 0xEA)


def runs(values):
    """How many runs of consecutive numbers a sorted list holds (each line of a drawing is a run
    of one or more neighbouring pixel columns or rows)."""
    return len([i for i, v in enumerate(values) if i == 0 or values[i - 1] != v - 1])


class PlanRun(liverun.Checks):
    def viewplan(self, statement):
        return self.tool("sqlite3", os.path.join(self.work, "db_viewplan.db"), statement)

    def splits(self, statement):
        return self.tool("sqlite3", os.path.join(self.work, "db_split.db"), statement)

    def seed_split(self):
        """A 2 x 2 split of the grid owner page 10001 (the first new plan view's editor)."""
        for statement in SPLIT_SCHEMA:
            self.splits(statement)
        self.splits("insert into table_wndsplit (page, pid, row, col, count) values (10001, 1, 2, 2, 4)")
        for idx, (x, y) in enumerate(((0, 0), (1, 0), (0, 1), (1, 1))):
            self.splits("insert into table_wndsplitdetail (page, pid, idx, combine, enable, x1, y1, x2, y2) "
                        "values (10001, 1, %d, %d, 1, %d, %d, %d, %d)" % (idx, idx, x, y, x + 1, y + 1))
        if self.splits("select count(*) from table_wndsplitdetail where page = 10001") != "4":
            fail("the split could not be seeded")

    # ---- the scripted run ---------------------------------------------------------------
    def check(self, name):
        print("CHECK %s: ok" % name, flush=True)

    def rows(self, statement):
        return self.viewplan(statement).splitlines()

    def counts(self):
        return (self.viewplan("select count(*) from PlanViewTable"),
                self.viewplan("select count(*) from ChannelBindTable"),
                self.viewplan("select count(*) from PlanViewScreenTable"))

    def plan_logs(self):
        return self.sql("select log from table_log where type = 1006 order by id").splitlines()

    def expect_log(self, last, what):
        """The last plan-view lines of the operation log (read again while the program may
        still hold the file's write lock)."""
        wait_for(lambda: self.plan_logs()[-len(last):] == last, 20, what)

    def card_lines(self, img):
        """Columns and rows of the first card's drawing that are white from end to end."""
        x0, y0, x1, y1 = CARD1
        cols = [x for x in range(x0 + 2, x1 - 2) if all(img.at(x, y) == WHITE for y in range(y0 + 4, y1 - 4, 3))]
        rows = [y for y in range(y0 + 2, y1 - 2) if all(img.at(x, y) == WHITE for x in range(x0 + 4, x1 - 4, 3))]
        grey = img.share_near(GREY, CARD1, 2)
        return cols, rows, grey

    def expect_card(self, splits, what):
        """The first card shows a splits x splits grid of white lines on grey."""
        def drawn():
            cols, rows, grey = self.card_lines(self.grab(what))
            return runs(cols) == splits - 1 and runs(rows) == splits - 1 and grey > 0.8
        wait_for(drawn, 20, what)

    def expect_editor_grid(self, splits, what):
        """The editor's grid is split splits x splits: the frames between its windows are the
        only columns and rows that run unbroken through its black (a window's placeholder
        picture stands in its middle, away from the frames)."""
        x0, y0, x1, y1 = EDITOR_GRID
        seen = {}
        def split():
            img = self.grab(what)
            cols = [x for x in range(x0 + 3, x1 - 3) if all(img.at(x, y) != (0, 0, 0) for y in range(y0 + 4, y1 - 4, 3))]
            rows = [y for y in range(y0 + 3, y1 - 3) if all(img.at(x, y) != (0, 0, 0) for x in range(x0 + 4, x1 - 4, 3))]
            seen["lines"] = (runs(cols), runs(rows))
            return seen["lines"] == (splits - 1, splits - 1)
        if not poll(split, 20):
            fail("%s: the grid has %s inner frames (columns, rows), not %d each" % (what, seen.get("lines"), splits - 1))

    def table_slot(self, path, slot):
        """The Window column's text and the interval cell's digits of the table row shown in
        the viewport's place `slot` (0 at the top)."""
        y = TABLE_ROW1_Y + slot * TABLE_ROW_HEIGHT - 13
        window = self.read_text(path, TABLE_WINDOW_X[0], y, TABLE_WINDOW_X[1], 26).replace(" ", "")
        interval = "".join(c for c in self.read_text(path, TABLE_INTERVAL_X[0], y, TABLE_INTERVAL_X[1], 26)
                           if c.isdigit())
        return window, interval

    def expect_table_rows(self, count, interval, what):
        """The editor's table lists window1 .. window<count>, each at `interval` seconds, and no
        row after the last: the viewport shows four rows, the fourth cut by its bottom, so the
        wheel scrolls the table to its end, where the Window column's last line must be the
        last window's, and back to its top."""
        expected = [("window%d" % (i + 1), interval) for i in range(count)]
        x, w = TABLE_WINDOW_X
        column = (x, TABLE_ROW1_Y - 14, x + w, TABLE_ROW1_Y + 3 * TABLE_ROW_HEIGHT + 14)
        wheel_at = (x + w // 2, TABLE_ROW1_Y + TABLE_ROW_HEIGHT)
        # The pointer rests over the table before the first reading, so that a row lit under
        # it does not pass for a scrolled view.
        self.pointer_to(*wheel_at)
        seen = {}
        def listed():
            img = self.grab(what)
            seen["rows"] = [self.table_slot(img.path, slot) for slot in range(min(count, 4))]
            seen["img"] = img
            return seen["rows"] == expected[:4]
        if not poll(listed, 20):
            fail("%s: the rows read %s" % (what, seen.get("rows")))
        top = seen["img"]
        self.tool("xdotool", "click", "--repeat", "5", "--delay", "50", "5")
        def at_end():
            img = self.grab(what + "_end")
            lines = self.read_text(img.path, column[0], column[1], w, column[3] - column[1]).split()
            seen["end"] = lines
            return top.differs(img, column) > 0 and lines[-1:] == ["window%d" % count]
        if not poll(at_end, 20):
            fail("%s: scrolled to its end the Window column reads %s" % (what, seen.get("end")))
        self.pointer_to(*wheel_at)
        self.tool("xdotool", "click", "--repeat", "5", "--delay", "50", "4")
        if not poll(listed, 20):
            fail("%s: scrolled back the rows read %s" % (what, seen.get("rows")))

    def box_text(self, pid, what, expected):
        """Waits for the notice box, reads its text and answers it with its first button. The
        box is read again until it says `expected` (its first paint may not have landed), for
        at most 10 s; the last reading is returned for the caller to compare."""
        found = wait_for(lambda: self.box(pid), 30, what)
        g = found[1]
        seen = {"text": ""}

        def says():
            path = self.grab(what).path
            seen["text"] = " ".join(self.read_text(path, g["X"], g["Y"], g["WIDTH"], g["HEIGHT"], 2).split())
            return expected in seen["text"]
        poll(says, 10)
        text = seen["text"]
        self.answer_box(pid, what, None)  # the caller compares the text with the one expected
        wait_for(lambda: not self.box(pid), 20, what + " closed")
        return text

    def open_tree(self):
        # The editor keeps its device tree between plan views: it is opened once.
        if getattr(self, "tree_open", False):
            return
        self.tree_open = True
        # Local, then its group: each opens the row below the clicked one.
        self.click_and_see(TREE_LOCAL_ARROW, (1770, TREE_GROUP_ARROW[1] - 6, 1900, TREE_GROUP_ARROW[1] + 6),
                           "the tree's group row")
        self.click_and_see(TREE_GROUP_ARROW, (1790, D1C1[1] - 6, 1900, D1C1[1] + 6), "the group's first channel row")

    def open_new_editor(self):
        self.move_click(*ADD_CARD)
        wait_for(lambda: self.grab("editor").share_near((0, 0, 0), GRID_WINDOWS[0]) > 0.5, 20, "the editor's grid")

    def bind_first_plan(self):
        """D1 C1 then D2 C1 dropped on window 1, D2 C1 on window 2, window 1 set to 5 s."""
        self.open_tree()
        # Each drop plays the channel in the window it lands on (the second replaces the first).
        for start, end, window, colour, what in ((D1C1, (448, 314), 0, D1_COLOUR, "d1_on_window1"),
                                                 (D2C1, (448, 314), 0, D2_COLOUR, "d2_on_window1"),
                                                 (D2C1, (1281, 314), 1, D2_COLOUR, "d2_on_window2")):
            rect = GRID_WINDOWS[window]
            self.drag(start, end)
            wait_for(lambda: self.grab(what).share_near(colour, liverun.inner(rect)) >= 0.5, 30,
                     "the dropped channel playing in window %d (%s)" % (window + 1, what))
        self.move_click(*INTERVAL1)
        self.press("ctrl+a")
        self.tool("xdotool", "type", "5")
        self.press("Tab")

    def click_until_shown(self, point, shown, timeout, what):
        """Clicks a point until what it opens is shown (a click that lands while the page
        changes is lost), within the timeout."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.move_click(*point)
            if poll(shown, 10):
                return
        fail("no effect of clicking " + what)

    def home_shown(self):
        """The home page shows: the two tiles this run clicks show their pictures."""
        img = self.grab("home")
        return all(img.box_of(TILE_PICTURE, (x - 14, y - 34, x + 14, y - 6)) for x, y in (TILE_PLANCONFIG, TILE_REALTIME))

    def go_home(self):
        """The Home tab, and the home page's tiles shown before one of them is clicked."""
        self.move_click(*HOME_TAB)
        wait_for(self.home_shown, 30, "the home page with its tiles")

    def card_wall(self, what):
        """Waits for the card wall to show the first card (after Cancel in the editor)."""
        wait_for(lambda: self.grab(what).share_near(GREY, CARD1, 2) > 0.5, 20, what)

    def open_modify_editor(self):
        """A double click on the first card opens its editor: its grid's windows, not playing
        while the preview is off, show black."""
        self.move_click(301, 194, double=True)
        wait_for(lambda: self.grab("modify").share_near((0, 0, 0), GRID_WINDOWS[0]) > 0.5, 20, "the card's editor")

    def set_name(self, name):
        self.move_click(*NAME_EDIT)
        self.press("ctrl+a")
        if name:
            self.tool("xdotool", "type", "--delay", "30", name)
        else:
            self.press("BackSpace")

    def run_plan_config(self):
        self.prepare_devices()
        self.seed_split()
        proc = self.first_login()
        wait_for(lambda: self.log_has("Login Device OK 1 ") and self.log_has("Login Device OK 2 "), 240,
                 "both devices' logins")

        # The tile: the card wall holds the add card alone.
        self.move_click(*TILE_PLANCONFIG)
        def cards_only():
            img = self.grab("cards")
            return img.share_near((0xC8, 0xD3, 0xE0), (40, 135, 200, 255), 10) > 0.01 and \
                img.share_near(GREY, CARD1, 2) < 0.01
        wait_for(cards_only, 30, "the card wall with the add card alone")
        self.check("the tile opens the page with the add card alone")

        # A new plan view: D1 C1 then D2 C1 on window 1, D2 C1 on window 2, window 1 at 5 s.
        self.open_new_editor()
        text = self.read_text(self.grab("new_name").path, 850, 98, 140, 24)
        if "ViewPlan_00001" not in text.replace(" ", ""):
            fail("the new plan view's name reads %r" % text)
        # Its windows are the seeded split's four, each with its table row at 20 s.
        self.expect_editor_grid(2, "new_grid")
        self.expect_table_rows(4, "20", "new_table")
        self.check("the add card opens the editor on View Plan_00001 with 4 windows, each row at 20 s")
        self.bind_first_plan()
        self.wait_playing(GRID_WINDOWS[1], D2_COLOUR, "window2_d2")
        self.move_click(*SAVE)
        wait_for(lambda: self.viewplan("select count(*) from PlanViewTable") == "1", 20, "the plan-view row")
        rows = self.rows("select planviewId, name, wndNum, switch from PlanViewTable")
        if rows != ["1|View Plan_00001|4|0"]:
            fail("the plan-view row is %s" % rows)
        binds = self.rows("select wndIndex, deviceId, waynum, playTime from ChannelBindTable order by id")
        if binds != ["1|1|1|5", "1|2|1|5", "2|2|1|20"]:
            fail("the bindings are %s" % binds)
        self.expect_log(["User admin add new planview config(View Plan_00001)!"], "the add line")
        self.expect_card(2, "card_2x2")
        self.check("the new plan view's row, its three bindings in drop order (5/5/20 s), its log line, a 2x2 card")

        # Monitor 1's plan-view list holds it and tours it.
        self.go_home()
        self.move_click(*TILE_REALTIME)
        def picked():
            path = self.grab("plan_list").path
            return "Plan_00001" in self.read_text(path, 50, MONITOR_PLAN_BOX[1] - 14, 150, 28).replace(" ", "")
        wait_for(picked, 60, "the plan view in Monitor 1's list")
        self.move_click(*MONITOR_TOUR)
        wait_for(lambda: self.log_has("Monitor 1 tours plan view 1"), 30, "the tour's start")
        self.move_click(*MONITOR_TOUR)
        self.check("Monitor 1's list shows the plan view and tours it")

        # Modify with "Preview": window 1 switches from D1 to D2 after 5 s; unticked it stops.
        self.move_click(*PLANCONFIG_TAB)
        wait_for(lambda: self.grab("cards_again").share_near(GREY, CARD1, 2) > 0.5, 20, "the card wall again")
        self.move_click(301, 194, double=True)
        wait_for(lambda: self.grab("modify").share_near(D2_COLOUR, GRID_WINDOWS[1]) < 0.1, 20, "the editor")
        before = len(self.realplays())
        self.move_click(*PREVIEW)
        self.wait_playing(GRID_WINDOWS[0], D1_COLOUR, "preview_d1")
        self.wait_playing(GRID_WINDOWS[0], D2_COLOUR, "preview_d2", timeout=20)
        if len(self.realplays()) <= before:
            fail("the preview opened no stream")
        # The box unticks as the preview's timer stops (one slot of the click).
        ticked = lambda img: img.share_near(TICK_BLUE, PREVIEW_BOX, 30) > 0.1
        if not ticked(self.grab("preview_ticked")):
            fail("the Preview box does not show its tick while the preview runs")
        self.move_click(*PREVIEW)
        wait_for(lambda: not ticked(self.grab("preview_unticked")), 20, "the Preview box unticked")
        stopped_at = len(self.realplays())
        # Nothing shows that the preview stays stopped but the absence of its next switch:
        # window 1's interval is 5 s, so 7 s with no new stream covers a switch that was due.
        time.sleep(7)
        if len(self.realplays()) != stopped_at:
            fail("the preview went on switching after it was unticked")
        self.check("the preview switches window 1 from D1 to D2 at its 5 s and stops when unticked")
        self.move_click(*CANCEL)
        self.card_wall("cancelled_modify")

        # Refusals: each box read, nothing stored, the editor's content kept.
        counts = self.counts()
        self.open_new_editor()
        self.bind_first_plan()
        for name, expected, what in ((None, "repeated", "the same bindings"),
                                     ("View Plan_00001", "already exists", "another plan view's name"),
                                     ("", "length", "an empty name")):
            if name is not None:
                self.set_name(name)
            self.move_click(*SAVE)
            text = self.box_text(proc.pid, "refused_" + what.replace(" ", "_").replace("'", ""), expected)
            if expected not in text:
                fail("%s: the box reads %r" % (what, text))
            if self.counts() != counts:
                fail("%s: rows were stored" % what)
        if self.grab("kept").share_near(D2_COLOUR, GRID_WINDOWS[1]) < 0.3:
            fail("the editor lost its bindings after the refusals")
        self.check("the same bindings, another plan view's name and an empty name are refused with a box")
        self.move_click(*CANCEL)
        self.card_wall("cancelled_refusals")

        # Rename and split into 9.
        self.open_modify_editor()
        self.set_name("Lobby")
        self.move_click(*SPLIT9)
        self.expect_editor_grid(3, "split_9")
        self.move_click(*SAVE)
        wait_for(lambda: self.rows("select name, wndNum from PlanViewTable") == ["Lobby|9"], 20, "the renamed row")
        if self.rows("select wndIndex, deviceId, waynum, playTime from ChannelBindTable order by id") != \
                ["1|1|1|5", "1|2|1|5", "2|2|1|20"]:
            fail("the bindings were not replaced as they stand")
        self.expect_log(["User admin modify the planview config(Lobby)!"], "the modify line")
        self.expect_card(3, "card_3x3")
        self.check("rename and split 9: row updated, bindings replaced, modify line, 3x3 card")

        # Disabled: switch 1 stored, Monitor 1's box drops it (it offers "Lobby" before), and
        # the card comes up unticked after a restart.
        def monitor_box():
            path = self.grab("monitor_box").path
            return self.read_text(path, 50, MONITOR_PLAN_BOX[1] - 14, 150, 28)
        self.move_click(*MONITOR1_TAB)
        wait_for(lambda: "Lobby" in monitor_box(), 20, "the renamed plan view in Monitor 1's box")
        self.move_click(*PLANCONFIG_TAB)
        wait_for(lambda: self.grab("cards_before_disable").share_near(GREY, CARD1, 2) > 0.5, 20, "the card wall")
        self.move_click(*CARD1_ENABLED)
        wait_for(lambda: self.rows("select switch from PlanViewTable") == ["1"], 20, "switch 1 stored")
        # Monitor 1's plan-view box no longer offers it.
        self.move_click(*MONITOR1_TAB)
        wait_for(lambda: "Lobby" not in monitor_box(), 20, "the plan view gone from Monitor 1's box")
        self.end(proc)
        proc = self.start("second")
        self.login_with_kept_password(proc, "the login dialog after the restart")
        wait_for(lambda: self.main_window(proc.pid), 90, "the main window after the restart")
        wait_for(self.home_shown, 60, "the home page with its tiles after the restart")
        self.move_click(*TILE_PLANCONFIG)
        def unticked():
            img = self.grab("after_restart")
            return img.share_near(GREY, CARD1, 2) > 0.5 and \
                img.share_near((0x44, 0x9A, 0xEA), (222, 259, 236, 273), 30) < 0.2
        wait_for(unticked, 30, "the card unticked after the restart")
        self.check("unticking stores switch 1, Monitor 1's box drops it, the card comes up unticked after a restart")

        # Enabled again it returns to a Monitor 1 opened now (its tab goes left of the page's),
        # so that the delete below has an entry to take from the list.
        self.move_click(*CARD1_ENABLED)
        wait_for(lambda: self.rows("select switch from PlanViewTable") == ["0"], 20, "switch 0 stored again")
        self.go_home()
        self.click_until_shown(TILE_REALTIME, lambda: "Lobby" in monitor_box(), 60,
                               "the enabled plan view in a new Monitor 1's box")
        self.check("ticked again the plan view is stored as switch 0 and Monitor 1's box offers it")
        self.move_click(*PLANCONFIG_TAB)
        wait_for(lambda: self.grab("cards_before_delete").share_near(GREY, CARD1, 2) > 0.5, 20, "the card wall")

        # Deleted: rows, screen rows, the split of page 10001, the card.
        self.move_click(*CARD1_DELETE)
        text = self.box_text(proc.pid, "delete_question", "Delete")
        if "Delete" not in text:
            fail("the delete question reads %r" % text)
        wait_for(lambda: self.counts() == ("0", "0", "0"), 20, "the plan view's rows gone")
        self.expect_log(["User admin delete the planview config(Lobby)!"], "the delete line")
        wait_for(lambda: self.splits("select count(*) from table_wndsplit where page = 10001") == "0" and
                 self.splits("select count(*) from table_wndsplitdetail where page = 10001") == "0", 20,
                 "the split rows of page 10001 gone")
        wait_for(lambda: self.grab("deleted").share_near(GREY, CARD1, 2) < 0.01, 20, "the card gone")
        # Monitor 1's box, which offered it, is left empty: read while the page shows its grid,
        # so that a reading of another page does not pass for an empty box.
        self.move_click(*MONITOR1_TAB)
        def emptied():
            img = self.grab("monitor_box_after_delete")
            text = self.read_text(img.path, 50, MONITOR_PLAN_BOX[1] - 14, 150, 28)
            return img.share_near((0, 0, 0), GRID_WINDOWS[0]) > 0.5 and "Lobby" not in text \
                and "Plan" not in text
        wait_for(emptied, 20, "the deleted plan view gone from Monitor 1's box")
        self.check("delete: rows, split of page 10001, card and Monitor 1's entry gone, the delete line logged")

        # Dragged out: a window of 1024 x 670 of its own; its close button resets the editor.
        self.move_click(*PLANCONFIG_TAB)
        wait_for(lambda: self.grab("cards_after_delete").share_near((0xC8, 0xD3, 0xE0), (40, 135, 200, 255), 10)
                 > 0.01, 20, "the card wall after the delete")
        self.open_new_editor()
        self.drag(PLANCONFIG_TAB, (900, 600))
        found = wait_for(lambda: self.window_of_size(proc.pid, 1024, 670), 20, "the page in a window of 1024 x 670")
        g = found[1]
        self.grab("dragged_out")
        self.move_click(g["X"] + 1024 - 15, g["Y"] + 15)   # its close button
        wait_for(lambda: not self.window_of_size(proc.pid, 1024, 670), 20, "the window closed")
        # Monitor 1 stays open beside it: the tile is on the home page.
        self.go_home()
        self.move_click(*TILE_PLANCONFIG)
        wait_for(lambda: self.grab("reopened").share_near((0xC8, 0xD3, 0xE0), (40, 135, 200, 255), 10) > 0.01, 20,
                 "the card wall after the close")
        self.check("dragged out the page is 1024 x 670; closing it resets the editor")

        self.end(proc)
        self.expect_no_sanitizer_reports()
        self.expect_no_missing_pictures("the plan-config run")
        self.check("no sanitizer report and no missing-picture warning")
        print("PASS", flush=True)


def main():
    args = shellrun.arguments("program", "register", "shots")
    missing = shellrun.missing_tool(("Xvfb", "xdotool", "import", "convert", "sqlite3", "ffmpeg", "tesseract"))
    if missing is not None:
        return missing
    run = PlanRun(args)
    return shellrun.run_to_end(run, run.run_plan_config, run.keep_failure_evidence,
                               lambda: shutil.rmtree(run.parent, ignore_errors=True))


if __name__ == "__main__":
    sys.exit(main())
