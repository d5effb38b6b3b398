#!/usr/bin/env python3
"""User management and the operation log in the running program Orvane under Xvfb.

A fresh program folder; the administrator of the first run adds the role "Viewers"
(Preview, Playback) and the user "oper" in it through the dialogs with xdotool: sqlite3
shows the hash and the masks, and the user table shows one 40-pixel band per user in the
alternating colours. The administrator takes Playback from himself and saves: the Playback
tile and its key (bound in config.ini) answer "Has no enough right!". After a logout "oper"
logs in and is refused "User Manage"; the operation log lists the logins and the logout
(one text line per sqlite3 row) and Export All through Qt's file dialog writes a sheet of
as many rows. No missing-picture warning; the role's Chinese remark renders in CJK glyphs.
"""

import argparse
import os
import re
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "shell"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "event"))
import run_program_under_xvfb as harness  # noqa: E402
from run_program_under_xvfb import fail, poll, wait_for  # noqa: E402
from screenshot_regions import _pixels, centred_text_match, changed  # noqa: E402
import screen_words  # noqa: E402

NEW_USER = "oper"
NEW_PASSWORD = "Op3r-pass"
CJK_ROLE = "\u591c\u73ed"  # "night shift"
ROLE_MARK = "\u503c\u73ed"  # "on duty"
CTRL = 0x04000000
KEY_F6 = 0x01000035
KEY_F8 = 0x01000037
# Places in the 1920 x 1080 main window (home page tiles, the pages' tabs and buttons) and
# inside the dialogs, as the X server's fonts lay them out.
USER_MANAGE_TILE = (160, 791)
PLAYBACK_TILE = (982, 185)
OPLOG_TOOL = (1750, 986)
HOME_TAB = (223, 29)
USER_TAB = (63, 69)
ROLE_TAB = (183, 69)
ADD_BUTTON = (75, 105)
FIRST_ROW_MODIFY = (1610, 181)
TABLE_TOP = 161  # the first row's top edge under the header
EXPORT_ALL = (1544, 1058)
ROLE_DIALOG = {"name": (294, 58), "preview": (149, 104), "playback": (149, 119), "mark": (294, 331),
               "save": (362, 369)}
USER_DIALOG = {"name": (290, 59), "password": (290, 97), "role": (290, 135), "playback": (151, 196),
               "save": (347, 442)}
LOGIN_USER = (341 + 122, 216 + 17)
LOGIN_PASSWORD = (341 + 122, 267 + 17)
LOGIN_BUTTON = (248 + 168, 379 + 16)
ROW_COLOURS = ("#2d3a50", "#3c4b64")  # the theme's content and label colours
BACK_COLOUR = "#253143"
TICK_BLUE = "#449aea"  # a ticked check box's fill
TREE_BOX_LEFT_OF_TEXT = 13  # a rights tree box's middle, left of its text


def hex_of(p):
    return "#%02x%02x%02x" % (p[0], p[1], p[2])


class AccountsRun(harness.Run):
    def box(self, pid):
        # A notice box: smaller than any dialog of the pages.
        for wid, g in self.windows(pid):
            if g["WIDTH"] < 500 and g["HEIGHT"] < 250:
                return wid, g
        return None

    def box_text(self, pid):
        found = wait_for(lambda: self.box(pid), 30, "a notice box")
        g = found[1]
        path = self.shot_painted("box.png", g, "the notice box")
        return found, self.read_text("box.png", g["X"], g["Y"] + 30, g["WIDTH"], g["HEIGHT"] - 60, 2), path

    def press_box(self, found, button=0, buttons=1):
        # The box's buttons share its width evenly (95 pixels each, stretches around them).
        g = found[1]
        free = (g["WIDTH"] - 95 * buttons) / (2 * buttons)
        x = free + button * (2 * free + 95) + 47
        self.click(g, int(x), g["HEIGHT"] - 25)
        wait_for(lambda: not self.box(found[2]) or self.box(found[2])[0] != found[0], 30, "the box to close")

    def expect_notice(self, pid, text, what):
        found, said, _ = self.box_text(pid)
        print("%s: %r" % (what, said), flush=True)
        if text not in said.replace("\n", " "):
            fail("%s: the box says %r, not %r" % (what, said, text))
        self.press_box((found[0], found[1], pid))

    def dialog(self, pid, width, height, what):
        return wait_for(lambda: self.window_of_size(pid, width, height), 30, what)[1]

    def type_at(self, geometry, place, text):
        self.click(geometry, *place)
        self.tool("xdotool", "key", "ctrl+a")
        self.tool("xdotool", "type", "--delay", "40", text)

    def bands(self, path, x, top, height):
        """Runs of one colour down a column of the user table: (colour, length)."""
        runs = []
        for p in _pixels(path, x, top, 1, height):
            colour = hex_of(p)
            if runs and runs[-1][0] == colour:
                runs[-1][1] += 1
            else:
                runs.append([colour, 1])
        return runs

    def shot_rows(self, name, main, count, what):
        """A screenshot once the table shows count rows: one 40-pixel band each, in the
        alternating colours, over the back colour."""
        want = [[ROW_COLOURS[i % 2], 40] for i in range(count)]
        end = time.monotonic() + 60
        while True:
            path = self.grab(name)
            runs = self.bands(path, main["X"] + 60, main["Y"] + TABLE_TOP, 40 * count + 40)
            if runs[:count] == want and len(runs) > count and runs[count][0] == BACK_COLOUR:
                print("%s: bands %s" % (what, runs), flush=True)
                return path
            if time.monotonic() > end:
                fail("%s shows %s, not %d bands of 40 pixels" % (what, runs, count))
            time.sleep(0.5)

    def ticked(self, path, geometry, place):
        """Whether the check box at a place of a window shows its tick: the box (14 pixels
        wide around the place) filled in the selection blue with the white tick in it; an
        empty box, its frame blue under the pointer or not, has no white."""
        pixels = _pixels(path, geometry["X"] + place[0] - 7, geometry["Y"] + place[1] - 7, 14, 14)
        blue = sum(1 for p in pixels if hex_of(p) == TICK_BLUE)
        white = sum(1 for p in pixels if min(p) >= 240)
        return blue >= 0.35 * len(pixels) and white >= 8

    def tree_box(self, geometry, place, word):
        """The place of the rights tree's box in the row that reads word, near place: found on
        the screen, 13 pixels left of the text's first letter (the tree's column and its rows'
        height follow the font of the labels beside it)."""
        region = (geometry["X"] + place[0] - 60, geometry["Y"] + place[1] - 40, 260, 120)
        box = wait_for(lambda: screen_words.find(self.screen("tree.png"), word, region, self.root), 30,
                       "the rights tree's row %r" % word)
        return (box[0] - TREE_BOX_LEFT_OF_TEXT - geometry["X"], (box[1] + box[3]) // 2 - geometry["Y"])

    def tick(self, geometry, place, what):
        """Clicks a check box of a dialog and waits until its tick has turned: shown where the
        box was empty under the pointer, gone where it was ticked."""
        self.tool("xdotool", "mousemove", str(geometry["X"] + place[0]), str(geometry["Y"] + place[1]))
        was = self.ticked(self.screen("before_click.png"), geometry, place)
        self.click(geometry, *place)
        if not poll(lambda: self.ticked(self.screen("after_click.png"), geometry, place) != was, 30):
            self.grab("tick_failed.png")
            fail("%s: its tick did not turn %s" % (what, "off" if was else "on"))

    def choose_from_list(self, pid, geometry, place, keys, what):
        """Opens a combo box's list (a new window of the process, which takes the keys while it
        is open), presses the keys in it and waits for it to close."""
        before = {w for w, _ in self.windows(pid)}
        self.click(geometry, *place)
        popup = wait_for(lambda: [w for w in self.windows(pid) if w[0] not in before], 30, what)[0]
        self.tool("xdotool", "key", *keys)
        wait_for(lambda: popup[0] not in [w for w, _ in self.windows(pid)], 30, what + " to close")

    def show_tab(self, main, place, unlike, what):
        """Clicks a tab of the user management page and waits until the button strip under the
        tabs no longer shows the other tab's button ("Add User" and "Add Role" differ in about
        5 % of the strip's pixels)."""
        strip = (main["X"], main["Y"] + 90, 200, 32)
        self.click(main, *place)
        wait_for(lambda: changed(unlike, self.screen("tab.png"), *strip) >= 0.02, 30, what)

    def text_lines(self, path, x, top, width, height):
        """Number of separate lines of light text in a region (rows of the operation log)."""
        pixels = _pixels(path, x, top, width, height)
        lines, inside = 0, False
        for row in range(height):
            lit = any(min(p) > 170 for p in pixels[row * width:(row + 1) * width])
            if lit and not inside:
                lines += 1
            inside = lit
        return lines

    def run(self):
        self.set_config("AcceleratorKey", "OpenPlayBack", CTRL + KEY_F6)
        self.set_config("AcceleratorKey", "SwitchAccount", CTRL + KEY_F8)
        first = self.start("first")
        found = self.first_run_dialog(first.pid)
        self.fill_first_run(found[1])
        wait_for(lambda: self.sql("select count(*) from table_user") == "1", 60, "the administrator row")
        self.login_with_kept_password(first, "the login dialog")
        main = wait_for(lambda: self.main_window(first.pid), 90, "the main window")[1]
        home = self.shot_painted("30_home.png", main, "the home page")
        pid = first.pid
        # A role with a Chinese name and remark, written meanwhile: the list shows it once it
        # is rebuilt (xdotool cannot type CJK text reliably).
        self.sql("insert into table_role (name,right,org,mark) values ('%s',1,0,'%s')" % (CJK_ROLE, ROLE_MARK))

        # The administrator adds a role with Preview and Playback ...
        self.click(main, *USER_MANAGE_TILE)
        users = self.shot_changed("31_user_manage.png", home, main, "the user management page")
        self.show_tab(main, ROLE_TAB, users, "the role tab")
        self.click(main, *ADD_BUTTON)
        role = self.dialog(pid, 535, 412, "the role dialog")
        self.type_at(role, ROLE_DIALOG["name"], "Viewers")
        self.tick(role, self.tree_box(role, ROLE_DIALOG["preview"], "Preview"), "the role's Preview box")
        self.tick(role, self.tree_box(role, ROLE_DIALOG["playback"], "Playback"), "the role's Playback box")
        self.type_at(role, ROLE_DIALOG["mark"], "day shift")
        self.shot_painted("32_role_dialog.png", role, "the role dialog")
        self.click(role, *ROLE_DIALOG["save"])
        self.expect_notice(pid, "Succeed to add new role!", "the role's save")
        wait_for(lambda: not self.window_of_size(pid, 535, 412), 30, "the role dialog to close")
        roles = self.shot_rows("33_roles.png", main, 3, "the role list")
        if self.sql("select id, right, mark from table_role where name='Viewers'") != "3|3|day shift":
            fail("the new role is stored as %r" % self.sql("select * from table_role where name='Viewers'"))
        # The table's 12-pixel face draws the characters at 12 pixels: the sizes tried begin below.
        glyphs = centred_text_match(roles, main["X"] + 885 - 80, main["Y"] + TABLE_TOP + 40 + 4, 160, 32, ROLE_MARK,
                                    sizes=range(10, 23))
        print("the role's Chinese remark: %.3f like its text" % glyphs, flush=True)
        if glyphs < 0.6:
            fail("the role's Chinese remark does not show its CJK text (%.3f)" % glyphs)

        # ... and a user in it.
        self.show_tab(main, USER_TAB, roles, "the user tab")
        self.click(main, *ADD_BUTTON)
        user = self.dialog(pid, 520, 485, "the user dialog")
        self.type_at(user, USER_DIALOG["name"], NEW_USER)
        self.type_at(user, USER_DIALOG["password"], NEW_PASSWORD)
        self.choose_from_list(pid, user, USER_DIALOG["role"], ("Down", "Down", "Down", "Return"), "the role list")
        self.shot_painted("34_user_dialog.png", user, "the user dialog")
        self.click(user, *USER_DIALOG["save"])
        self.expect_notice(pid, "user added successfully!", "the user's save")
        wait_for(lambda: not self.window_of_size(pid, 520, 485), 30, "the user dialog to close")
        stored = self.sql("select role, right, length(password), substr(password,1,4) from table_user where name='%s'"
                          % NEW_USER)
        if stored != "3|3|60|$sb$":
            fail("the new user is stored as %r" % stored)
        dump = self.tool("sqlite3", os.path.join(self.work, "db_log.db"), ".dump")
        if NEW_PASSWORD in dump or harness.PASSWORD in dump:
            fail("a typed password is in db_log.db")

        # One 40-pixel band per user, in the alternating colours, over the back colour.
        self.shot_rows("35_users.png", main, int(self.sql("select count(*) from table_user")), "the user list")

        # The administrator takes Playback from himself: refused at once, by tile and key.
        self.click(main, *FIRST_ROW_MODIFY)
        user = self.dialog(pid, 520, 485, "the user dialog on the administrator")
        self.tick(user, self.tree_box(user, USER_DIALOG["playback"], "Playback"), "the administrator's Playback box")
        self.click(user, *USER_DIALOG["save"])
        self.expect_notice(pid, "user modified successfully!", "the administrator's save")
        wait_for(lambda: not self.window_of_size(pid, 520, 485), 30, "the user dialog to close")
        if self.sql("select right from table_user where name='admin'") != str(0x2D2D):
            fail("the administrator's rights are %s" % self.sql("select right from table_user where name='admin'"))
        self.click(main, *HOME_TAB)
        # The home page as it first showed, below the title bar (whose tabs now differ).
        content = (main["X"], main["Y"] + 60, main["WIDTH"], main["HEIGHT"] - 60)
        wait_for(lambda: changed(home, self.screen("home.png"), *content) <= 0.005, 30, "the home page again")
        self.click(main, *PLAYBACK_TILE)
        self.expect_notice(pid, "Has no enough right!", "the Playback tile")
        self.tool("xdotool", "key", "ctrl+F6")
        self.expect_notice(pid, "Has no enough right!", "the Playback key")

        # Logout; the new user logs in and may not manage users.
        self.tool("xdotool", "key", "ctrl+F8")
        found, said, _ = self.box_text(pid)
        self.press_box((found[0], found[1], pid), 0, 2)
        pid = self.restarted_login(first, "the logout did not end the process", "the restarted process",
                                   "the login after the logout")
        login = self.window_of_size(pid, 854, 558)[1]
        self.type_at(login, LOGIN_USER, NEW_USER)
        self.type_at(login, LOGIN_PASSWORD, NEW_PASSWORD)
        for _ in range(6):
            self.click(login, *LOGIN_BUTTON)
            if poll(lambda: not self.login_dialog(pid), 10):
                break
        main = wait_for(lambda: self.main_window(pid), 90, "the new user's main window")[1]
        home = self.shot_painted("36_home_oper.png", main, "the new user's home page")
        self.click(main, *USER_MANAGE_TILE)
        self.expect_notice(pid, "Has no enough right!", "the User Manage tile for the new user")

        # The operation log lists today's logins and the logout, one line each.
        self.click(main, *OPLOG_TOOL)
        oplog = self.shot_changed("37_operation_log.png", home, main, "the operation log page")
        oplog = self.shot_painted("37_operation_log.png", main, "the operation log page")
        entries = int(self.sql("select count(*) from table_log where alarmtime >= date('now','localtime')"))
        kinds = self.sql("select group_concat(type) from (select type from table_log order by id)")
        print("log entries %d (%s)" % (entries, kinds), flush=True)
        if kinds != "1001,1002,1001":
            fail("the log holds %s" % kinds)
        lines = self.text_lines(oplog, main["X"] + 250, main["Y"] + 88, 200, 600)
        if lines != entries:
            fail("the operation log shows %d lines for %d entries" % (lines, entries))

        # Export All through Qt's own file dialog.
        # Its size follows the font: the new window of the process, its file name field in the
        # middle of its width, 55 pixels above its bottom.
        before = {w for w, _ in self.windows(pid)}
        self.click(main, *EXPORT_ALL)
        chooser = wait_for(lambda: [w for w in self.windows(pid) if w[0] not in before], 30, "the file dialog")[0][1]
        target = os.path.join(self.root, "operations")
        self.type_at(chooser, (chooser["WIDTH"] // 2, chooser["HEIGHT"] - 55), target)
        self.tool("xdotool", "key", "Return")
        self.expect_notice(pid, "Succeed to export!", "the export")
        sheet = target + ".xlsx"
        if not os.path.exists(sheet):
            fail("no sheet at " + sheet)
        with zipfile.ZipFile(sheet) as z:
            xml = z.read("xl/worksheets/sheet1.xml").decode()
        rows = re.findall(r'<row r="(\d+)"', xml)
        if len(rows) != entries + 1:
            fail("the sheet has %d rows for %d entries" % (len(rows), entries))
        self.terminate_restarted(pid, "the program to end")
        self.expect_no_missing_pictures("the account pages")
        self.expect_no_sanitizer_reports()
        print("PASS", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    missing = harness.missing_tool(("Xvfb", "xdotool", "import", "convert", "sqlite3", "tesseract"))
    if missing is not None:
        return missing
    run = AccountsRun(args)
    return harness.run_to_end(run, run.run)


if __name__ == "__main__":
    sys.exit(main())
