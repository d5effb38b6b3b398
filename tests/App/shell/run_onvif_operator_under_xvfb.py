#!/usr/bin/env python3
"""An operator puts an ONVIF camera into service in the running program, under a private Xvfb
display, from a fresh program folder.

Peers on loopback: the Python ONVIF camera of the SDK's tests and the GStreamer RTSP server it
names as its stream, serving a test pattern of two colours side by side. The operator:
- adds the camera in "Resource Manage" through "Add Device" (manufacturer "ONVIF", which
  proposes port 80; the camera's address, port, user and password typed in); the row is
  stored with manufacturer 6 and no clear password, and reads Online once the transport host
  has loaded onvifbridge with SkyvaultPlatformSDK and logged the camera in; the group dialog's
  device tree shows the camera with the online device picture; in the event plan page the
  camera's channel-1 "Motion Detect" is subscribed and saved (the rows read with sqlite3);
- after a restart (the stored camera logs in again) opens the Monitor page: the tree lists the
  camera's channel with the online channel picture, and a double click plays it in window 1,
  which shows the pattern's two colours (the row then shows the playing picture);
- holds and releases the PTZ panel's "up": the camera logs ContinuousMove, then Stop;
- the camera pushes a motion notification: a row in db_alarm.db and the status bar's Total
  from 0 to 1;
- the RTSP server goes silent while the camera's device service still answers: window 1 drops
  the picture and shows "Stream Interrupt!"; the server comes back: the pattern plays again
  and the notice has gone;
- restarts in Chinese: the add-device form's "save" shows its Chinese text in CJK glyphs.
No log holds the camera's password or a missing-picture warning. Exit code 77 (skipped) when
Xvfb, xdotool, ImageMagick, tesseract, ffmpeg or the sqlite3 tool is missing.
"""
import importlib.util
import os
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run_program_under_xvfb as base  # noqa: E402
import run_onvif_devices_under_xvfb as onvif  # noqa: E402


def _load(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


live = _load("liverun", os.path.join(HERE, "..", "liveview", "run_liveview_under_xvfb.py"))
ptz = _load("ptzrun", os.path.join(HERE, "..", "liveview", "run_ptz_under_xvfb.py"))
resource = _load("resourcerun", os.path.join(HERE, "..", "resource", "run_resource_pages_under_xvfb.py"))
sys.path.insert(0, os.path.join(HERE, "..", "event"))
import screen_words  # noqa: E402

CAMERA_PASSWORD = "Onvif-Op-Pw7"
CAMERA_NAME = "Yard ONVIF"
# The pattern: two colours side by side (left, right), so a mirrored or cut picture shows.
LEFT = (0xC0, 0x28, 0x18)
RIGHT = (0x18, 0x40, 0xC0)
# Places on the screen (1920 x 1080, the main window fills it).
RESOURCE_TILE = (958, 790)
ADD_DEVICE = (334, 108)
FORM_SIZE = (715, 355)
# Inside the add-device form.
FORM_NAME = (226, 68)
FORM_MAKER = (578, 116)
FORM_ADDRESS = (226, 164)
FORM_PORT = (578, 164)
FORM_PASSWORD = (578, 211)
FORM_SAVE = (348, 321)
ONVIF_ENTRY = 3  # QX, Tavrin, HIK, ONVIF, LG
# The event plan page's tile on the home page.
EVENT_PLAN_TILE = (1358, 794)
# The group dialog of the device page, and places inside it.
GROUP_TAB = (186, 70)
ADD_GROUP = (100, 108)
GROUP_DIALOG_SIZE = (1065, 700)
GROUP_LOCAL_ARROW = (78, 188)
GROUP_DEVICE_PICTURE = (139, 205)
GROUP_CANCEL = (940, 670)
# The colour of each state's device and channel pictures in the trees (the pictures' own colours).
STATE_PICTURES = {"online": (0x4F, 0xC3, 0xF7), "offline": (0x7A, 0x86, 0x99), "playing": (0x3D, 0xDC, 0x84)}


def says_interrupted(text):
    """The read text holds the notice "Stream Interrupt!" (tesseract may split or join the
    words, or read the bang as a stroke)."""
    flat = "".join(text.split()).lower()
    return "streaminterrupt" in flat


class OnvifOperatorRun(onvif.OnvifDevicesRun):
    wait_active = resource.ResourceRun.wait_active
    click_until = resource.ResourceRun.click_until
    choose_in_combo = resource.ResourceRun.choose_in_combo
    pointer_to = live.LiveRun.pointer_to
    move_click = live.LiveRun.move_click

    def __init__(self, args):
        super().__init__(args)
        self.n_shot = 0
        self.env["LANG"] = "C.UTF-8"

    # --- peers ------------------------------------------------------------------------
    def start_peers(self):
        pattern = os.path.join(self.root, "pattern.mkv")
        graph = ("color=c=0x%02X%02X%02X:s=160x240:r=25:d=900[l];color=c=0x%02X%02X%02X:s=160x240:r=25:d=900[r];"
                 "[l][r]hstack" % (LEFT + RIGHT))
        subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", graph,
                        "-c:v", "libx264", "-g", "25", "-bf", "0", "-pix_fmt", "yuv420p", pattern], check=True)
        self.server = subprocess.Popen(["/usr/bin/python3", "-u", os.path.join(onvif.PEERS, "rtsp_server.py"),
                                        "--video", pattern], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.server.stdout.readline()
        if not line.startswith("PORT "):
            base.fail("the RTSP server did not start")
        self.rtsp_port = int(line.split()[1])
        # The camera's streams pass a proxy that can make the server go silent and come back.
        self.proxy = subprocess.Popen(["/usr/bin/python3", "-u", os.path.join(onvif.PEERS, "rtsp_proxy.py"),
                                       "--upstream", str(self.rtsp_port)],
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.proxy.stdout.readline()
        if not line.startswith("PORT "):
            base.fail("the RTSP proxy did not start")
        proxy_port = int(line.split()[1])
        self.proxy_lines = []
        self.proxy_cond = threading.Condition()

        def read_proxy():
            for text in self.proxy.stdout:
                with self.proxy_cond:
                    self.proxy_lines.append(text.strip())
                    self.proxy_cond.notify_all()
        threading.Thread(target=read_proxy, daemon=True).start()
        self.start_camera(CAMERA_PASSWORD, ["--stream-base", "rtsp://127.0.0.1:%d/stream?profile=" % proxy_port])
        self.alarm_port = base.free_port()
        self.env.update({"ORVANE_ONVIFBRIDGE_ALARM_PORT": str(self.alarm_port),
                         "ORVANE_SKYVAULT_LISTEN_ADDRESS": "127.0.0.1"})

    def requests(self, operation):
        """The camera's log lines of one operation, in order."""
        with self.camera_lock:
            return [t for t in self.camera_lines if t.startswith("REQ ") and t.split()[2:3] == [operation]]

    # --- screen -----------------------------------------------------------------------
    def snap(self, name):
        self.n_shot += 1
        path = os.path.join(self.shots, "onvif_op_%02d_%s.png" % (self.n_shot, name))
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        print("screenshot " + path, flush=True)
        return live.Image(path)

    def text_at(self, x, y, w, h):
        path = self.grab("probe.png")
        return self.read_text(path, x, y, w, h)

    def wait_for_text(self, text, region, timeout, what):
        found = {}

        def reads():
            found["text"] = self.text_at(*region)
            return text in found["text"]
        if not base.poll(reads, timeout):
            self.snap("failed_text")
            base.fail("timed out waiting for %s (read %r)" % (what, found.get("text")))

    def field_text(self, g, point):
        """The text of a form's input (black on white) around a point of it: the input's
        inside from its left edge (found on the screen: where the white input meets the
        blue-grey form, so a text that begins at the edge is read whole whatever the labels' widths put
        it), without its edges, on a white border for tesseract's single-line reading."""
        path = self.grab("field.png")
        crop = os.path.join(self.root, "field-crop.png")
        x, y = g["X"] + point[0], g["Y"] + point[1]
        row = subprocess.run(["convert", path, "-crop", "%dx1+%d+%d" % (200, x - 200, y), "+repage", "-depth", "8",
                              "rgb:-"], capture_output=True, check=True).stdout
        left = x - 95
        for i in range(199, -1, -1):
            r, _, b = row[3 * i:3 * i + 3]
            if b > r + 20:  # the form's blue-grey ground (the text is grey, the input white)
                left = x - 200 + i + 2
                break
        subprocess.run(["convert", path, "-crop", "150x22+%d+%d" % (left, y - 11),
                        "+repage", "-colorspace", "Gray", "-resize", "300%", "-bordercolor", "white", "-border", "20",
                        crop], check=True)
        return subprocess.run(["tesseract", crop, "-", "--psm", "7"], capture_output=True, text=True).stdout.strip()

    def wait_for_field(self, text, g, point, what):
        if not base.poll(lambda: self.field_text(g, point) == text, 10):
            self.snap("failed_field")
            base.fail("timed out waiting for %s (read %r)" % (what, self.field_text(g, point)))

    def first_login(self):
        proc = self.start("first")
        found = self.first_run_dialog(proc.pid)
        self.wait_active(found)
        g = found[1]
        self.fill_first_run(g)
        base.wait_for(lambda: self.sql("select count(*) from table_user") == "1", 60, "the administrator row")
        self.login_with_kept_password(proc, "the login dialog")
        base.wait_for(lambda: self.main_window(proc.pid), 90, "the main window")
        return proc

    def login_again(self, tag, what):
        proc = self.start(tag)
        self.proc = proc
        found = base.wait_for(lambda: self.window_of_size(proc.pid, 854, 558), 90, what)
        self.wait_active(found)
        self.click_until(found[1], 248 + 168, 379 + 16,
                         lambda: not self.window_of_size(proc.pid, 854, 558) or self.main_window(proc.pid), what)
        base.wait_for(lambda: self.main_window(proc.pid), 90, "the main window (%s)" % what)
        return proc

    def device_rows(self, statement):
        return self.sqlite("db_device.db", statement)

    # --- the steps ----------------------------------------------------------------------
    def open_add_form(self, proc, main):
        self.click_until(main, *RESOURCE_TILE, lambda: "Resource" in self.text_at(300, 10, 160, 40),
                         "the Resource Manage tile")
        self.click(main, *ADD_DEVICE)
        form = base.wait_for(lambda: self.window_of_size(proc.pid, *FORM_SIZE), 30, "the add device form")
        self.wait_active(form)
        return form[1]

    def add_camera(self, proc):
        main = self.main_window(proc.pid)[1]
        g = self.open_add_form(proc, main)
        self.click(g, *FORM_NAME)
        self.tool("xdotool", "type", "--delay", "20", CAMERA_NAME)
        # The manufacturer list offers "ONVIF"; choosing it proposes the ONVIF port 80.
        self.choose_in_combo(g, FORM_MAKER[0], FORM_MAKER[1], ONVIF_ENTRY)
        self.wait_for_field("ONVIF", g, FORM_MAKER, "the manufacturer ONVIF")
        self.wait_for_field("80", g, FORM_PORT, "the ONVIF port 80 proposed")
        self.click(g, *FORM_ADDRESS)
        self.tool("xdotool", "type", "--delay", "20", "127.0.0.1")
        self.click(g, *FORM_PORT)
        self.tool("xdotool", "key", "ctrl+a")
        self.tool("xdotool", "type", "--delay", "20", str(self.camera_port))
        self.click(g, *FORM_PASSWORD)
        self.tool("xdotool", "type", "--delay", "20", CAMERA_PASSWORD)
        self.english_form = (self.snap("form_filled").path, g)
        self.click(g, *FORM_SAVE)
        base.wait_for(lambda: not self.window_of_size(proc.pid, *FORM_SIZE), 30, "the form to close on the login notice")

        row_sql = "select deviceId, name, ip, port, manufactory, addingMode, user from DeviceTable"
        expected = "%s|127.0.0.1|%d|6|1|admin" % (CAMERA_NAME, self.camera_port)
        row = base.poll(lambda: (lambda r: r if r.split("|", 1)[-1] == expected else None)(self.device_rows(row_sql)), 10)
        if not row:
            base.fail("unexpected device row: %r" % self.device_rows(row_sql))
        self.device = int(row.split("|")[0])
        # The transport host loaded onvifbridge for manufacturer 6 and it logged the camera in
        # with the typed password (the camera checks every request's digest).
        base.wait_for(lambda: "Login Device OK %d " % self.device in self.read(self.logs[-1]), 60,
                      "the camera's login")
        if not [t for t in self.requests("GetDeviceInformation") if "auth=ok" in t]:
            base.fail("the camera saw no authenticated request")
        with open("/proc/%d/maps" % proc.pid) as f:
            maps = f.read()
        for library in ("libonvifbridge.so", "libSkyvaultPlatformSDK.so"):
            if library not in maps:
                base.fail("%s is not loaded by the program" % library)
        self.wait_for_text("Online", (1450, 170, 220, 32), 30, "the camera's row to read Online")
        self.snap("device_online")
        dump = self.tool("sqlite3", os.path.join(self.work, "db_device.db"), ".dump")
        if CAMERA_NAME not in dump or CAMERA_PASSWORD in dump:
            base.fail("the device database holds the camera's password in clear text")
        print("CHECK the camera added as ONVIF (device %d) is online through onvifbridge" % self.device, flush=True)

    def locate(self, phrase, region, what, light_on_dark=True, psm=11):
        """Screenshots until tesseract reads the phrase in the region (x, y, w, h); its box
        (left, top, right, bottom) on the screen."""
        return base.wait_for(lambda: screen_words.find(self.grab("words.png"), phrase, region, self.root,
                                                       light_on_dark=light_on_dark, psm=psm), 60, what)

    def press_text(self, phrase, region, what, double=False):
        left, top, right, bottom = self.locate(phrase, region, what)
        self.move_click((left + right) // 2, (top + bottom) // 2, double=double)

    def subscribe_motion(self, proc):
        """The operator takes the camera's channel-1 motion in the event plan page: the channel
        picked in its tree, "Motion Detect", the subscription switched on, Save."""
        main = self.main_window(proc.pid)[1]
        self.press_text("Home", (main["X"], main["Y"], 600, 50), "the Home tab")
        self.click_until(main, *EVENT_PLAN_TILE, lambda: screen_words.find(
            self.grab("words.png"), "Select Channel", (main["X"], main["Y"] + 60, 400, 40), self.root),
                         "the Event Plan tile")
        tree = (main["X"], main["Y"] + 100, 570, 500)
        self.press_text("Local", tree, "the Local root of the channel tree", double=True)
        self.press_text(CAMERA_NAME, tree, "the camera's group", double=True)
        self.press_text(CAMERA_NAME + "-1", tree, "the camera's channel")
        self.press_text("Motion Detect", (main["X"] + 570, main["Y"] + 60, 300, 700), "Motion Detect in the drawer")
        config = (main["X"] + 860, main["Y"] + 60, 1060, 1000)
        # The subscription switch stands right of its title.
        left, top, right, bottom = self.locate("Subcription", config, "the subscription switch")
        self.move_click(right + 40, (top + bottom) // 2)
        # Save is the last of the buttons at the bottom right, right of "Copy To Device".
        _, top, right, bottom = self.locate("Copy To Device", (main["X"] + 1500, main["Y"] + 1030, 420, 50),
                                            "the buttons at the bottom", light_on_dark=False, psm=6)
        self.move_click(right + 74, (top + bottom) // 2)
        wid, g = base.wait_for(lambda: self.box(proc.pid), 60, "the save message")
        text = self.read_text(self.grab("saved.png"), g["X"], g["Y"], g["WIDTH"], g["HEIGHT"], scale=2)
        if "successful" not in text:
            base.fail("Save did not report success: %r" % text)
        self.tool("xdotool", "windowactivate", "--sync", wid)
        self.tool("xdotool", "key", "Return")
        row = self.sqlite("db_subscribe.db", "select PDevice, WayNum, AlarmType, Subscribed from AlarmSubscribe "
                          "join AlarmParameter using (PDevice) where ChanID = %d" % (self.device * 10000 + 11))
        if row != "%d|1|3|1" % self.device:
            base.fail("the subscription of the camera's motion is stored as %r" % row)
        print("CHECK the event plan page subscribed the camera's channel-1 motion", flush=True)

    def open_in_window1(self):
        """The Monitor page; the tree lists the camera's channel under its group with the online
        picture, and a double click on it opens it in window 1. Window 1's rectangle."""
        self.move_click(*live.TILE_REALTIME)
        base.wait_for(lambda: self.snap("monitor").box_of(live.FRAME, live.GRID), 30, "the framed window 1")
        self.move_click(*live.TREE_LOCAL)
        self.move_click(*live.TREE_GROUP)
        self.check_tree("online")
        self.move_click(live.TREE_X, live.TREE_ROW0, double=True)
        return live.cells(4)[0]

    def play_in_monitor(self, proc):
        rect = self.open_in_window1()
        x0, y0, x1, y1 = live.inner(rect, 20)
        mid = (x0 + x1) // 2
        left, right = (x0, y0, mid - 20, y1), (mid + 20, y0, x1, y1)

        def pattern():
            img = self.snap("window1")
            return img.share_near(LEFT, left) >= 0.8 and img.share_near(RIGHT, right) >= 0.8
        if not base.poll(pattern, 60):
            img = self.snap("window1_failed")
            base.fail("window 1 does not show the pattern: %.2f left, %.2f right"
                      % (img.share_near(LEFT, left), img.share_near(RIGHT, right)))
        self.check_tree("playing")
        print("CHECK the tree shows the camera's channel online, then playing; window 1 shows the camera's pattern",
              flush=True)

    def proxy_command(self, command, answer):
        # The answer may carry words after it (a pause names the last picture it let through).
        def answers():
            return sum(1 for line in self.proxy_lines if line.split(" ")[0] == answer)

        with self.proxy_cond:
            before = answers()
        self.proxy.stdin.write(command + "\n")
        self.proxy.stdin.flush()
        with self.proxy_cond:
            if not self.proxy_cond.wait_for(lambda: answers() > before, 20):
                base.fail("the RTSP proxy did not answer %r" % command)

    def notice_in(self, img, rect):
        """The words tesseract reads in the middle band of a window, where its notice stands
        (white, centred over the window's placeholder picture)."""
        x0, y0, x1, y1 = rect
        cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
        return self.read_text(img.path, cx - 160, cy - 24, 320, 48, white_only=True)

    def stream_starts(self, log):
        """The SDK's reports of a live stream set connecting from idle, in the program's log."""
        return [t for t in self.read(log).splitlines()
                if t.startswith("on_realplay_state_change") and "old_state=0, now_state=1," in t]

    def interruption_and_recovery(self):
        """The server goes silent under window 1 long enough for the stream to be given up
        (the device is told, and logs in again): window 1 drops the picture and says
        "Stream Interrupt!". The server comes back: window 1 plays the pattern again, without
        the operator doing anything, and the notice has gone."""
        rect = live.cells(4)[0]
        log = self.logs[-1]
        before = self.read(log).count("realplay disconnect:")
        reopens = len(self.stream_starts(log))
        self.proxy_command("pause", "PAUSED")
        base.wait_for(lambda: self.read(log).count("realplay disconnect:") > before, 60,
                      "the silent stream given up")
        x0, y0, x1, y1 = live.inner(rect, 20)
        mid = (x0 + x1) // 2
        left, right = (x0, y0, mid - 20, y1), (mid + 20, y0, x1, y1)
        # The window no longer holds the last picture, and says why.
        seen = {}

        def interrupted():
            img = self.snap("interrupted")
            seen["img"], seen["text"] = img, self.notice_in(img, rect)
            return img.share_near(LEFT, left) < 0.2 and says_interrupted(seen["text"])
        if not base.poll(interrupted, 60):
            base.fail("window 1 does not show the interruption while the server is silent: read %r, %.2f of "
                      "the pattern's left colour" % (seen.get("text"), seen["img"].share_near(LEFT, left)))
        quiet = seen["img"]
        # The camera logs in again and the window's stream is opened once more while the server
        # still says nothing: the window goes on saying so. That open fails on the silent
        # server, the camera is taken off line again, and the next login opens the stream once
        # more: the window still says so, and waits on.
        for n, what in ((1, "the stream opened again at the new login"),
                        (2, "the stream opened again at the login after the refused reopen")):
            base.wait_for(lambda: len(self.stream_starts(log)) >= reopens + n, 90, what)
            img = self.snap("reopening")
            text = self.notice_in(img, rect)
            if not says_interrupted(text) or img.share_near(LEFT, left) >= 0.2:
                base.fail("window 1 dropped the interruption notice when %s: read %r" % (what, text))
        print("CHECK the silent server: the stream was given up and window 1 shows %r instead of its picture, "
              "also through two reopens at the camera's new logins" % seen["text"], flush=True)
        self.proxy_command("resume", "RESUMED")
        shots = []

        def pattern_moves():
            img = self.snap("recovered")
            if img.share_near(LEFT, left) < 0.8 or img.share_near(RIGHT, right) < 0.8:
                return False
            shots.append(img)
            return len(shots) >= 2
        if not base.poll(pattern_moves, 90):
            base.fail("window 1 did not play the pattern again after the server came back")
        if not quiet.differs(shots[-1], live.inner(rect, 2)):
            base.fail("window 1 looks the same playing again as during the interruption")
        # The window's flux watch takes the notice down at its next once-a-second look at the
        # stream's rate, so a shot taken right as the pictures come back may still show it.
        read = {}

        def notice_gone():
            img = self.snap("recovered")
            read["text"] = self.notice_in(img, rect)
            playing = img.share_near(LEFT, left) >= 0.8 and img.share_near(RIGHT, right) >= 0.8
            return playing and not says_interrupted(read["text"]) and "nterrupt" not in read["text"]
        if not base.poll(notice_gone, 10):
            base.fail("window 1 still shows the interruption while it plays again: %r" % read.get("text"))
        print("CHECK the server back: window 1 plays the pattern again, without the notice", flush=True)

    def check_tree(self, state):
        """The channel's row in the Monitor page's tree shows the picture of the state."""
        self.wait_for_picture(state, (live.TREE_X - 52, live.TREE_ROW0 - 9, live.TREE_X - 28, live.TREE_ROW0 + 9),
                              "the channel's row in the tree")

    def wait_for_picture(self, state, region, what):
        """A tree row's picture of the state: its colour fills a third of the 16 x 16 picture in
        the region, and hardly a pixel has another state's colour (the branch line's edge comes
        near the offline grey)."""
        x0, y0, x1, y1 = region
        seen = {}

        def shown():
            img = self.snap("picture_" + state)
            # A selected row's picture is tinted a little: colours are matched with some room.
            for name, colour in STATE_PICTURES.items():
                seen[name] = sum(1 for y in range(y0, y1) for x in range(x0, x1)
                                 if all(abs(a - b) <= 32 for a, b in zip(img.at(x, y), colour)))
            return seen[state] >= 80 and all(n < 10 for name, n in seen.items() if name != state)
        if not base.poll(shown, 20):
            base.fail("%s shows %s, expected the %s picture" % (what, seen, state))

    def check_device_view(self, proc):
        # The group dialog's device tree lists the camera under "Local" with the online device
        # picture.
        main = self.main_window(proc.pid)[1]
        self.click(main, *GROUP_TAB)
        self.click_until(main, *ADD_GROUP, lambda: self.window_of_size(proc.pid, *GROUP_DIALOG_SIZE), "Add Group")
        found = base.wait_for(lambda: self.window_of_size(proc.pid, *GROUP_DIALOG_SIZE), 30, "the group dialog")
        self.wait_active(found)
        d = found[1]
        self.click(d, *GROUP_LOCAL_ARROW)
        x, y = d["X"] + GROUP_DEVICE_PICTURE[0], d["Y"] + GROUP_DEVICE_PICTURE[1]
        self.wait_for_picture("online", (x - 12, y - 9, x + 12, y + 9), "the camera's row in the group dialog")
        self.click_until(d, *GROUP_CANCEL, lambda: not self.window_of_size(proc.pid, *GROUP_DIALOG_SIZE),
                         "the group dialog's Cancel")
        print("CHECK the group dialog's device tree shows the camera with the online device picture", flush=True)

    def hold_up(self):
        # The panel learns the channel when a window is newly selected: window 2, then 1.
        self.move_click(*live.centre(live.cells(4)[1]))
        self.move_click(*live.centre(live.cells(4)[0]))
        self.move_click(*ptz.TAB_PTZ)
        base.wait_for(lambda: self.snap("ptz_tab").share_near(ptz.PAD_RING, ptz.PAD_REGION, tolerance=20) >= 0.15,
                      30, "the PTZ pad")
        moves, stops = len(self.requests("ContinuousMove")), len(self.ptz_stops())
        self.pointer_to(*ptz.PAD_UP)
        self.tool("xdotool", "mousedown", "1")
        base.wait_for(lambda: len(self.requests("ContinuousMove")) > moves, 20, "ContinuousMove at the camera")
        if len(self.ptz_stops()) != stops:
            base.fail("the camera was told Stop while the pad's up was still held")
        self.tool("xdotool", "mouseup", "1")
        base.wait_for(lambda: len(self.ptz_stops()) > stops, 20, "Stop at the camera")
        with self.camera_lock:
            ops = [t.split()[2] for t in self.camera_lines if t.startswith("REQ ")
                   and t.split()[2] in ("ContinuousMove", "Stop") and "imaging" not in t]
        print("CHECK the pad's up held and released: the camera logged %s" % ops[-2:], flush=True)

    def ptz_stops(self):
        return [t for t in self.requests("Stop") if "imaging" not in t]

    def motion_alarm(self, proc):
        before = self.status_counters(proc.pid, "onvif_op_status_before.png")
        if before.get("Total") != 0:
            base.fail("the status bar counts alarms before any was raised: %r" % before)

        # The SDK's subscription of this program: its first one after the login only tests
        # that the camera pushes and is ended at once; the one after it stays.
        base.wait_for(lambda: len(self.requests("Subscribe")) >= self.subscriptions_before + 2, 120,
                      "the SDK's event subscription")

        def push():
            with self.camera_lock:
                seen = len(self.camera_lines)
            self.camera.stdin.write("event tns1:RuleEngine/CellMotionDetector/Motion VSC_1 true "
                                    "VideoSourceConfigurationToken IsMotion\n")
            self.camera.stdin.flush()
            base.wait_for(lambda: self.camera_said(lambda t: t == "OK"), 30, "the camera's answer")
            with self.camera_lock:
                done = "PUSH 202" in self.camera_lines[seen:]
                self.camera_lines = [t for t in self.camera_lines if t != "OK"]
            return done
        base.wait_for(push, 60, "the motion taken by the SDK")
        base.wait_for(lambda: self.sqlite_count("db_alarm.db", "select count(*) from table_alarm where dev=%d"
                                                % self.device) >= 1, 120, "the alarm row in db_alarm.db")
        after = base.wait_for(lambda: (lambda c: c if c.get("Total", 0) >= 1 else None)(
            self.status_counters(proc.pid, "onvif_op_status_after.png")), 60, "the status bar to count the alarm")
        print("CHECK the pushed motion is stored and counted: status bar %r -> %r" % (before, after), flush=True)

    def chinese_save_button(self):
        self.set_config("system", "syslang", 1)
        self.set_config("system", "initialpage", 0)
        proc = self.login_again("chinese", "the Chinese login")
        main = self.main_window(proc.pid)[1]
        g = self.open_add_form_chinese(proc, main)
        path = self.snap("add_form_zh_CN").path
        # The save button shows its Chinese text in CJK glyphs (boxes for glyphs the font
        # lacks, or the English text of the first run, do not match a rendering of it).
        button = lambda form: (form["X"] + FORM_SAVE[0] - 70, form["Y"] + FORM_SAVE[1] - 14, 140, 28)
        english, english_form = self.english_form
        self.expect_cjk_text(path, button(g), english, button(english_form), "\u4fdd\u5b58",
                             "the add-device form's save button", sizes=range(10, 17), fill="black",
                             background="white")
        # Its cancel button (right of save; the form ignores Escape) closes it unsaved.
        self.click_until(g, FORM_SAVE[0] + 140 + 30, FORM_SAVE[1], lambda: not self.window_of_size(proc.pid, *FORM_SIZE),
                         "the Chinese add device form's cancel button")
        self.language = "zh"
        return proc

    def open_add_form_chinese(self, proc, main):
        self.click_until(main, *RESOURCE_TILE, lambda: self.window_of_size(proc.pid, *FORM_SIZE) or
                         "127.0.0.1" in self.text_at(0, 170, 1920, 32), "the Resource Manage tile in Chinese")
        self.click(main, *ADD_DEVICE)
        form = base.wait_for(lambda: self.window_of_size(proc.pid, *FORM_SIZE), 30, "the Chinese add device form")
        self.wait_active(form)
        return form[1]

    def run(self):
        self.start_peers()
        proc = self.first_login()
        self.proc = proc
        self.add_camera(proc)
        self.check_device_view(proc)
        self.subscribe_motion(proc)
        self.end(proc)

        self.set_config("system", "initialpage", 1)
        self.subscriptions_before = len(self.requests("Subscribe"))
        proc = self.login_again("monitor", "the login after the restart")
        base.wait_for(lambda: "Login Device OK %d " % self.device in self.read(self.logs[-1]), 120,
                      "the stored camera's login after the restart")
        self.play_in_monitor(proc)
        self.hold_up()
        self.motion_alarm(proc)
        self.interruption_and_recovery()
        self.end(proc)

        proc = self.chinese_save_button()
        self.finish(proc)
        self.expect_no_missing_pictures("the operator's run")
        print("PASS", flush=True)

    def finish(self, proc):
        """The program ended by its Exit command; no sanitizer report, no camera password in a log."""
        self.end(proc)
        self.expect_no_sanitizer_reports()
        for log in self.logs:
            if CAMERA_PASSWORD in self.read(log):
                base.fail("the camera password in " + os.path.basename(log))

    def cleanup(self):
        for peer in (getattr(self, "proxy", None),):
            if peer:
                peer.kill()
                peer.wait()
        server = getattr(self, "server", None)
        if server:
            server.kill()
            server.wait()
        super().cleanup()


ONVIF_RUN_TOOLS = ("Xvfb", "xdotool", "import", "convert", "tesseract", "sqlite3", "ffmpeg")


def main_of(run_class, modules=()):
    """The main of a run with the ONVIF camera: the command line, the tools and Python modules
    (exit code 77, or a failure under CI, when one is missing), then run_class's run to the
    end, with a screenshot and the camera's last lines when it fails."""
    args = base.arguments("program", "theme", "shots")
    missing = base.missing_tool(ONVIF_RUN_TOOLS, modules=modules)
    if missing is not None:
        return missing
    run = run_class(args)

    def evidence():
        run.snap("failure")
        print("---- camera\n" + "\n".join(list(getattr(run, "camera_lines", []))[-60:]), flush=True)
    return base.run_to_end(run, run.run, evidence)


if __name__ == "__main__":
    sys.exit(main_of(OnvifOperatorRun))
