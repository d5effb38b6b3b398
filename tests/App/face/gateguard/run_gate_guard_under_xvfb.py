#!/usr/bin/env python3
"""Scripted run of the program Orvane under a private Xvfb display through the gate-guard
page, from a fresh program folder whose config.ini names the terminals' listen address and a
picture store: the listener bound to that address alone; a simulated face terminal added as a
new user would, on "Resource Manage" in gate-guard mode with "Add Device" ("Get Device Info"
with a wrong password reads "Fail", with the right one the SN code reads the terminal's key;
"Save" stores a gate-guard row with the key and a sealed password), the login round logging it
in (key, password, clock) and key polls keeping it alive, no password ever logged; after a
restart the page reopened by the workspace restore (page 17) and painted; pushes from the
terminal become rows (inline and FTP pictures, a stranger's placeholder), a push forged from
another address with the terminal's key does not; the terminal going silent (taking requests,
answering none) is reported offline within the library's silence limit and a keep-alive round
and shown so in the tree; answering again it is logged in, online, and its pushes land without
a new tick; the query pages and its detail shows three faces; at the end the program leaves
the terminal's listener port free. A last start in Chinese restores the page with its tabs,
table header and title-bar tab in CJK glyphs. Exit code 77 (skipped) when Xvfb, xdotool,
ImageMagick, tesseract, ss or the sqlite3 tool is missing.
"""
import hashlib
import http.client
import urllib.parse
import datetime
import json
import os
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(TESTS, "App", "shell"))
sys.path.insert(0, os.path.join(TESTS, "App", "resource"))
sys.path.insert(0, os.path.join(TESTS, "App", "event"))
import run_program_under_xvfb as shell  # noqa: E402
import run_resource_pages_under_xvfb as resource  # noqa: E402
import run_substation_page_under_xvfb as substation  # noqa: E402
from screenshot_regions import centred_text_match  # noqa: E402
import screen_words  # noqa: E402

TERMINAL = "127.0.42.20"
# Distinct enough that finding it in a log can only mean the password was written there.
PASSWORD = "Gk7Qm2Tz58"
# Another loopback address, where no terminal is logged in.
FORGER = "127.0.0.77"
# What a user might mistype, which the terminal refuses.
WRONG_PASSWORD = "Wr0ngPass91"
# The key the terminal serves, not the simulator's default.
DEVICE_KEY = "7C3E9A51F2D84B60"
# The library's silence limit and keep-alive round, shortened for the run, how long a round
# waits for a poll's answer and how long a command waits for its answer (the library's own
# figures).
SILENCE_S = 3
KEEPALIVE_MS = 500
KEEPALIVE_ANSWER_WAIT_S = 3
COMMAND_ANSWER_WAIT_S = 5
# The library notes a terminal's last answer in whole seconds and, at the end of each
# keep-alive round, reports the sessions silent for longer than the limit. A round that polls
# a silent terminal lasts at least its rest and the wait for the unanswered poll (3.5 s, more on
# a loaded machine, never less), so once the limit and the second the clock rounds off have
# passed (4 s) the report comes at the end of the second unanswered round at the latest: the
# judgement counts the terminal's unanswered polls, not seconds. The report reaches the
# program's log and its tree through the interface thread (a queued slot): two rounds more
# (7 s) are left for it there on a loaded machine.
OFFLINE_REPORTED_WITHIN_POLLS = 2 + 2
# On that report the tree changes at once: the logout, which first asks the terminal to stop
# its pushes and so waits for a silent terminal's answer, runs on the manager's own thread.
OFFLINE_SHOWN_WITHIN_POLLS = OFFLINE_REPORTED_WITHIN_POLLS
# A generous wait for the report, so that one that never comes fails with the polls it let by.
OFFLINE_WAIT_S = 120
# The resource page's gate-guard mode switch: the point clicked and a corner of its box,
# blue once it is ticked.
# The box stands this far left of its text's first letter (the row is laid out right of a
# stretch, so where it stands follows the widths of the texts after it); the corner lies 3
# pixels up and left of the point.
GATE_MODE_ROW = (900, 96, 800, 24)
GATE_MODE_BOX_LEFT_OF_TEXT = 14
CHECKED_BLUE = (68, 154, 234)
# The gate-guard form, its size and points inside it: the fields' column and each row's
# middle, the status line's top, the buttons.
FORM = (400, 350)
FORM_FIELD_X = 225
FORM_ROWS = {"name": 61, "ip": 117, "port": 145, "local": 173, "password": 201, "sn": 229}
FORM_STATUS_Y = 298
FORM_GET_INFO = (195, 257)
FORM_SAVE = (222, 328)
ONLINE_BLUE = (0x4F, 0xC3, 0xF7)
OFFLINE_GREY = (0x7A, 0x86, 0x99)
RECORD_GREEN = (0x10, 0xC0, 0x20)
# The picture box's placeholder: its background and its silhouette.
PLACEHOLDER_BACK = (0xDF, 0xE6, 0xEE)
PLACEHOLDER_FIGURE = (0xAA, 0xB6, 0xC4)
# The pictures the terminal serves on FTP: a pushed record's and the person's four faces.
GATE_PINK = (0xF0, 0x90, 0xB0)
FACE_COLOURS = [(0xC8, 0x14, 0xC8), (0x14, 0xC8, 0xC8), (0xE6, 0x78, 0x14), (0xE6, 0xE6, 0x14)]
# The live table: its rows' area and the bands of its rows, as x, y, width, height.
LIVE_TABLE = (275, 122, 1445, 690)
LIVE_ROW = lambda i: (290, 126 + 35 * i, 1400, 30)
# The query table's first row (its Detail button left out).
QUERY_FIRST_ROW = (300, 128, 1340, 34)
# The panel's boxes: the captured picture and the registered face (a point of the picture,
# a point of the placeholder's background and of its figure).
CAPTURED = (126, 223)
FACE = (126, 410)
FACE_BACK = (70, 330)
FACE_FIGURE = (126, 386)
# The gate-guard page's texts in the Chinese interface, each with its region in the main
# window (x, y, width, height, the text centred in it) and its colours: the page's tab in the
# title bar, the page's two tabs (the first one current) and the live table's header.
HEADER_Y, HEADER_H = 90, 30
CHINESE_TEXTS = [
    ("the page's tab in the title bar", "\u95e8\u7981", (325, 14, 60, 30), "#E6E6E6", "#1A2430"),
    ("the GateGuard Realtime tab", "\u95e8\u7981\u5b9e\u65f6", (5, 56, 120, 30), "#1E8CE6", "#2D3A50"),
    ("the GateGuard Query tab", "\u95e8\u7981\u67e5\u8be2", (125, 56, 120, 30), "white", "#3C4B64"),
] + [("the live table's %s column" % name, text, (centre - width // 2, HEADER_Y, width, HEADER_H), "white", "#586579")
     for name, text, centre, width in (
         ("Index", "\u5e8f\u53f7", 311, 76), ("Detect Time", "\u68c0\u6d4b\u65f6\u95f4", 510, 130),
         ("Device", "\u8bbe\u5907", 775, 130), ("Event Type", "\u4e8b\u4ef6\u7c7b\u578b", 987, 130),
         ("Name", "\u59d3\u540d", 1199, 130), ("ICNumber", "IC \u5361\u53f7", 1517, 130))]
fail = shell.fail
wait_for = shell.wait_for


free_port = shell.free_port


def port_free(address, port):
    """Nothing listens there (connections of the ended program may still wait out their
    TIME_WAIT, which does not keep a new listener out)."""
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        s.bind((address, port))
        return True
    except OSError:
        return False
    finally:
        s.close()


def pixel_near(path, x, y, colour, tolerance=48):
    return substation.near(substation.pixel(path, x, y), colour, tolerance)


def ink(path, box):
    """The share of dark (text) pixels in a region of a light table."""
    x, y, w, h = box
    out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-colorspace", "Gray",
                          "-threshold", "50%", "-negate", "-format", "%[fx:mean]", "info:"],
                         capture_output=True, text=True, check=True).stdout
    return float(out)


def line_pixels(path, x, y, w):
    raw = subprocess.run(["convert", path, "-crop", "%dx1+%d+%d" % (w, x, y), "+repage", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]


def colour_runs(pixels, colours, tolerance=40, least=20):
    """The colours met along a line, one entry per stretch of at least `least` pixels near one
    of them (a picture box crossed by the line)."""
    runs = []
    current, length = None, 0
    for p in pixels + [None]:
        found = None if p is None else next((i for i, c in enumerate(colours)
                                             if substation.near(p, c, tolerance)), None)
        if found == current:
            length += 1
            continue
        if current is not None and length >= least:
            runs.append(current)
        current, length = found, 1
    return runs


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def files_under(folder):
    found = set()
    for top, _, names in os.walk(folder):
        found.update(os.path.join(top, n) for n in names)
    return found


def jpeg(path, colour):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["convert", "-size", "64x64", "xc:#%02x%02x%02x" % colour, "-quality", "95", path], check=True)


class Terminal:
    """peers/face_terminal.py of MirelSDK's tests, with its request log."""

    def __init__(self, root):
        self.folder = os.path.join(root, "terminal")
        os.makedirs(os.path.join(self.folder, "ftp"))
        self.log = os.path.join(self.folder, "requests.log")
        script = os.path.join(TESTS, "Base", "MirelSDK", "peers", "face_terminal.py")
        self.proc = subprocess.Popen(["/usr/bin/python3", script, "--address", TERMINAL, "--log", self.log,
                                      "--ftp-home", os.path.join(self.folder, "ftp"), "--no-talk",
                                      "--password", PASSWORD, "--device-key", DEVICE_KEY],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.port = int(self.proc.stdout.readline().split()[1])
        self.ftp_port = int(self.proc.stdout.readline().split()[1])

    def command(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        return self.proc.stdout.readline().strip()

    def create_person(self, person, name, ic):
        body = urllib.parse.urlencode({"pass": PASSWORD, "person": json.dumps(
            {"id": person, "name": name, "idcardNum": ic})})
        conn = http.client.HTTPConnection(TERMINAL, self.port, timeout=10)
        conn.request("POST", "/person/create", body=body,
                     headers={"Content-Type": "application/x-www-form-urlencoded"})
        conn.getresponse().read()
        conn.close()

    def entries(self):
        """Every request in the order the terminal got them."""
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.endswith("\n")]

    def requests(self, path):
        return [e for e in self.entries() if e["path"] == path]

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


class GateGuardRun(resource.ResourceRun):
    def icon_is(self, point, colour):
        self.shot("probe.png", settle=False)
        return pixel_near(os.path.join(self.root, "probe.png"), point[0], point[1], colour, 40)

    def run_lines(self):
        """The live table's rows that hold text, counted from the top."""
        self.shot("probe.png", settle=False)
        path = os.path.join(self.root, "probe.png")
        n = 0
        while n < 6 and ink(path, LIVE_ROW(n)) > 0.002:
            n += 1
        return n

    def expect_listener_on_loopback_only(self, port):
        listening = self.tool("ss", "-ltnH")
        bound = sorted(set(line.split()[3] for line in listening.splitlines()
                           if len(line.split()) > 3 and line.split()[3].endswith(":%d" % port)))
        if bound != ["127.0.0.1:%d" % port]:
            fail("ss -ltn shows the listener port %d bound on %s, not on 127.0.0.1 alone" % (port, bound))
        print("ss -ltn: the listener is bound on %s only" % bound[0], flush=True)

    def expect_login_steps_and_keep_alive(self, since):
        """The login asks the key, sets the password (to itself: the terminal checks it) and
        then the clock, in seconds; the session without heartbeat pushes is kept alive by key
        polls. since: the terminal's requests before this login, left out."""
        wait_for(lambda: "/setTime" in [e["path"] for e in self.terminal.entries()[since:]], 90,
                 "the terminal's clock to be set")
        entries = self.terminal.entries()[since:]
        paths = [e["path"] for e in entries]
        clock = paths.index("/setTime")
        sent = int(entries[clock]["fields"]["timestamp"][0])
        if abs(sent - int(time.time())) > 600:
            fail("the clock was set to %d, not to seconds since 1970" % sent)
        print("terminal logged in, clock set to %d" % sent, flush=True)
        key = paths.index("/getDeviceKey") if "/getDeviceKey" in paths else -1
        password = paths.index("/setPassWord") if "/setPassWord" in paths else -1
        if not 0 <= key < password < clock:
            fail("the login's requests came in the order %s" % paths[:clock + 1])
        fields = entries[password]["fields"]
        if fields.get("oldPass") != [PASSWORD] or fields.get("newPass") != [PASSWORD]:
            fail("the password step sent other passwords than the terminal's")
        polls = lambda: [e for e in self.terminal.entries()[since + clock + 1:] if e["path"] == "/getDeviceKey"]
        wait_for(lambda: len(polls()) >= 2, 30, "the keep-alive's key polls after the login")
        if any(e["fields"].get("pass") != [PASSWORD] for e in polls()):
            fail("a keep-alive poll did not carry the terminal's password")
        print("login: key, password, clock; then %d keep-alive key polls" % len(polls()), flush=True)

    def form_status(self, form, expected, timeout, what):
        """Waits for the form's status line (under the fields, over the buttons) to read a text."""
        g = form[1]
        self.wait_for_text(expected, g["X"], g["Y"] + FORM_STATUS_Y, FORM[0], 24, timeout, what)

    def sn_code(self, form):
        """The SN code field as tesseract reads it: dark hexadecimal digits on white."""
        g = form[1]
        x, y = g["X"] + FORM_FIELD_X - 90, g["Y"] + FORM_ROWS["sn"] - 11
        crop = os.path.join(self.root, "sn.png")
        subprocess.run(["convert", os.path.join(self.root, "probe.png"), "-crop", "180x23+%d+%d" % (x, y), "+repage",
                        "-colorspace", "Gray", "-resize", "400%", crop], check=True)
        result = subprocess.run(["tesseract", crop, "-", "--psm", "7", "-c",
                                 "tessedit_char_whitelist=0123456789ABCDEF"], capture_output=True, text=True)
        return result.stdout.strip().replace(" ", "")

    def type_into(self, form, row, text):
        self.click(form[1], FORM_FIELD_X, FORM_ROWS[row])
        self.tool("xdotool", "key", "ctrl+a")
        self.tool("xdotool", "type", "--delay", "20", text)

    def add_terminal_by_form(self, proc):
        """Resource Manage in gate-guard mode, Add Device: "Get Device Info" with a wrong
        password reads "Fail" and no SN code; with the right one the SN code is the key the
        terminal serves; "Save" stores a gate-guard row with that key and a sealed password,
        which the login round logs in."""
        main = self.main
        self.click_until(main, 958, 790, lambda: self.page_tab_reads("Resource"), "the Resource Manage tile")
        self.shot("g00a_resource_manage.png")
        # The switch shows because the gate-guard manager exists.
        found = {}

        def switch_read():
            shot = self.shot("probe.png", settle=False)
            found["box"] = screen_words.find(shot, "Gate Guard Mode", GATE_MODE_ROW, self.root)
            return found["box"] is not None
        shell.wait_for(switch_read, 30, "the gate-guard mode switch")
        left, top, _, bottom = found["box"]
        box = (left - GATE_MODE_BOX_LEFT_OF_TEXT, (top + bottom) // 2)
        corner = (box[0] - 3, box[1] - 3)
        self.click_until(main, *box, lambda: self.icon_is(corner, CHECKED_BLUE),
                         "the gate-guard mode switch")
        self.click(main, 334, 108)  # "Add Device"
        form = shell.poll(lambda: self.window_of_size(proc.pid, *FORM), 30)
        if not form:
            fail("Add Device in gate-guard mode opened no gate-guard form; windows: %s" % self.windows(proc.pid))
        self.wait_active(form)
        g = form[1]
        self.shot("g00b_gate_guard_form.png")
        # The local address offered is the configured listen address.
        local = self.text_in("g00b_gate_guard_form.png", g["X"] + FORM_FIELD_X - 90, g["Y"] + FORM_ROWS["local"] - 11,
                             160, 23)
        if "127.0.0.1" not in local:
            fail("the form's local address reads %r, not the configured 127.0.0.1" % local)
        self.type_into(form, "name", "Front gate")
        self.type_into(form, "ip", TERMINAL)
        self.type_into(form, "port", str(self.terminal.port))
        self.type_into(form, "password", WRONG_PASSWORD)
        wrong_from = len(self.terminal.entries())
        self.click(g, *FORM_GET_INFO)
        self.form_status(form, "Fail", 30, "the form to say the wrong password failed")
        self.shot("g00c_wrong_password.png")
        if self.sn_code(form):
            fail("the SN code reads %r after the wrong password" % self.sn_code(form))
        tried = [e for e in self.terminal.entries()[wrong_from:] if e["path"] == "/getDeviceKey"]
        if not tried or tried[0]["fields"].get("pass") != [WRONG_PASSWORD]:
            fail("the wrong password never reached the terminal, which should have refused it")
        if self.device_rows("select count(*) from DeviceTable") != "0":
            fail("the failed trial stored a device")

        self.type_into(form, "password", PASSWORD)
        self.click(g, *FORM_GET_INFO)
        self.form_status(form, "successful", 30, "the form to get the device's message")
        answer = self.terminal.command("key")
        if not answer.startswith("KEY "):
            fail("the terminal did not tell its key: " + answer)
        key = answer.split()[1]
        read = []

        def shows_key():
            self.shot("probe.png", settle=False)
            read[:] = [self.sn_code(form)]
            return read[0] == key
        if not shell.poll(shows_key, 20):
            fail("the SN code reads %r, not the terminal's key %s" % (read[0] if read else "", key))
        self.shot("g00d_device_info.png")
        print("Get Device Info: the SN code reads the terminal's key %s" % key, flush=True)
        if self.device_rows("select count(*) from DeviceTable") != "0":
            fail("Get Device Info stored a device")

        saved_from = len(self.terminal.entries())
        self.click(g, *FORM_SAVE)
        wait_for(lambda: not self.window_of_size(proc.pid, *FORM), 30, "the form to close on Save")
        row_sql = "select name, ip, port, devclass, seqNum from DeviceTable"
        expected = "Front gate|%s|%d|4|%s" % (TERMINAL, self.terminal.port, key)
        if not shell.poll(lambda: self.device_rows(row_sql) == expected, 20):
            fail("the device table holds %r, not %r" % (self.device_rows(row_sql), expected))
        sealed = wait_for(lambda: self.device_rows("select passwd from DeviceTable"), 20, "the stored password")
        dump = wait_for(lambda: self.device_rows(".dump"), 20, "a dump of the device database")
        if PASSWORD in sealed or PASSWORD in dump or WRONG_PASSWORD in dump:
            fail("the terminal's password is stored in clear text (or not at all)")
        print("saved: %s, the password sealed" % expected, flush=True)
        # The login round logs the saved terminal in and sets its clock.
        self.expect_login_steps_and_keep_alive(saved_from)
        # The device table (in gate-guard mode) lists it online.
        self.wait_for_text(TERMINAL, 0, 170, 1920, 32, 30, "the terminal's row in the device table")
        self.wait_for_text("Online", 1450, 170, 220, 32, 30, "the terminal's row to read Online")
        self.shot("g00e_saved.png")

    def expect_forged_push_dropped(self, store, shown):
        """A push from another loopback address naming the terminal's key reaches no row, no
        panel and no file; the program says once that it dropped that source's pushes."""
        files = files_under(store)
        before = self.screen("table-before-forged.png")
        forged = os.path.join(self.root, "forged.jpg")
        jpeg(forged, (0x80, 0x40, 0x10))
        answer = self.terminal.command("attendance inline p9 %s type=face_2 time=1700000789555 picture=%s"
                                       % (FORGER, forged))
        if not answer.startswith("DONE"):
            fail("the forged push could not be sent: " + answer)
        print("forged push answered: " + answer, flush=True)
        wait_for(lambda: "pushes from %s" % FORGER in open(self.proc.log, errors="replace").read(), 20,
                 "the program to drop the pushes from " + FORGER)
        after = self.grab("g03b_forged_push.png")
        share = shell.changed(before, after, *LIVE_TABLE)
        if share > 0.0005:
            fail("the live table changed after the forged push (%.4f of its pixels)" % share)
        if not pixel_near(after, *CAPTURED, (0xe0, 0x10, 0x10)):
            fail("the panel no longer shows the terminal's own last picture after the forged push")
        if files_under(store) != files:
            fail("the forged push left files: %s" % sorted(files_under(store) - files))

    def expect_ftp_record_row(self, store):
        """A recognised person's record whose picture waits on the terminal's FTP server: the
        picture is fetched and stored as served, the panel shows it with the person's face, and
        it is the table's second row (the forged push before it added none)."""
        served = os.path.join(self.terminal.folder, "ftp", "pics", "gate.jpg")
        alarms = os.path.join(store, "GateFaceAlarm")
        kept = files_under(alarms)
        answer = self.terminal.command("attendance path p1 type=face_0 time=1700000791500 ftp=/pics/gate.jpg")
        if "status=200" not in answer:
            fail("the FTP record's push was not taken: " + answer)
        stored = os.path.join(alarms, "%s_%d" % (TERMINAL, self.terminal.port), "p1_1700000791500.jpg")
        wait_for(lambda: os.path.exists(stored), 20, "the FTP record's picture on disk")
        if sha256(stored) != sha256(served):
            fail("the stored FTP picture differs from the served one")
        if files_under(alarms) - kept != {stored}:
            fail("the FTP record stored %s" % sorted(files_under(alarms) - kept))

        def panel_shows():
            self.shot("probe.png", settle=False)
            probe = os.path.join(self.root, "probe.png")
            return pixel_near(probe, *CAPTURED, GATE_PINK) and pixel_near(probe, *FACE, FACE_COLOURS[0])
        wait_for(panel_shows, 20, "the panel to show the FTP picture and the person's face")
        row = []

        def second_row():
            if self.run_lines() != 2:
                return False
            row[:] = [self.text_in("probe.png", *LIVE_ROW(0))]
            # Its running number is 2: the forged push took none.
            return row[0].split()[:1] == ["2"] and "Ident" in row[0] and "Zhang" in row[0]
        if not shell.poll(second_row, 20):
            fail("the live table shows %d rows, the top one reading %r" % (self.run_lines(), row[0] if row else ""))
        self.shot("g03c_ftp_record.png")
        print("FTP record row: %s" % row[0], flush=True)

    def expect_offline_while_silent(self, icon):
        """The terminal stops answering but takes every request (its connections stay open):
        the program's keep-alive polls still reach it, its log reports the terminal offline
        within two unanswered keep-alive rounds, and the tree shows it offline (its
        icon grey) while the logout still waits for the switch-off's answer."""
        silent_from = len(self.terminal.entries())
        if not self.terminal.command("fault * silent").startswith("DONE"):
            fail("the terminal did not go silent")
        log = self.logs[-1]
        ended = lambda: open(log, errors="replace").read().count("CGateGuardManager: session")  # noqa: E731
        ended_before = ended()

        def unanswered_polls():
            return sum(1 for e in self.terminal.entries()[silent_from:] if e["path"] == "/getDeviceKey")
        for what, bound, seen in (
                ("the log reported", OFFLINE_REPORTED_WITHIN_POLLS,
                 lambda: "Gate Device Offline" in open(log, errors="replace").read()),
                ("the tree showed", OFFLINE_SHOWN_WITHIN_POLLS, lambda: self.icon_is(icon, OFFLINE_GREY))):
            # The polls are counted before each look: when a look does not find the report yet,
            # at least that many polls went unanswered before it, however slow the looks are.
            end = time.monotonic() + OFFLINE_WAIT_S
            while True:
                polls = unanswered_polls()
                if seen():
                    break
                if polls > bound or time.monotonic() > end:
                    fail("%s the silent terminal offline %s after %d unanswered keep-alive polls (the silence "
                         "limit of %d s, a keep-alive round of %d ms and %d s for the unanswered poll; at most "
                         "%d polls)" % (what, "not yet" if polls > bound else "never", polls, SILENCE_S,
                                        KEEPALIVE_MS, KEEPALIVE_ANSWER_WAIT_S, bound))
                time.sleep(0.2)
            print("%s the silent terminal offline within %d unanswered keep-alive polls (bound %d)"
                  % (what, polls, bound), flush=True)
        self.shot("g04_offline.png")
        # The interface did not wait for the silent terminal: the session's logout, held by the
        # switch-off the terminal leaves unanswered, ends only after the tree changed.
        if ended() != ended_before:
            fail("the session of the silent terminal ended before the tree showed it offline")
        wait_for(lambda: ended() > ended_before, COMMAND_ANSWER_WAIT_S + 20, "the logout of the silent terminal to end")
        # Silence, not a refused connection: the polls were taken and left unanswered.
        polled = [e for e in self.terminal.entries()[silent_from:] if e["path"] == "/getDeviceKey"]
        if not polled:
            fail("no keep-alive poll reached the silent terminal")
        print("%d requests for the key reached the silent terminal unanswered" % len(polled), flush=True)

    def expect_chinese_page(self, english):
        """The program started in Chinese restores the gate-guard page, whose tabs, table
        header and tab in the title bar show their texts in CJK glyphs where the English page
        (`english`, a screenshot of it) shows English words."""
        self.set_config("system", "syslang", 1)
        self.seed_workspace()
        proc = self.start("gate_zh_CN")
        self.proc = proc
        self.language = "zh"
        self.login_with_kept_password(proc, "the Chinese login dialog")
        main = wait_for(lambda: self.main_window(proc.pid), 90, "the Chinese main window")[1]
        place = lambda box: (main["X"] + box[0], main["Y"] + box[1], box[2], box[3])
        look = {"sizes": range(10, 17), "slack": (10, 4)}
        _, realtime, box, fill, back = CHINESE_TEXTS[1]
        chinese = os.path.join(self.shots, "g12_gate_guard_zh_CN.png")
        # Screenshots until the restored page's first tab is painted in Chinese.
        wait_for(lambda: self.grab("g12_gate_guard_zh_CN.png") and
                 centred_text_match(chinese, *place(box), realtime, fill=fill, background=back, **look) >= 0.6,
                 90, "the restored gate-guard page in Chinese")
        self.shot_painted("g12_gate_guard_zh_CN.png", main, "the Chinese gate-guard page")
        for what, text, box, fill, back in CHINESE_TEXTS:
            self.expect_cjk_text(chinese, place(box), english, place(box), text, what, fill=fill, background=back,
                                 **look)
        self.end(proc)

    def seed_workspace(self):
        """The next start restores the gate-guard page (page 17) as the workspace: the page
        open and the one shown last."""
        self.set_config("system", "initialpage", 2)
        base = os.path.join(self.work, "basedata.db")
        self.tool("sqlite3", base, "delete from openmoudle; insert into openmoudle (id, moudle) values (NULL, 17); "
                  "insert or replace into config (id, configvalue) values (1, 17)")
        if self.tool("sqlite3", base, "select moudle from openmoudle union all "
                                      "select configvalue from config where id = 1") != "17\n17":
            fail("the open page could not be stored")

    def expect_no_password_logged(self):
        logs = set(self.logs)
        for top, _, names in os.walk(self.root):
            if not top.startswith(self.terminal.folder):
                logs.update(os.path.join(top, n) for n in names if n.endswith((".log", ".txt")))
        logins = 0
        for log in sorted(logs):
            with open(log, "rb") as f:
                data = f.read()
            for password in (PASSWORD, WRONG_PASSWORD):
                if password.encode() in data:
                    fail("%s holds the password %s, typed into the form, in clear" % (log, password))
            logins += data.count(b"Mrl_Login")
        if not logins:
            fail("no log shows the terminal's login, so none could be checked for its password")
        print("%d logs, %d login lines, no clear password" % (len(logs), logins), flush=True)

    def run(self):
        self.terminal = Terminal(self.root)
        # The persons and pictures the terminal knows: its FTP server serves a record's
        # picture and the faces of the persons.
        for person, name, ic in (("p1", "Zhang San", "1001"), ("p2", "Li Si", "1002")):
            self.terminal.create_person(person, name, ic)
        jpeg(os.path.join(self.terminal.folder, "ftp", "pics", "gate.jpg"), GATE_PINK)
        for i, colour in enumerate(FACE_COLOURS):
            jpeg(os.path.join(self.terminal.folder, "ftp", "faces", "%d.jpg" % i), colour)
        listen_port = free_port("127.0.0.1")
        store = os.path.join(self.work, "store")
        os.makedirs(store, exist_ok=True)
        self.set_config("system", "gateListenIp", "127.0.0.1")
        self.set_config("system", "gateListenPort", listen_port)
        self.set_config("system", "storepath", store)
        # The library's silence limit and keep-alive round, shortened for the run.
        self.env.update({"ORVANE_MIREL_SILENCE_S": str(SILENCE_S), "ORVANE_MIREL_KEEPALIVE_MS": str(KEEPALIVE_MS)})
        first = self.first_login()
        self.proc = first
        self.main = self.main_window(first.pid)[1]
        # The listener runs on the configured address from the start.
        wait_for(lambda: not port_free("127.0.0.1", listen_port), 30, "the terminals' listener")
        self.expect_listener_on_loopback_only(listen_port)
        self.add_terminal_by_form(first)
        # Adding the terminal on the configured address kept the listener where it was.
        self.expect_listener_on_loopback_only(listen_port)
        self.end(first)

        # The next start restores the gate-guard page (page 17) as the workspace, the page
        # open and the one shown last (not the resource page this start left open).
        self.seed_workspace()
        since = len(self.terminal.entries())
        proc = self.start("gate")
        self.proc = proc
        self.login_with_kept_password(proc, "the login dialog")
        main = wait_for(lambda: self.main_window(proc.pid), 90, "the main window")[1]
        self.main = main
        # The listener runs on the configured address from the start.
        wait_for(lambda: not port_free("127.0.0.1", listen_port), 30, "the terminals' listener")
        self.expect_listener_on_loopback_only(listen_port)
        # The registry's login round logs the stored terminal in: its key, then its clock in
        # seconds.
        self.expect_login_steps_and_keep_alive(since)
        # Its password is still sealed, and so is the wrong one tried in the form.
        # (The program may hold the file a moment: it is read until it answers.)
        dump = wait_for(lambda: self.device_rows(".dump"), 20, "a dump of the device database")
        if PASSWORD in dump or WRONG_PASSWORD in dump:
            fail("a password is stored in clear text")
        self.wait_for_text("Guard", 300, 10, 160, 40, 60, "the Gate Guard tab")
        self.shot_painted("g01_gate_guard_page.png", main, "the restored gate-guard page")
        self.wait_for_text("GateGuard Query", 0, 52, 300, 40, 30, "the tab bar")
        tree_x = main["WIDTH"] - 240
        self.wait_for_text("Local", tree_x, 60, 240, 120, 30, "the tree's local group")
        self.click(main, tree_x + 68, 60 + 55)  # the group's arrow
        self.wait_for_text("Front gate", tree_x, 60, 240, 120, 30, "the terminal in the tree")
        self.shot("g02_tree_open.png")

        # Ticking the terminal starts its pushes; a pushed record with its picture inline
        # becomes the table's row and the panel's captured picture.
        self.click(main, tree_x + 108, 133)
        wait_for(lambda: [r for r in self.terminal.requests("/setIdentifyCallBack")
                          if r["fields"].get("callbackUrl", [""])[0]], 20, "the tick to start the pushes")
        picture = os.path.join(self.root, "red.jpg")
        subprocess.run(["convert", "-size", "64x64", "xc:#e01010", "-quality", "95", picture], check=True)
        answer = self.terminal.command("attendance inline p9 type=face_2 time=1700000789123 picture=" + picture)
        if "status=200" not in answer:
            fail("the push was not taken: " + answer)
        stored = os.path.join(store, "GateFaceAlarm", "%s_%d" % (TERMINAL, self.terminal.port), "p9_1700000789123.jpg")
        wait_for(lambda: os.path.exists(stored), 20, "the pushed picture on disk")
        with open(stored, "rb") as a, open(picture, "rb") as b:
            if a.read() != b.read():
                fail("the stored picture differs from the pushed one")

        def panel_red():
            self.shot("probe.png", settle=False)
            return pixel_near(os.path.join(self.root, "probe.png"), 126, 223, (0xe0, 0x10, 0x10))
        wait_for(panel_red, 20, "the panel to show the pushed picture")
        self.wait_for_text("Stranger", 800, 122, 400, 36, 20, "the event's row")
        self.shot("g03_pushed_record.png")
        # A stranger has no registered face: the face box shows the placeholder.
        panel = os.path.join(self.shots, "g03_pushed_record.png")
        if not (pixel_near(panel, *FACE_BACK, PLACEHOLDER_BACK, 16) and
                pixel_near(panel, *FACE_FIGURE, PLACEHOLDER_FIGURE, 16)):
            fail("the stranger's face box shows %s / %s, not the placeholder"
                 % (substation.pixel(panel, *FACE_BACK), substation.pixel(panel, *FACE_FIGURE)))
        self.expect_forged_push_dropped(store, picture)
        self.expect_ftp_record_row(store)

        # The terminal goes silent (it takes requests and never answers them): the program
        # reports it offline within the silence limit and a keep-alive round, and the tree
        # shows it so; it answers again: the login round logs it in, and a push lands without
        # ticking it again.
        icon = (main["WIDTH"] - 108, 133)  # the terminal's icon in the tree
        self.expect_offline_while_silent(icon)
        recovered = len(self.terminal.entries())
        self.terminal.command("fault * none")
        # A new session: the login sets the password again (a session kept from before the
        # silence would not).
        wait_for(lambda: "/setPassWord" in [e["path"] for e in self.terminal.entries()[recovered:]], 90,
                 "a new login of the terminal once it answers again")
        self.expect_login_steps_and_keep_alive(recovered)
        listens = lambda: [r for r in self.terminal.requests("/setIdentifyCallBack")
                           if r["fields"].get("callbackUrl", [""])[0]]
        wait_for(lambda: len(listens()) >= 2, 20, "the pushes to be switched on again")
        wait_for(lambda: [r for r in self.terminal.entries()[recovered:] if r["path"] == "/setIdentifyCallBack"
                          and r["fields"].get("callbackUrl", [""])[0]], 20,
                 "the manager to switch the pushes on again after the new login")
        blue = os.path.join(self.root, "blue.jpg")
        subprocess.run(["convert", "-size", "64x64", "xc:#1030e0", "-quality", "95", blue], check=True)
        answer = self.terminal.command("attendance inline p9 type=face_2 time=1700000790456 picture=" + blue)
        if "status=200" not in answer:
            fail("the push after the outage was not taken: " + answer)

        def panel_blue():
            self.shot("probe.png", settle=False)
            return pixel_near(os.path.join(self.root, "probe.png"), 126, 223, (0x10, 0x30, 0xe0))
        wait_for(panel_blue, 20, "the push after the outage in the panel")
        wait_for(lambda: self.icon_is(icon, ONLINE_BLUE), 10, "the tree to show the terminal online")
        self.shot("g05_online_again.png")

        # The query tab: today's records of the terminal, page by page.
        today = datetime.datetime.combine(datetime.date.today(), datetime.time(10, 0))
        self.terminal.command("records 40 %d 60000 p1 p2" % int(today.timestamp() * 1000))
        rec = os.path.join(self.terminal.folder, "ftp", "rec")
        os.makedirs(rec)
        subprocess.run(["convert", "-size", "64x64", "xc:#10c020", "-quality", "95", os.path.join(rec, "0.jpg")],
                       check=True)
        self.click(main, 185, 71)
        self.wait_for_text("No Records", 600, 1040, 300, 32, 20, "the query tab's pager")
        self.click(main, 36, 132)  # the local group's arrow
        self.wait_for_text("Front gate", 20, 100, 260, 100, 20, "the terminal in the query tree")
        self.click(main, 105, 149)
        self.click(main, 150, 1048)  # "Search"
        self.wait_for_text("page 1 of 3, total 40", 600, 1040, 400, 32, 30, "the first page of today's records")
        self.shot("g08_query_first_page.png")
        first_row = self.text_in("g08_query_first_page.png", *QUERY_FIRST_ROW)
        # The person has four faces: the detail shows the first three.
        if not self.terminal.command("faces 4").startswith("DONE"):
            fail("the terminal did not take four faces a person")
        self.click(main, 1796, 149)  # the first row's "Detail"
        detail = wait_for(lambda: self.window_of_size(proc.pid, 500, 400), 30, "the detail dialog")
        self.wait_active(detail)
        self.shot_painted("g09_detail.png", detail[1], "the detail dialog")
        # The record's picture, fetched from the terminal's FTP server, in the captured box.
        g = detail[1]
        wait_for(lambda: self.icon_is((g["X"] + 88, g["Y"] + 122), RECORD_GREEN), 10, "the record's picture")
        faces_seen = []

        def three_faces():
            self.shot("probe.png", settle=False)
            faces_seen[:] = colour_runs(line_pixels(os.path.join(self.root, "probe.png"), g["X"], g["Y"] + 300,
                                                    g["WIDTH"]), FACE_COLOURS)
            return faces_seen == [0, 1, 2]
        if not shell.poll(three_faces, 20):
            fail("the detail's face row shows the faces %s, not the first three of four" % faces_seen)
        self.shot("g10_detail_faces.png")
        print("the detail shows three faces", flush=True)
        self.click_until(detail[1], 500 - 45 + 15, 10 + 15, lambda: not self.window_of_size(proc.pid, 500, 400),
                         "the detail dialog's close button")
        # The next page: its first row is the 17th record, at 10:16.
        self.click(main, 425, 1056)
        self.wait_for_text("page 2 of 3, total 40", 600, 1040, 400, 32, 30, "the second page of today's records")
        self.shot("g11_query_second_page.png")
        second_row = self.text_in("g11_query_second_page.png", *QUERY_FIRST_ROW)
        if "10:16" not in second_row or second_row == first_row:
            fail("the second page's first row reads %r (the first page's %r)" % (second_row, first_row))
        print("second page, first row: %s" % second_row, flush=True)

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
        self.shot_painted("g06_detached.png", detached[1], "the detached gate-guard page")
        self.click_until(detached[1], 1024 - 90 + 15, 15, lambda: not self.window_of_size(proc.pid, 1024, 768),
                         "the return button of the detached window")
        self.wait_for_text("Guard", 300, 10, 160, 40, 10, "the page's tab in the title bar")
        self.shot("g07_embedded_again.png")

        switched_on = len(self.terminal.requests("/setIdentifyCallBack"))
        self.end(proc)
        offs = [r for r in self.terminal.requests("/setIdentifyCallBack")[switched_on:]
                if not r["fields"].get("callbackUrl", [""])[0]]
        if not offs:
            fail("the terminal's pushes were not switched off on exit")
        if proc.returncode != 0:
            fail("the program ended with %s" % proc.returncode)
        if not port_free("127.0.0.1", listen_port):
            fail("the listener port is still taken after the program ended")
        self.expect_chinese_page(os.path.join(self.shots, "g01_gate_guard_page.png"))
        self.terminal.stop()
        self.expect_no_password_logged()
        self.expect_no_missing_pictures("the gate-guard run")
        self.expect_no_sanitizer_reports()
        print("PASS", flush=True)

    def cleanup(self):
        if getattr(self, "terminal", None):
            self.terminal.stop()
        super().cleanup()


def main():
    args = shell.arguments("program", "theme", "devices", "shots")
    missing = shell.missing_tool(("Xvfb", "xdotool", "import", "convert", "sqlite3", "tesseract", "ss"))
    if missing is not None:
        return missing
    run = GateGuardRun(args)

    def evidence():
        run.shot("failure.png")
        terminal = getattr(run, "terminal", None)
        if terminal and os.path.exists(terminal.log):
            print("---- the terminal's requests", flush=True)
            with open(terminal.log, errors="replace") as f:
                print("".join(l[:300] for l in f.readlines()[-30:]), flush=True)
    return shell.run_to_end(run, run.run, evidence)


if __name__ == "__main__":
    sys.exit(main())
