#!/usr/bin/env python3
"""Scripted run of the program Orvane under a private Xvfb display through the system setup
window as a new user would: the "OpenSystemConfig" key opens it, each of the six tabs paints
its page on the theme's content colour, and the registration server is switched on for
127.0.0.1 and a free port ("Start register success!", the listener seen by `ss -ltn` on that
address only, again after a restart), off again (gone), and refused for a taken port
("Start register fail!"). An archive exported from this folder is imported into a second
one with its own key folder: its device stays logged out until the operator enters its
password again in the device's modify form, then logs in and reads Online. Started in
Chinese, the six pages show their tab texts and a button each in CJK glyphs. Exit code 77
(skipped) when Xvfb, xdotool, ImageMagick, tesseract, ss or the sqlite3 tool is missing;
under CI a missing tool fails by name.
"""
import configparser
import os
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
sys.path.insert(0, os.path.join(HERE, "..", "resource"))
sys.path.insert(0, os.path.join(HERE, "..", "event"))
import home_tiles  # noqa: E402
import run_program_under_xvfb as shell  # noqa: E402
import run_resource_pages_under_xvfb as resource  # noqa: E402
import screen_words  # noqa: E402
from screenshot_regions import centred_text_match  # noqa: E402

F5 = 16777268
HCSDK_CFG_SET_TIME = 119  # the simulated SDK's time-setting command
fail = shell.fail
wait_for = shell.wait_for
# Tab buttons of the setup window (120 x 30 each), from the page's left edge.
TABS = ("Basic Config", "File Config", "Email Config", "Hot Keys", "Import/Export", "Register Config")
# Their Chinese texts, and a button of each page with its Chinese label: its centre on the
# English page and on the Chinese one (the basic page's form is narrower in Chinese).
TABS_ZH = ("\u57fa\u672c\u914d\u7f6e", "\u6587\u4ef6\u914d\u7f6e", "\u90ae\u7bb1\u914d\u7f6e",
           "\u5feb\u6377\u952e", "\u5bfc\u5165/\u5bfc\u51fa", "\u6ce8\u518c\u914d\u7f6e")
SAVE_ZH = "\u4fdd\u5b58"
PAGE_BUTTONS_ZH = (((1284, 514), (1226, 514), SAVE_ZH), ((1216, 307), (1210, 307), SAVE_ZH),
                   ((1175, 556), (1175, 557), SAVE_ZH), ((1232, 541), (1232, 541), SAVE_ZH),
                   ((902, 137), (902, 137), "\u5bfc\u5165"), ((1232, 269), (1232, 269), SAVE_ZH))


def theme_color(path, section):
    parser = configparser.RawConfigParser()
    parser.read(path)
    if not parser.has_section(section):
        fail("no [%s] in %s" % (section, path))
    return tuple(int(parser.get(section, "RGB_" + c)) for c in "RGB")


def pixel(path, x, y):
    raw = subprocess.run(["convert", path, "-crop", "1x1+%d+%d" % (x, y), "+repage", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    return tuple(raw[:3])


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def key_row(i):
    """The screen height of the hot-key row i (its editor's centre)."""
    return int((127 + 25 * i) * 1920 / 1456)


free_port = shell.free_port


def listeners(port):
    out = subprocess.run(["ss", "-ltnH", "sport = :%d" % port], capture_output=True, text=True).stdout
    return sorted(line.split()[3] for line in out.splitlines() if line.strip())


class SetupRun(resource.ResourceRun):
    def __init__(self, args):
        args.devices = os.path.join(HERE, "..", "resource", "data", "hik_devices.txt")
        super().__init__(args)
        self.theme = args.theme
        self.program_path = args.program
        self.hik_log = os.path.join(self.root, "hik-a.log")
        self.env["ORVANE_HCNETSDK_CALLLOG"] = self.hik_log

    def open_setup(self, proc):
        main = self.main_window(proc.pid)[1]
        self.tool("xdotool", "key", "F5")
        if not shell.poll(lambda: self.tab_reads("Config"), 15):
            fail("the OpenSystemConfig key did not open the system setup window: "
                 + self.text_in("probe.png", 330, 10, 160, 40))
        return main

    def field_right(self, main, x, y):
        """The right edge (main window x) of the white field at a point of the main window."""
        shot = self.screen("field.png")
        row = subprocess.run(["convert", shot, "-crop", "600x1+%d+%d" % (main["X"] + x, main["Y"] + y), "+repage",
                              "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        for i in range(600):
            if min(row[3 * i:3 * i + 3]) < 200:
                return x + i
        fail("no end of the field at %d,%d" % (x, y))

    def notice_box(self, pid):
        """A message box of the process: narrower than the dialogs, not the archive dialog."""
        for wid, g in self.windows(pid):
            if g["WIDTH"] < 700 and (g["WIDTH"], g["HEIGHT"]) != (500, 400):
                return wid, g
        return None

    def notice(self, proc, text, what, key="Return"):
        """Waits for the notice box, reads it and closes it: Return presses its first button,
        Escape dismisses a question without a Yes."""
        found = wait_for(lambda: self.notice_box(proc.pid), 30, what)
        g = found[1]
        def reads():
            self.shot("probe.png", settle=False)
            return text in self.text_in("probe.png", g["X"], g["Y"], g["WIDTH"], g["HEIGHT"])
        if not shell.poll(reads, 10):
            fail("%s: the box reads %r" % (what, self.text_in("probe.png", g["X"], g["Y"], g["WIDTH"], g["HEIGHT"])))
        self.tool("xdotool", "windowactivate", "--sync", found[0])
        self.tool("xdotool", "key", key)
        wait_for(lambda: not self.notice_box(proc.pid), 15, what + " to close")

    def open_setup_from_home(self, pid):
        """Opens the setup window with the home page's Basic Config tool, clicked where a
        screenshot shows its picture once the page shows all thirteen of its pictures. On a
        loaded machine a main window just shown may not be laid out yet, and a click at a fixed
        place can open another page instead (a CI run opened the Operation Log that way)."""
        seen = {}

        def laid_out():
            found = self.main_window(pid)
            if not found:
                return False
            main = seen["main"] = found[1]
            region = (main["X"], main["Y"] + 100, main["X"] + main["WIDTH"], main["Y"] + main["HEIGHT"])
            seen["boxes"] = home_tiles.plates(home_tiles.Pixels(self.shot("probe.png", settle=False)), region)
            return len(seen["boxes"]) == 13

        wait_for(laid_out, 90, "the home page with its thirteen pictures")
        for _ in range(5):
            # Large tiles, compact tiles, then the Toolkit top to bottom: download, set, ...
            main, box = seen["main"], seen["boxes"][len(home_tiles.LARGE) + len(home_tiles.COMPACT) + 1]
            self.click(main, (box[0] + box[2]) // 2 - main["X"], (box[1] + box[3]) // 2 - main["Y"])
            if shell.poll(lambda: self.tab_reads("Config"), 30):
                return main
            # Clicked again only while the home page still shows: the click went unseen.
            if not laid_out():
                fail("the Basic Config tool opened no setup window (see failure.png)")
        fail("no effect of clicking the Basic Config tool button")

    def tab_reads(self, text):
        self.shot("probe.png", settle=False)
        return text in self.text_in("probe.png", 330, 10, 160, 40)

    def shot(self, name, settle=True):
        super().shot(name, settle)
        return os.path.join(self.shots if settle else self.root, name)

    def show_page(self, main, i):
        """Clicks the setup window's tab i and waits until the tab row looks as it did on that
        page in the first run (each page lights its own tab; the rows of two pages differ in
        about 5 % of their pixels)."""
        self.click(main, 66 + 120 * i, 71)
        strip = (main["X"], main["Y"] + 56, 740, 32)
        seen = {"share": 1.0}

        def shown():
            seen["share"] = shell.changed(self.english[i], self.shot("probe.png", settle=False), *strip)
            return seen["share"] <= 0.01
        if not shell.poll(shown, 30):
            fail("the %r page's tab is not lit (%.3f of the tab row differs)" % (TABS[i], seen["share"]))

    def popup_list(self, pid, geometry, x, y, what):
        """Clicks a combo box and waits for its list, a new window of the process (it grabs the
        keyboard while it is open); returns the list's window."""
        before = {w for w, _ in self.windows(pid)}
        self.click(geometry, x, y)
        return wait_for(lambda: [w for w in self.windows(pid) if w[0] not in before], 20, what)[0]

    def export_archive(self, main, pid, archive):
        """Exports devices with their groups, users and the system files from the open program."""
        self.tool("xdotool", "key", "F5")
        wait_for(lambda: self.tab_reads("Config"), 15, "the setup window")
        self.show_page(main, 4)  # "Import/Export"
        self.click(main, 1017, 137)  # "Export"
        d = wait_for(lambda: self.window_of_size(pid, 500, 400), 20, "the export dialog")[1]
        self.shot("s14_export_dialog.png")
        self.click(d, 230, 47)  # "Path:"
        self.tool("xdotool", "type", "--delay", "10", archive)
        # Each box by its label as read on the screen (the rows' pitch follows the font).
        shot = self.screen("export_boxes.png")
        for name in ("devices", "groups", "User", "System"):
            box = screen_words.find(shot, name, (d["X"] + 30, d["Y"] + 40, 200, 230), self.root)
            if box is None:
                fail("the export dialog shows no box %r" % name)
            self.click(d, 50, (box[1] + box[3]) // 2 - d["Y"])
        self.shot("s15_export_chosen.png")
        self.click(d, 342, 377)  # "Export"
        self.notice(type("P", (), {"pid": pid})(), "export successfully", "the export notice")
        if not os.path.exists(archive):
            fail("no archive was written")
        if os.stat(archive).st_mode & 0o777 != 0o600:
            fail("the archive is readable by others: %o" % (os.stat(archive).st_mode & 0o777))

    def import_into_second_folder(self, archive):
        """A second program folder with its own key folder takes the archive in: the question
        counts the password it cannot read, the restart runs on the imported files, and the
        device is not logged in with the lost password."""
        work = os.path.join(self.root, "work-b")
        shell.program_folder.make(self.program_path, work)
        hik_log = self.hik_log_b = os.path.join(self.root, "hik-b.log")
        extra = {"ORVANE_WORKDIR": work, "XDG_CONFIG_HOME": os.path.join(self.root, "config-b"),
                 "ORVANE_HCNETSDK_CALLLOG": hik_log}
        db = lambda name, sql: self.tool("sqlite3", os.path.join(work, name), sql)
        proc = self.start("b", extra)
        found = self.first_run_dialog(proc.pid)
        self.wait_active(found)
        self.fill_first_run(found[1])
        wait_for(lambda: db("db_log.db", "select count(*) from table_user") == "1", 60, "the second administrator")
        self.login_with_kept_password(proc, "the second folder's login")
        wait_for(lambda: self.main_window(proc.pid), 90, "the second folder's main window")
        main = self.open_setup_from_home(proc.pid)
        self.show_page(main, 4)  # "Import/Export"
        self.click(main, 902, 137)  # "Import"
        d = wait_for(lambda: self.window_of_size(proc.pid, 500, 400), 20, "the import dialog")
        before = set(w for w, _ in self.windows(proc.pid))
        self.click(d[1], 445, 47)  # "Select..."
        chooser = wait_for(lambda: [w for w in self.windows(proc.pid) if w[0] not in before], 20, "the file chooser")
        self.tool("xdotool", "windowactivate", "--sync", chooser[0][0])
        # The typed path goes to the chooser once it has the keyboard.
        self.wait_active(chooser[0])
        self.tool("xdotool", "type", "--delay", "10", archive)
        self.tool("xdotool", "key", "Return")
        wait_for(lambda: not [w for w in self.windows(proc.pid) if w[0] == chooser[0][0]], 20, "the chooser to close")
        self.shot("s16_import_chosen.png")
        self.click(d[1], 342, 377)  # "Import"
        imported_from = len(read(self.logs[-1]))
        self.notice(proc, "1 saved password", "the import question")
        pid = self.restarted_login(proc, "the program did not end for its restart", "the restarted second program",
                                   "the login after the import")
        # Before anyone logs in: the archive's devices, users and roles, and empty log tables.
        if db("db_device.db", "select name, ip from DeviceTable") != "Gate HIK|192.168.1.64":
            fail("devices after the import: " + db("db_device.db", "select name, ip from DeviceTable"))
        if db("db_log.db", "select count(*) from table_user") != "1" or \
                db("db_log.db", "select count(*) from table_role") == "0":
            fail("users and roles after the import")
        for table in ("table_log", "table_chanright", "table_download", "table_keep", "table_mark",
                      "table_searchlog"):
            if db("db_log.db", "select count(*) from %s" % table) != "0":
                fail("%s is not empty after the import" % table)
        restarted = type("Restarted", (), {"pid": pid})()
        self.login_with_kept_password(restarted, "the login after the import")
        wait_for(lambda: self.main_window(pid), 90, "the main window after the import")
        # The restarted program has read the device's password and found it sealed with
        # another installation's key.
        wait_for(lambda: "stored secret unreadable" in read(self.logs[-1])[imported_from:], 60,
                 "the restarted program to find the imported password unreadable")
        # The login timer runs every two seconds and would log the device in at its first
        # tick; a tick that leaves the device alone shows nothing. Three ticks' time, then
        # the call log must hold no login.
        time.sleep(6)
        if "NET_DVR_Login_V30 device=192.168.1.64" in read(hik_log):
            fail("the device was logged in with a password this installation cannot read")
        self.reenter_device_password(pid, db)
        self.terminate_restarted(pid, "the second folder's program to end")

    def reenter_device_password(self, pid, db):
        """The operator enters the lost password again in the device's modify form, as the
        import question asked: the device logs in and its row reads Online."""
        main = self.main_window(pid)[1]
        self.proc = type("Restarted", (), {"pid": pid})()  # for the resource page's helpers
        # The imported settings open Monitor 1 first: the tile is on the home page, and the
        # title bar holds two page tabs.
        self.click(main, 208, 29)  # the Home tab
        def resource_tab():
            self.shot("probe.png", settle=False)
            return "Resource" in self.text_in("probe.png", 300, 10, 450, 40)
        self.click_until(main, 958, 790, resource_tab, "the Resource Manage tile")
        self.wait_for_text("192.168.1.64", 0, 170, 1920, 32, 15, "the imported device's row")
        self.wait_for_text("Offline", 1450, 170, 220, 32, 15, "the device with the unreadable password Offline")
        self.shot("s17_imported_device.png")
        imported = db("db_device.db", "select passwd from DeviceTable where deviceId=1")
        self.click(main, 1778, 185)  # the modify button of row 1
        form = wait_for(lambda: self.window_of_size(pid, 715, 355), 30, "the modify form")
        self.wait_active(form)
        self.click(form[1], 578, 211)  # the password field
        self.tool("xdotool", "key", "ctrl+a")
        self.tool("xdotool", "type", "--delay", "20", resource.HIK_PASSWORD)
        self.shot("s18_password_entered.png")
        self.tool("xdotool", "key", "Return")  # Return saves
        wait_for(lambda: not self.window_of_size(pid, 715, 355), 20, "the modify form to close")
        wait_for(lambda: "NET_DVR_Login_V30 device=192.168.1.64" in read(self.hik_log_b), 60,
                 "the device's login once its password is entered again")
        self.wait_for_text("Online", 1450, 170, 220, 32, 30, "the device's row to read Online")
        self.shot("s19_device_online_again.png")
        # Sealed again with this installation's key: a value of the same form, not the one
        # the archive brought.
        wait_for(lambda: (lambda v: v.startswith("$orvsec1$") and v != imported)(
            db("db_device.db", "select passwd from DeviceTable where deviceId=1")), 15,
            "the entered password sealed in the file")

    def chinese_pages(self, english):
        """The program started in Chinese: each of the six pages shows its tab texts and a
        button of its own in CJK glyphs, where the English pages (`english`, the screenshots
        of the first run) show English words."""
        self.set_config("system", "syslang", 1)
        proc = self.start("zh_CN")
        self.language = "zh"
        self.login_with_kept_password(proc, "the Chinese login")
        main = wait_for(lambda: self.main_window(proc.pid), 90, "the Chinese main window")[1]
        content = theme_color(self.theme, "content_color")
        def setup_shown():
            seen = pixel(self.shot("probe.png", settle=False), 200, 900)
            return all(abs(seen[k] - content[k]) <= 8 for k in range(3))
        # The stored initial page is Monitor 1, whose grid is black where the setup pages
        # show the content colour; the OpenSystemConfig key opens them.
        for _ in range(3):
            self.tool("xdotool", "key", "F5")
            if shell.poll(setup_shown, 10):
                break
        else:
            fail("the OpenSystemConfig key did not open the Chinese system setup window")
        tab = lambda i: (120 * i + 4, 58, 122, 28)
        # The pages' forms are centred and the widest row of the first holds the store path,
        # whose drawn width follows the random letters of the run's temporary folder: its
        # button stands up to some 30 pixels either side of where it stood when measured.
        button_look = {"sizes": range(10, 17), "fill": "black", "background": "white", "slack": (40, 6)}
        around = lambda c: (c[0] - 50, c[1] - 14, 100, 28)
        for i, (title, (english_button, button, label)) in enumerate(zip(TABS, PAGE_BUTTONS_ZH)):
            self.click(main, 66 + 120 * i, 71)
            name = "s%02d_zh_CN_%s.png" % (21 + i, title.split()[0].split("/")[0].lower())
            region = around(button)
            # Screenshots are taken until the page's button is painted (the click may land
            # while the previous page still shows); the last one is judged.
            shell.poll(lambda: centred_text_match(self.shot(name), *region, label, **button_look) >= 0.6, 20)
            chinese = os.path.join(self.shots, name)
            if i == 0:
                for j, text in enumerate(TABS_ZH):
                    self.expect_cjk_text(chinese, tab(j), english[0], tab(j), text, "the tab %r" % TABS[j],
                                         sizes=range(10, 17), background="#2d3a50")
            self.expect_cjk_text(chinese, region, english[i], around(english_button), label,
                                 "the %r page's button" % title, **button_look)
        self.end(proc)

    def check_time_button(self, main):
        """The middle of the basic page's "Check Time" button (main window coordinates): the
        last white run of the time row, right of the time field's, read a little above the
        labels so that no glyph breaks it."""
        seen = {}

        def found():
            shot = self.screen("check_time.png")
            row = subprocess.run(["convert", shot, "-crop", "1100x1+%d+%d" % (main["X"] + 600, main["Y"] + 398),
                                  "+repage", "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
            white = [min(row[3 * i:3 * i + 3]) >= 235 for i in range(len(row) // 3)]
            runs, start = [], None
            for i, w in enumerate(white + [False]):
                if w and start is None:
                    start = i
                elif not w and start is not None:
                    runs.append((start, i))
                    start = None
            seen["runs"] = [(600 + a, 600 + b) for a, b in runs if b - a >= 60]
            return len(seen["runs"]) >= 2
        if not shell.poll(found, 30):
            self.shot("failure.png")
            fail("no time field and \"Check Time\" button on the basic page (white runs %r)" % (seen.get("runs"),))
        left, right = seen["runs"][-1]
        return (left + right) // 2, 409

    def config_value(self, section, key):
        parser = configparser.RawConfigParser()
        parser.optionxform = str
        parser.read(os.path.join(self.work, "config.ini"))
        return parser.get(section, key, fallback="")

    def register_save(self, main, port, switch):
        self.show_page(main, 5)  # "Register Config"
        if switch:
            self.click(main, 790, 137)  # the Enable switch
        self.click(main, 1003, 185)  # the address field
        self.tool("xdotool", "key", "ctrl+a")
        self.tool("xdotool", "type", "--delay", "20", "127.0.0.1")
        self.click(main, 1015, 226)  # the port field
        self.tool("xdotool", "key", "ctrl+a")
        self.tool("xdotool", "type", "--delay", "20", str(port))
        self.click(main, 1232, 269)  # "Save"

    def run(self):
        self.set_config("AcceleratorKey", "OpenSystemConfig", F5)
        content = theme_color(self.theme, "content_color")
        proc = self.first_login()
        # The "Basic Config" tool button of the home page opens the setup window.
        main = self.open_setup_from_home(proc.pid)
        english = self.english = []
        strip = (main["X"], main["Y"] + 56, 740, 32)
        for i, title in enumerate(TABS):
            self.click(main, 66 + 120 * i, 71)
            path = os.path.join(self.shots, "s%02d_%s.png" % (i + 1, title.split()[0].split("/")[0].lower()))
            if english:
                # The tab row lights the clicked tab in place of the one before it.
                wait_for(lambda: shell.changed(english[-1], self.shot("probe.png", settle=False), *strip) >= 0.02, 30,
                         "the %r tab to light" % title)
            english.append(path)
            self.shot(os.path.basename(path))
            if title.split()[0] not in self.text_in(os.path.basename(path), 120 * i, 58, 130, 28):
                fail("the tab %r is not shown" % title)
            # The page body, away from its controls, is painted in the theme's content colour.
            seen = pixel(path, 200, 900)
            if any(abs(seen[k] - content[k]) > 8 for k in range(3)):
                fail("page %r is painted %s, not the content colour %s" % (title, seen, content))

        # Hot keys: a key that another row holds is refused and leaves the row empty.
        self.show_page(main, 3)  # "Hot Keys"
        self.click(main, 1167, key_row(0))
        self.tool("xdotool", "key", "F5")
        self.notice(proc, "Already Exist", "the duplicate key notice")
        self.shot("s07_duplicate_key.png")
        if self.text_in("s07_duplicate_key.png", 1070, key_row(0) - 14, 195, 28).strip():
            fail("the refused key stayed in its row")
        # F12 for "LockApp", saved: once the focus leaves the editors it asks to lock.
        self.click(main, 1167, key_row(7))
        self.tool("xdotool", "key", "F12")
        self.click(main, 1232, 542)  # "Save"
        wait_for(lambda: self.config_value("AcceleratorKey", "LockScreen") == "16777275", 10, "F12 stored")
        self.click(main, 300, 900)
        self.tool("xdotool", "key", "F12")
        self.notice(proc, "lock the screen", "the lock question", key="Escape")

        port = free_port()
        self.register_save(main, port, switch=True)
        self.notice(proc, "Start register success", "the start notice")
        self.shot("s10_register_started.png")
        if listeners(port) != ["127.0.0.1:%d" % port]:
            fail("listeners on port %d: %s" % (port, listeners(port)))
        # The stored switch starts the server again with the next run.
        self.end(proc)
        if listeners(port):
            fail("the listener outlived the program")
        # A device stored while the program is down, its password still in clear as an older
        # file holds it: the next start seals it and logs the device in.
        self.device_rows("insert into DeviceTable (deviceId, name, ip, port, user, passwd, myGroup, manufactory, "
                         "addingMode, devclass, videoInNum, alarmInNum) values "
                         "(1, 'Gate HIK', '192.168.1.64', 8000, 'admin', '%s', 0, 3, 1, 1, 2, 1)"
                         % resource.HIK_PASSWORD)
        proc = self.start("second")
        self.login_with_kept_password(proc, "the login of the second run")
        main = wait_for(lambda: self.main_window(proc.pid), 90, "the second main window")[1]
        wait_for(lambda: listeners(port) == ["127.0.0.1:%d" % port], 30, "the listener after the restart")
        wait_for(lambda: "NET_DVR_Login_V30 device=192.168.1.64" in read(self.hik_log), 60, "the device's login")
        # The file may be busy a moment while the program writes it.
        wait_for(lambda: self.device_rows("select passwd from DeviceTable").startswith("$orvsec1$"), 15,
                 "the device password sealed in the file")
        # "Check Time" sets the time of every device at once, without saving or restarting.
        self.open_setup(proc)
        self.show_page(main, 0)  # "Basic Config"
        # The button is clicked where the screen shows its label: the page's form is centred and
        # its widest row holds the store path, whose drawn width follows the random letters of
        # the run's temporary folder, so the button stands where no fixed place can say (a CI
        # run's clicks all missed it). On a busy machine the page may still be laid out when a
        # click lands: it is made again (a second time set is harmless) until the device log
        # shows it.
        time_set = "NET_DVR_SetDVRConfig command=%d" % HCSDK_CFG_SET_TIME
        for _ in range(6):
            x, y = self.check_time_button(main)
            self.click(main, x, y)
            if shell.poll(lambda: time_set in read(self.hik_log), 5):
                break
        wait_for(lambda: time_set in read(self.hik_log), 30, "the time set on the device")
        self.click(main, 300, 900)
        self.tool("xdotool", "key", "F12")
        self.notice(proc, "lock the screen", "the lock question after the restart", key="Escape")
        self.open_setup(proc)
        # Off: the listener goes.
        self.show_page(main, 5)  # "Register Config"
        self.click(main, 790, 137)
        self.click(main, 1232, 269)
        self.notice(proc, "Stop register success", "the stop notice")
        wait_for(lambda: not listeners(port), 15, "the listener to go")
        # A port that another program holds.
        holder = socket.socket()
        holder.bind(("127.0.0.1", 0))
        holder.listen(1)
        taken = holder.getsockname()[1]
        try:
            self.register_save(main, taken, switch=True)
            self.notice(proc, "Start register fail", "the failure notice")
            self.shot("s11_register_refused.png")
        finally:
            holder.close()

        # Initial page "Preview": the program restarts by itself and opens Monitor 1 again.
        self.click(main, 208, 29)  # the Home tab
        self.click_until(main, 187, 187, lambda: self.tab_reads("Monitor"), "the Realtime Video tile")
        monitor = self.shot("s12_monitor1.png")
        # The workspace, stored every 5 s, holds Monitor 1 (page 3) as the last page and among
        # the open pages.
        workspace = ("select (select configvalue from config where id = 1) || '|' || "
                     "(select count(*) from openmoudle where moudle = 3)")
        base = os.path.join(self.work, "basedata.db")
        wait_for(lambda: self.tool("sqlite3", base, workspace) == "3|1", 30, "Monitor 1 stored in the workspace")
        self.open_setup(proc)
        self.show_page(main, 0)  # "Basic Config"
        popup = self.popup_list(proc.pid, main, 1044, 117, "the Intial Page list")
        self.tool("xdotool", "key", "Down")
        self.tool("xdotool", "key", "Return")
        wait_for(lambda: popup[0] not in [w for w, _ in self.windows(proc.pid)], 20, "the Intial Page list to close")
        self.click(main, 1044, 372)  # "AlarmPiCover:"
        self.tool("xdotool", "type", "--delay", "20", "30")
        # "save" (70 pixels wide) ends where that field ends: the form is centred, and its width
        # follows its labels' font.
        self.click(main, self.field_right(main, 1044, 372) - 35, 513)  # "save"
        self.notice(proc, "restart the program", "the restart question")
        pid = self.restarted_login(proc, "the program did not end for its restart", "the restarted program",
                                   "the login of the restarted program")
        if self.config_value("system", "initialpage") != "1":
            fail("the initial page is stored as %r" % self.config_value("system", "initialpage"))
        restarted = type("Restarted", (), {"pid": pid})()
        self.login_with_kept_password(restarted, "the login of the restarted program")
        wait_for(lambda: self.main_window(pid), 90, "the restarted main window")
        wait_for(lambda: self.tab_reads("Monitor"), 30, "Monitor 1 after the restart")
        again = self.shot("s13_monitor1_after_restart.png")
        share = shell.changed(monitor, again, 0, 0, 1920, 1080)
        if share > 0.05:
            fail("Monitor 1 after the restart differs from before in %.3f of the screen" % share)
        archive = os.path.join(self.root, "site.cfg")
        self.export_archive(main, pid, archive)
        self.terminate_restarted(pid, "the restarted program to end")
        names = subprocess.run(["unzip", "-Z1", archive], capture_output=True, text=True).stdout.split()
        if names != ["config", "db_device.db", "db_log.db", "config.ini", "basedata.db"]:
            fail("the archive holds %s" % names)
        key = open(os.path.join(self.env["XDG_CONFIG_HOME"], "orvane", "secret.key"), "rb").read()
        for name in names:
            if key in subprocess.run(["unzip", "-p", archive, name], capture_output=True).stdout:
                fail("the key file's bytes are in the archive entry " + name)
        self.import_into_second_folder(archive)
        self.chinese_pages(english)
        self.expect_no_missing_pictures("the system setup run")
        self.expect_no_sanitizer_reports()


def main():
    args = shell.arguments("program", "theme", "shots")
    missing = shell.missing_tool(("Xvfb", "xdotool", "import", "sqlite3", "tesseract", "convert", "ss"))
    if missing is not None:
        return missing
    run = SetupRun(args)

    def checked():
        run.run()
        run.expect_no_sanitizer_reports()
    return shell.run_to_end(run, checked, lambda: run.shot("failure.png"))


if __name__ == "__main__":
    sys.exit(main())
