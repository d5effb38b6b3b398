#!/usr/bin/env python3
"""Scripted run of the program Orvane under a private Xvfb display, through the resource
management page as a new user would: "Resource Manage", "Add Device" for a simulated hik
device with the right and a wrong password, the device table and the device database,
groups, detaching the page and deleting; the LAN search finds a simulated qx and dh recorder,
the qx one is added from it and the dh ("Tavrin") one by hand, both logging in. Exit code 77 (skipped) when Xvfb, xdotool,
ImageMagick's import, tesseract or the sqlite3 tool is missing.
"""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
import run_program_under_xvfb as shell  # noqa: E402
from screenshot_regions import changed  # noqa: E402

SKIP = 77
HIK_PASSWORD = "Hik-Pa55word"
QX_PASSWORD = "Qx-Pa55word"
DH_PASSWORD = "Dh-Pa55word"
LAN_ROW_HEIGHT = 35
fail = shell.fail
wait_for = shell.wait_for


class ResourceRun(shell.Run):
    def __init__(self, args):
        super().__init__(args)
        self.env["ORVANE_HCNETSDK_DEVICES"] = os.path.abspath(args.devices)
        self.env["ORVANE_QXNETSDK_DEVICES"] = os.path.join(HERE, "data", "qx_devices.txt")
        self.env["ORVANE_DHNETSDK_DEVICES"] = os.path.join(HERE, "data", "dh_devices.txt")
        self.env["QT_MESSAGE_PATTERN"] = "%{message} %{backtrace depth=14 separator=\"|\"}"

    def device_rows(self, statement):
        return self.tool("sqlite3", os.path.join(self.work, "db_device.db"), statement)

    def text_in(self, name, x, y, w, h, scale=3):
        """The text tesseract reads in a region of the last screenshot (white on dark,
        so the picture is negated and enlarged first)."""
        source = os.path.join(self.root, name)
        if not os.path.exists(source):
            source = os.path.join(self.shots, name)
        crop = os.path.join(self.root, "crop.png")
        subprocess.run(["convert", source, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-colorspace", "Gray",
                        "-negate", "-resize", "%d%%" % (scale * 100), crop], check=True)
        result = subprocess.run(["tesseract", crop, "-", "--psm", "6"], capture_output=True, text=True)
        return result.stdout.strip()

    def first_login(self):
        proc = self.start("resource")
        found = self.first_run_dialog(proc.pid)
        self.wait_active(found)
        geometry = found[1]
        self.fill_first_run(geometry)
        wait_for(lambda: self.sql("select count(*) from table_user") == "1", 60, "the administrator row")
        self.login_with_kept_password(proc, "the login dialog")
        wait_for(lambda: self.main_window(proc.pid), 90, "the main window")
        return proc

    def login_with_kept_password(self, proc, what, shot=None):
        found = wait_for(lambda: self.login_dialog(proc.pid), 90, what)
        self.wait_active(found)
        if shot:
            self.shot(shot)
        # The login button; the dialog goes once the login is through.
        self.click_until(found[1], 248 + 168, 379 + 16,
                         lambda: not self.login_dialog(proc.pid) or self.main_window(proc.pid), what)
        return found

    def wait_active(self, found):
        """A new window takes clicks once it has the input focus (no window manager runs)."""
        focused = lambda: self.tool("xdotool", "getwindowfocus") == found[0]
        for _ in range(3):
            if shell.poll(focused, 5):
                return
            # A click on a free point of the window's top edge hands it the focus.
            self.click(found[1], found[1]["WIDTH"] // 2, 3)
        # Without the focus the clicks still reach the window once it is mapped; what the
        # clicks should have done is checked by the steps that follow.

    def click_until(self, geometry, x, y, check, what, tries=10):
        """Clicks until the check holds: a window that has just appeared may not take the
        first click yet."""
        for _ in range(tries):
            self.click(geometry, x, y)
            if shell.poll(check, 3):
                return
        fail("no effect of clicking " + what)

    def page_tab_reads(self, text):
        self.shot("probe.png", settle=False)
        return text in self.text_in("probe.png", 300, 10, 160, 40)

    def shot(self, name, settle=True):
        """A kept screenshot once the screen has settled (the harness's settle()); a probe
        (settle=False), taken to read the screen, goes to the run's own folder at once. Its
        path."""
        if not settle:
            return self.screen(name)
        self.settle()
        return self.grab(name)

    def wait_changed(self, before, box, what, least=0.01, timeout=30):
        """Waits until a region (x, y, width, height) of the screen differs from the same region
        of an earlier screenshot in at least this share of its pixels: what a click opened or
        switched to has been painted."""
        seen = {"share": 0.0}

        def differs():
            self.shot("changed.png", settle=False)
            seen["share"] = changed(before, os.path.join(self.root, "changed.png"), *box)
            return seen["share"] >= least
        if not shell.poll(differs, timeout):
            fail("%s: the screen at %s still looks as in %s (%.4f changed)"
                 % (what, box, os.path.basename(before), seen["share"]))

    def run(self):
        proc = self.first_login()
        self.proc = proc
        main = self.main_window(proc.pid)[1]
        self.main = main
        self.click_until(main, 958, 790, lambda: self.page_tab_reads("Resource"), "the Resource Manage tile")
        self.shot("r01_resource_manage.png")
        log_mark = len(open(self.logs[-1], errors="replace").read())
        self.click(main, 334, 108)  # "Add Device"
        form = wait_for(lambda: self.window_of_size(proc.pid, 715, 355), 30, "the add device form")
        self.wait_active(form)
        self.shot("r02_add_form.png")
        self.english_form = form[1]
        self.fill_form(form[1], "Gate HIK", "192.168.1.64", HIK_PASSWORD)
        self.shot("r03_form_filled.png")
        self.click(form[1], 348, 321)  # "save"
        wait_for(lambda: not self.window_of_size(proc.pid, 715, 355), 20, "the form to close on the login notice")
        # The program may hold the file a moment: the row is read until it is there.
        expected = "Gate HIK|192.168.1.64|8000|3|1|admin"
        if not shell.poll(lambda: self.device_rows(
                "select name, ip, port, manufactory, addingMode, user from DeviceTable") == expected, 10):
            fail("unexpected device row: " +
                 self.device_rows("select name, ip, port, manufactory, addingMode, user from DeviceTable"))
        dump = wait_for(lambda: (lambda d: d if "Gate HIK" in d else "")(
            self.tool("sqlite3", os.path.join(self.work, "db_device.db"), ".dump")), 10, "a dump of the device database")
        if HIK_PASSWORD in dump:
            fail("the device password is stored in clear text")
        self.wait_for_text("Online", 1450, 170, 220, 32, 15, "the row to read Online")
        self.shot("r04_device_online.png")

        # The same kind of device with a wrong password.
        self.click(self.main, 334, 108)
        form = wait_for(lambda: self.window_of_size(proc.pid, 715, 355), 30, "the add device form")
        self.wait_active(form)
        self.fill_form(form[1], "Gate Wrong", "192.168.1.65", "not-the-password")
        self.click(form[1], 348, 321)
        wait_for(lambda: not self.window_of_size(proc.pid, 715, 355), 20, "the form to close")
        self.wait_for_text("Wrong Passwd", 1420, 200, 300, 40, 15, "the second row to read Offline/Wrong Passwd")
        # The counters count both devices, one of them online.
        self.wait_for_text("Number: 2", 1730, 95, 190, 28, 10, "the device count")
        self.wait_for_text("Online: 1", 1730, 95, 190, 28, 10, "the online count")
        self.shot("r05_wrong_password.png")

        # The filter "P2P Device" hides both local rows; "All Device" shows them again.
        self.choose_filter(2)
        # The rows' place reads without a local address while the table's header reads in
        # the same screenshot (a failed reading is no empty table).
        def rows_hidden():
            self.shot("probe.png", settle=False)
            return ("Operate" in self.text_in("probe.png", 0, 135, 1920, 40) and
                    "192.168" not in self.text_in("probe.png", 0, 170, 1920, 70))
        wait_for(rows_hidden, 10, "the rows to hide")
        self.shot("r06_p2p_filter.png")
        self.choose_filter(0)
        self.wait_for_text("192.168.1.65", 0, 170, 1920, 70, 10, "the rows to return")

        # The search "192.168" counts both devices.
        self.click(self.main, 1600, 108)
        self.tool("xdotool", "type", "--delay", "20", "192.168")
        self.click(self.main, 1710, 109)
        self.wait_for_text("Number: 2", 1730, 95, 190, 28, 10, "the search count")
        self.shot("r07_search.png")
        self.click(self.main, 1710, 109)  # clear the search

        # "Automatic Search" finds the simulated qx recorder on the LAN.
        self.click(self.main, 86, 108)
        search = wait_for(lambda: self.window_of_size(proc.pid, 770, 420), 30, "the LAN search dialog")
        self.wait_active(search)
        g = search[1]
        # The qx recorder and the dh recorder both answer the search.
        self.wait_for_text("Search Device Number: 2", g["X"] + 560, g["Y"] + 105, 210, 30, 30, "the found recorders")
        self.found_row(g, "192.168.1.80")
        self.found_row(g, "192.168.1.90")
        self.shot("r07b_lan_search.png")
        self.click(g, 471, 398)  # "Cancel"
        wait_for(lambda: not self.window_of_size(proc.pid, 770, 420), 20, "the LAN search dialog to close")

        # Renaming keeps the row's place and updates the database.
        self.click(self.main, 1778, 185)  # the modify button of row 1
        form = wait_for(lambda: self.window_of_size(proc.pid, 715, 355), 30, "the modify form")
        self.wait_active(form)
        self.click(form[1], 226, 68)
        self.tool("xdotool", "key", "ctrl+a")
        self.tool("xdotool", "type", "--delay", "20", "Gate Renamed")
        self.tool("xdotool", "key", "Return")  # Return saves
        wait_for(lambda: not self.window_of_size(proc.pid, 715, 355), 20, "the modify form to close")
        wait_for(lambda: self.device_rows("select name from DeviceTable where deviceId=1") == "Gate Renamed", 10,
                 "the new name in the database")
        # Names longer than the column are elided.
        self.wait_for_text("Gate Rena", 0, 170, 1920, 32, 10, "the renamed first row")
        self.shot("r08_renamed.png")

        # Groups: the tab, then a group made of two channels.
        self.click(self.main, 186, 70)
        self.shot("r09_group_tab.png")
        self.click(self.main, 100, 108)
        dialog = wait_for(lambda: self.window_of_size(proc.pid, 1065, 700), 30, "the group dialog")
        self.wait_active(dialog)
        self.shot("r10_group_dialog.png")
        d = dialog[1]
        self.click(d, 505 - 427, 378 - 190)  # the arrow of "Local"
        self.wait_for_text("Gate Renamed", 427 + 60, 330 + 50, 300, 30, 10, "the device under Local")
        self.click(d, 505 - 427 + 20, 378 - 190 + 18)  # the arrow of the device
        self.wait_for_text("Camera 02", 427 + 60, 330 + 90, 300, 50, 10, "the device's channels")
        self.click(d, 138, 223)  # tick "Camera 01"
        self.click(d, 138, 241)  # tick "Camera 02"
        self.shot("r11_channels_ticked.png")
        self.click(d, 531, 350)  # "Shift In"
        self.shot("r12_shifted_in.png")
        self.click(d, 763, 670)  # "OK"
        wait_for(lambda: not self.window_of_size(proc.pid, 1065, 700), 20, "the group dialog to close")
        group = wait_for(lambda: self.device_rows("select groupId, name from GroupTable where name like 'Group%'"), 10,
                         "the group row")
        group_id = group.split("|")[0]
        channels_sql = "select myDevice, waynum from ChannelTable where myGroup=%s order by waynum" % group_id
        if not shell.poll(lambda: self.device_rows(channels_sql).split() == ["1|1", "1|2"], 10):
            fail("unexpected channel rows of the group: " + self.device_rows(channels_sql))
        self.shot("r13_group_made.png")
        self.click(self.main, 34, 222)  # open "Local" of the group list
        self.wait_for_text("Group", 20, 200, 240, 200, 10, "the new group's node")
        self.click(self.main, 110, 275)  # the new group
        self.wait_for_text("Number: 2", 1780, 175, 140, 30, 10, "the group's two rows")
        self.shot("r14_group_selected.png")

        # Deleting the group empties the tab; "Modify Group" then has no group to change.
        self.click(self.main, 336, 108)  # "Delete Group"
        self.answer_box(proc.pid, "the delete question", "Delete group")
        wait_for(lambda: self.device_rows("select count(*) from GroupTable where groupId=%s" % group_id) == "0", 10,
                 "the group row to go")
        wait_for(lambda: self.device_rows("select count(*) from ChannelTable where myGroup=%s" % group_id) == "0", 10,
                 "the group's channel rows to go")
        # The hint stands under its picture (":/eventplanNew/nodata").
        self.wait_for_text("Please select a group first", 900, 675, 400, 50, 10, "the emptied channel view")
        self.click(self.main, 210, 108)  # "Modify Group"
        box = wait_for(lambda: self.box(proc.pid), 10, "the modify refusal")
        self.shot("r15_modify_refused.png")
        b = box[1]
        if "select a group at first" not in self.text_in("r15_modify_refused.png", b["X"], b["Y"], b["WIDTH"], b["HEIGHT"]):
            fail("Modify Group after the delete did not refuse")
        self.answer_box(proc.pid, "the modify refusal", "select a group at first")
        # The box is modal: a drag that starts while it still stands never reaches the tab.
        wait_for(lambda: not self.box(proc.pid), 30, "the modify refusal to close")

        # Detached into a window of its own and embedded again.
        detached = None
        for _ in range(3):
            self.tool("xdotool", "mousemove", "360", "30", "mousedown", "1")
            for y in (60, 200, 400, 600):
                self.tool("xdotool", "mousemove", "900", str(y))
            self.tool("xdotool", "mouseup", "1")
            detached = shell.poll(lambda: self.window_of_size(proc.pid, 1024, 768), 10)
            if detached:
                break
        if not detached:
            fail("dragging the page's tab out left no window of its own")
        self.shot("r16_detached.png")
        w = detached[1]
        self.click_until(w, 1024 - 90 + 15, 15, lambda: not self.window_of_size(proc.pid, 1024, 768),
                         "the return button of the detached window")
        self.wait_for_text("Resource", 300, 10, 160, 40, 10, "the page's tab in the title bar")
        self.shot("r17_embedded_again.png")

        # Deleting the second device removes its row and its database rows.
        self.click(self.main, 66, 70)  # "Device Manage"
        self.click(self.main, 1747, 215)  # the delete button of row 2
        self.answer_box(proc.pid, "the device delete question", "delete it")
        wait_for(lambda: self.device_rows("select count(*) from DeviceTable") == "1", 10, "the device row to go")
        self.wait_for_text("192.168.1.64", 0, 170, 1920, 70, 10, "the row to leave the table", absent="Wrong")
        self.shot("r18_device_deleted.png")

        # The found qx recorder added with one account: stored, logged in, the default account sealed.
        self.click(self.main, 86, 108)
        search = wait_for(lambda: self.window_of_size(proc.pid, 770, 420), 30, "the LAN search dialog")
        self.wait_active(search)
        g = search[1]
        row = self.found_row(g, "192.168.1.80")
        self.click(g, 29, 202 + row * LAN_ROW_HEIGHT)  # its check box
        self.click(g, 298, 398)  # "Add"
        login = wait_for(lambda: self.window_of_size(proc.pid, 350, 225), 30, "the login information dialog")
        self.wait_active(login)
        self.click(login[1], 205, 71)
        self.tool("xdotool", "type", "--delay", "20", "admin")
        self.click(login[1], 202, 112)
        self.tool("xdotool", "type", "--delay", "20", QX_PASSWORD)
        self.shot("r18b_login_information.png")
        self.click(login[1], 104, 203)  # "OK"
        wait_for(lambda: not self.window_of_size(proc.pid, 770, 420), 20, "the LAN search dialog to close")
        row_sql = "select name, port, manufactory, addingMode, user from DeviceTable where ip='192.168.1.80'"
        if not shell.poll(lambda: self.device_rows(row_sql) == "192.168.1.80|37777|1|1|admin", 10):
            fail("unexpected row of the found recorder: " + self.device_rows(row_sql))
        self.wait_for_text("Online", 1420, 200, 300, 40, 30, "the found recorder's row to read Online")
        self.shot("r18c_found_recorder_online.png")
        with open(os.path.join(self.work, "config.ini"), errors="replace") as f:
            config = f.read()
        if "admin" not in config or QX_PASSWORD in config:
            fail("the default device account is not stored sealed in config.ini")
        dump = self.tool("sqlite3", os.path.join(self.work, "db_device.db"), ".dump")
        if not dump or QX_PASSWORD in dump:
            fail("the found recorder's password is stored in clear text")

        # A dh-family ("Tavrin") recorder added by hand logs in through its own plug-in.
        self.click(self.main, 334, 108)
        form = wait_for(lambda: self.window_of_size(proc.pid, 715, 355), 30, "the add device form")
        self.wait_active(form)
        self.fill_form(form[1], "Yard DH", "192.168.1.90", DH_PASSWORD, maker=1)
        self.shot("r18d_dh_form.png")
        self.click(form[1], 348, 321)  # "save"
        wait_for(lambda: not self.window_of_size(proc.pid, 715, 355), 20, "the form to close on the login notice")
        row_sql = "select name, port, manufactory, addingMode, user from DeviceTable where ip='192.168.1.90'"
        if not shell.poll(lambda: self.device_rows(row_sql) == "Yard DH|37777|2|1|admin", 10):
            fail("unexpected row of the dh recorder: " + self.device_rows(row_sql))
        self.wait_for_text("Online", 1420, 230, 300, 40, 30, "the dh recorder's row to read Online")
        self.shot("r18e_dh_recorder_online.png")
        dump = self.tool("sqlite3", os.path.join(self.work, "db_device.db"), ".dump")
        if not dump or DH_PASSWORD in dump:
            fail("the dh recorder's password is stored in clear text")

        self.expect_no_missing_pictures("the resource pages", [self.logs[-1]], since=log_mark)

        # The same pages in Chinese: the stored devices load at start, the texts are translated.
        self.end(proc)
        self.set_config("system", "syslang", 1)
        proc = self.start("resource_zh_CN")
        self.proc = proc
        self.login_with_kept_password(proc, "the login dialog in Chinese")
        main = wait_for(lambda: self.main_window(proc.pid), 90, "the Chinese main window")[1]
        self.main = main
        self.click_until(main, 958, 790, lambda: self.stored_row_shown(main), "the Resource Manage tile in Chinese")
        self.wait_for_text("192.168.1.64", 0, 170, 1920, 32, 10, "the stored device after the restart")
        self.shot("r19_resource_zh_CN.png")
        self.click(main, 334, 108)
        wait_for(lambda: self.window_of_size(proc.pid, 715, 355), 30, "the Chinese add device form")
        self.shot("r20_add_form_zh_CN.png")
        # The form's Save button shows its Chinese text in CJK glyphs, which the English form
        # of the first run does not.
        chinese_form = self.window_of_size(proc.pid, 715, 355)[1]
        save = lambda g: (g["X"] + 348 - 70, g["Y"] + 321 - 14, 140, 28)
        self.expect_cjk_text(os.path.join(self.shots, "r20_add_form_zh_CN.png"), save(chinese_form),
                             os.path.join(self.shots, "r02_add_form.png"), save(self.english_form),
                             "\u4fdd\u5b58", "the add device form's Save button",
                             sizes=range(10, 17), fill="black", background="white")
        # Its cancel button (right of save; the form ignores Escape) closes it unsaved.
        self.click_until(chinese_form, 348 + 140 + 30, 321, lambda: not self.window_of_size(proc.pid, 715, 355),
                         "the Chinese add device form's cancel button")
        self.language = "zh"
        self.end(proc)
        print("PASS", flush=True)

    def stored_row_shown(self, main):
        # The first row of the device table is on the screen.
        self.shot("probe.png", settle=False)
        return "192.168" in self.text_in("probe.png", 0, 170, 1920, 32)

    def wait_for_text(self, text, x, y, w, h, timeout, what, absent=None):
        def reads():
            self.shot("probe.png", settle=False)
            found = self.text_in("probe.png", x, y, w, h)
            # What must be absent counts only in a reading that holds what must be there.
            return text in found and (absent is None or absent not in found)
        wait_for(reads, timeout, what)

    def found_row(self, g, address):
        """The row (0 or 1) of the LAN search dialog that lists the address."""
        def row():
            self.shot("lan_rows.png", settle=False)
            for i in range(2):
                if address in self.text_in("lan_rows.png", g["X"] + 10, g["Y"] + 185 + i * LAN_ROW_HEIGHT, 760,
                                           LAN_ROW_HEIGHT):
                    return i + 1
            return None
        return wait_for(row, 30, "the row of " + address) - 1

    def choose_in_combo(self, geometry, x, y, index):
        """Gives a combo box the focus (its list opens and is closed again), then picks the
        entry with the keys, which a closed combo box takes itself."""
        windows = lambda: {wid for wid, _ in self.windows(self.proc.pid)}
        before = windows()
        self.click_until(geometry, x, y, lambda: windows() - before, "a combo box", tries=3)
        self.tool("xdotool", "key", "Escape")
        wait_for(lambda: not (windows() - before), 10, "the combo box's list to close")
        self.tool("xdotool", "key", "Home")
        for _ in range(index):
            self.tool("xdotool", "key", "Down")

    def choose_filter(self, index):
        self.choose_in_combo(self.main, 1450, 108, index)

    def fill_form(self, g, name, address, password, maker=2):
        self.click(g, 226, 68)
        self.tool("xdotool", "type", "--delay", "20", name)
        self.choose_in_combo(g, 578, 116, maker)  # manufacturer: 1 "Tavrin", 2 "HIK"
        self.click(g, 226, 164)
        self.tool("xdotool", "type", "--delay", "20", address)
        self.click(g, 578, 211)
        self.tool("xdotool", "type", "--delay", "20", password)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--theme", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--devices", required=True)
    args = parser.parse_args()
    missing = shell.missing_tool(("Xvfb", "xdotool", "import", "sqlite3", "tesseract", "convert"))
    if missing is not None:
        return missing
    run = ResourceRun(args)

    return shell.run_to_end(run, run.run, lambda: run.shot("failure.png"))


if __name__ == "__main__":
    sys.exit(main())
