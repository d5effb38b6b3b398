#!/usr/bin/env python3
"""The program with the cloud account's devices under a private Xvfb display.

The account double (HTTPS, a test CA made by openssl) and the cloud-kit stand-in serve one
account with a camera whose channel has a Chinese name and an H.264 sample of one colour
(ffmpeg); the relay double stands for the cloud host's account service and web-page relay,
with the camera's own pages behind it. The title bar's cloud login window, with the account
typed in, logs in to the account, finds the camera and logs it in through Datarelay and
clouddevice. The Monitor page's tree shows the camera's channel online (its online picture,
not the offline one) under its Chinese name in CJK glyphs, a double click plays it (two
screenshots differ and show the sample's colour); an alarm input and an intelligent alarm with
a picture, raised through the kit's FIFO for the channel subscribed by sqlite3, are stored in
db_alarm.db (the alarm input as one, the picture byte for byte) and counted by the status bar.
The setting button of the camera's row in the resource page's device table hands the desktop's
opener (a recording xdg-open first on PATH) a private page (mode 0600, in a folder no one else
may enter) that leads to its local web-page proxy; the opener's arguments and environment hold
no ticket, the page goes once curl followed it, and curl fetches the camera's pages through the
proxy byte for byte as the relay double serves them, over a relay session that carries the
account service's token. Another user finds no ticket in any process's arguments. No log holds "null pixmap". A wrong
kept password gives "Login failure!!" at the next start's automatic login (read by tesseract).
A missing tool skips the run (exit 77), under CI it fails it.
"""
import importlib.util
import json
import os
import re
import subprocess
import sys
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "event"))
import run_program_under_xvfb as shell  # noqa: E402
import screen_words  # noqa: E402
from screenshot_regions import centred_text_match, find_picture  # noqa: E402
spec = importlib.util.spec_from_file_location("liverun", os.path.join(HERE, "..", "liveview",
                                                                        "run_liveview_under_xvfb.py"))
liverun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(liverun)
shellrun = liverun.shellrun
fail, poll, wait_for = shellrun.fail, shellrun.poll, shellrun.wait_for

DOUBLE = os.path.join(ROOT, "tests", "peers", "cloud", "cloud_double.py")
RELAY = os.path.join(ROOT, "tests", "App", "resource", "relay", "saas_relay_double.py")
PICTURES = os.path.join(ROOT, "App", "widgets", "resources", "core")
CHANNEL_NAME = "前门"
SAAS_TOKEN = "tok-cloud-run-5"
COLOUR = (0x18, 0x90, 0x30)          # the camera's green sample
PASSWORD = "Cloud-Pw-7"
APP_KEY = "24681357"
CREDENTIAL = "Q" * 344
# Tree rows of the Monitor page at 1920 x 1080: the Cloud branch's group, then the camera's
# channel under it.
TREE_CLOUD_GROUP = (1689, 140)
TREE_CLOUD_CHANNEL = (1755, 158)
TREE_ROW_HEIGHT = 18
TREE_BACKGROUND = "#2d3a50"
# The home page's Resource Manage tile, and the device table's first row (its operation
# buttons stand in its last column).
RESOURCE_TILE = (958, 790)
TABLE_ROW1_Y = 185
TABLE_OPERATIONS = (1650, 1920)
CAMERA = 21
# The title bar's cloud button (from the main window's top right corner, at 1920 pixels), and the
# login window's user and password fields and its login button.
CLOUD_BUTTON = (1701, 27)
LOGIN_USER = (260, 234)
LOGIN_PASSWORD = (260, 348)
LOGIN_BUTTON = (260, 456)
ARMED_WEEK = "X'" + "af" * (7 * 96) + "'"
INTELLIGENT_TYPE = 197               # the program's alarm type of the cloud's type 10001
ALARM_INPUT_TYPE = 5                 # the program's alarm type of an alarm input
PICTURE = b"\xff\xd8\xff\xe0 cloud alarm picture " + bytes(range(256)) * 40


def openssl(*args):
    subprocess.run(["openssl"] + list(args), check=True, capture_output=True)


def make_certificates(d):
    """In folder d, a test CA (ca.pem) and the certificate it signs for 127.0.0.1 (server.pem,
    its key server.key), for the account double's HTTPS."""
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "/ca.key", "-out",
            d + "/ca.pem", "-days", "2", "-subj", "/CN=testca", "-addext", "basicConstraints=critical,CA:TRUE")
    with open(d + "/server.ext", "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\n")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "/server.key", "-out", d + "/server.csr",
            "-subj", "/CN=127.0.0.1")
    openssl("x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.pem", "-CAkey", d + "/ca.key",
            "-CAcreateserial", "-days", "2", "-extfile", d + "/server.ext", "-out", d + "/server.pem")


def start_double(cloud_file, d, *args):
    """The account double serving cloud_file over HTTPS with the certificate made in d (and its
    further args); the process and the port it listens on."""
    peer = subprocess.Popen(["/usr/bin/python3", DOUBLE, "--cloud", cloud_file, "--cert", d + "/server.pem",
                             "--key", d + "/server.key"] + list(args),
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    line = peer.stdout.readline()
    if not line.startswith("PORT "):
        fail("the cloud double did not start")
    return peer, int(line.split()[1])


def write_cloud_settings(path, port):
    """The program's cloud settings file: the double on loopback, the test application's key."""
    with open(path, "w") as f:
        f.write("[cloud]\nsaasHost=127.0.0.1\nsaasPort=%d\nappKey=%s\ncredential=%s\n" % (port, APP_KEY, CREDENTIAL))


def stop_double(peer):
    """The account double (when it was started) ends once its input closes."""
    if peer:
        peer.stdin.close()
        peer.wait(10)


def arguments():
    """The command line of a run with the account double: the program and the screenshots'
    folder; no device registration, no theme."""
    args = shell.arguments("program", "shots")
    args.register = None
    args.theme = None
    return args


class CloudRun(liverun.Checks):
    def prepare_devices(self):
        d = self.devices
        make_certificates(d)
        liverun.make_sample(os.path.join(d, "cam.h264"), COLOUR, (640, 360))
        entries = [{"nodeType": "DEVICE", "deviceName": "0010CAM00001", "iotId": "iot-cam", "categoryName": "前门",
                    "productName": "Cloud Camera", "status": 1}]
        cloud = {"app_key": APP_KEY, "credential": CREDENTIAL,
                 "accounts": [{"name": "alice", "password": PASSWORD, "auth_codes": ["code-alice"],
                               "entries": entries}],
                 "properties": {"iot-cam": {"IPAddress": {"value": "10.0.0.9"}, "IpPort": {"value": 80}}},
                 "default_sample": {"file": os.path.join(d, "cam.h264"), "fps": 25}}
        self.cloud_file = os.path.join(d, "cloud.json")
        with open(self.cloud_file, "w", encoding="utf-8") as f:
            json.dump(cloud, f, ensure_ascii=False)
        self.peer, port = start_double(self.cloud_file, d, "--log", d + "/double.log",
                                       "--pictures", os.path.join(d, "pictures"))
        pictures = os.path.join(d, "pictures")
        os.makedirs(pictures)
        with open(os.path.join(pictures, "full.jpg"), "wb") as f:
            f.write(PICTURE)
        cloud["pictures"] = {"pic-1": {"pictureUrl": "https://127.0.0.1:%d/pictures/full.jpg" % port, "thumbUrl": ""}}
        with open(self.cloud_file, "w", encoding="utf-8") as f:
            json.dump(cloud, f, ensure_ascii=False)
        settings = os.path.join(d, "cloudsdk.ini")
        write_cloud_settings(settings, port)
        self.kit_log = os.path.join(d, "kit-calls.log")
        self.fifo = os.path.join(d, "kit.fifo")
        self.env.update({"ORVANE_LVKIT_CLOUD": self.cloud_file, "ORVANE_LVKIT_CALLLOG": self.kit_log,
                         "ORVANE_LVKIT_CONTROL": self.fifo,
                         "ORVANE_CLOUDSDK_SETTINGS": settings, "ORVANE_CLOUD_EXTRA_CA": d + "/ca.pem"})
        # The camera as the program stored it at an earlier cloud login (device 21 in group 1),
        # with its alarm input 1 subscribed.
        self.sqlite("db_device.db",
                    "create table if not exists DeviceTable (deviceId INTEGER PRIMARY KEY,name VARCHAR(64),"
                    "ip VARCHAR(256),port INTEGER,user VARCHAR(64),passwd VARCHAR(64),myGroup INTEGER,"
                    "seqNum VARCHAR(64),manufactory INTEGER,addingMode INTEGER,devclass INTEGER,devstyle VARCHAR(64),"
                    "videoInNum INTEGER,videoOutNum INTEGER,alarmInNum INTEGER,alarmOutNum INTEGER,"
                    "saveAlarmVideo INTEGER,FYUsername VARCHAR(64));"
                    "insert into DeviceTable values(%d,'0010CAM00001','10.0.0.9',80,'0010CAM00001','',1,"
                    "'0010CAM00001',8,2,1,'IPC',1,0,0,0,0,'alice');" % CAMERA)
        self.sqlite("db_subscribe.db",
                    "create table if not exists AlarmSubscribe(PGroup INT,PDevice INT,State INT,WayNum INT,Type INT);"
                    "create table if not exists AlarmParameter(PGroup INT,PDevice INT,ChanID INT,AlarmType INT,"
                    "Times BLOB,Subscribed INT,AlarmSound INT,MapFlickering INT,SendMail INT,AlarmPop INT,"
                    "SavaRec INT,AlarmLevel INT);"
                    "insert into AlarmSubscribe values(1,%d,0,1,2);"
                    "insert into AlarmParameter values(1,%d,%d,5,%s,1,0,0,0,0,0,1);"
                    "insert into AlarmSubscribe values(1,%d,0,1,1);"
                    "insert into AlarmParameter values(1,%d,%d,%d,%s,1,0,0,0,0,0,1);"
                    % (CAMERA, CAMERA, CAMERA * 10000 + 1 * 10 + 2, ARMED_WEEK,
                       CAMERA, CAMERA, CAMERA * 10000 + 1 * 10 + 1, INTELLIGENT_TYPE, ARMED_WEEK))
        self.prepare_relay()

    def prepare_relay(self):
        """The cloud host's account service and web-page relay (the relay double, with the
        camera's pages behind it), and a desktop opener that only writes down what it is given."""
        d = self.devices
        self.sessions = os.path.join(d, "relay-sessions.txt")
        self.relay = subprocess.Popen(["/usr/bin/python3", RELAY, "--sessions", self.sessions, "--token", SAAS_TOKEN],
                                      stdout=subprocess.PIPE, text=True)
        words = self.relay.stdout.readline().split()
        if len(words) != 6 or words[0] != "relay":
            fail("the relay double did not start: %r" % words)
        relay_port, self.device_port, account_port = int(words[1]), int(words[3]), int(words[5])
        self.set_config("system", "saashost", "127.0.0.1")
        self.set_config("system", "saasport", account_port)
        self.set_config("cloudproxy", "relayport", relay_port)
        opener = os.path.join(d, "opener")
        os.makedirs(opener)
        self.opened = os.path.join(d, "opened-urls.txt")
        self.opener_seen = os.path.join(d, "opener-arguments-and-environment.txt")
        with open(os.path.join(opener, "xdg-open"), "w") as f:
            f.write("#!/bin/sh\ntr '\\0' '\\n' < /proc/$$/cmdline > '%s'\nenv >> '%s'\n"
                    "printf '%%s\\n' \"$1\" >> '%s'\n" % (self.opener_seen, self.opener_seen, self.opened))
        os.chmod(os.path.join(opener, "xdg-open"), 0o755)
        self.env["PATH"] = opener + os.pathsep + self.env.get("PATH", "")

    def run(self):
        self.prepare_devices()
        proc = self.first_login()
        # The title bar's cloud login: its window, the account typed in, its login button.
        main = self.main_window(proc.pid)[1]
        def login_window():
            self.move_click(main["X"] + CLOUD_BUTTON[0], main["Y"] + CLOUD_BUTTON[1])
            return self.window_of_size(proc.pid, 520, 550)
        found = wait_for(login_window, 60, "the cloud login window")
        g = found[1]
        self.tool("xdotool", "windowactivate", "--sync", found[0])
        for (x, y), text in ((LOGIN_USER, "alice"), (LOGIN_PASSWORD, PASSWORD)):
            self.move_click(g["X"] + x, g["Y"] + y)
            self.tool("xdotool", "key", "ctrl+a", "BackSpace")
            self.tool("xdotool", "type", "--delay", "20", text)
        self.shot("cloud_login_window")
        self.move_click(g["X"] + LOGIN_BUTTON[0], g["Y"] + LOGIN_BUTTON[1])
        wait_for(lambda: "oa loginByOAuth" in self.read_file(self.kit_log), 120, "the cloud account's login")
        wait_for(lambda: self.log_has("Login Device OK "), 240, "the cloud camera's login")
        self.shot("cloud_home_online")

        # The tile opens Monitor 1 with window 1 framed (the click is made again while the
        # page has not come).
        def framed():
            self.move_click(*liverun.TILE_REALTIME)
            return self.grab("cloud_monitor").box_of(liverun.FRAME, liverun.GRID)
        wait_for(framed, 60, "Monitor 1")
        # The Cloud branch: its group opens on the camera's channel.
        self.move_click(*TREE_CLOUD_GROUP)
        self.pointer_to(1000, 600)  # no hover light on the rows
        # The group has opened once its channel row shows a channel picture, of either state.
        wait_for(lambda: min(d for d, _, _ in self.channel_row(self.screen("tree.png"))) <= 12, 60,
                 "the cloud group's channel row")
        tree = self.shot("cloud_tree")
        self.check_tree_online(tree.path)
        self.check_channel_name(tree.path)
        self.move_click(*TREE_CLOUD_CHANNEL, double=True)
        self.wait_playing(liverun.cells(4)[0], COLOUR, "cloud_playing", timeout=60)
        self.check("a double click plays the cloud camera")

        # An alarm input of the camera (cloud type 10006), raised through the kit's FIFO: a row
        # of db_alarm.db.
        now_ms = int(time.time() * 1000)
        self.control('event iot-cam {"id":"in","params":{"identifier":"IntelligentAlarm","value":{"EventList":'
                     '[{"AlarmPicID":"","EventTime":"%d","AlarmType":10006}]}}}' % now_ms)
        wait_for(lambda: self.sqlite_count("db_alarm.db", "select count(*) from table_alarm where dev=%d" % CAMERA)
                 >= 1, 120, "the camera's alarm input in db_alarm.db")
        rows = subprocess.run(["sqlite3", os.path.join(self.work, "db_alarm.db"),
                               "select alarmtype from table_alarm where dev=%d" % CAMERA],
                              capture_output=True, text=True).stdout.split()
        if rows != [str(ALARM_INPUT_TYPE)]:
            fail("the cloud alarm input gives the rows of types %r, not one alarm input (%d)" % (rows, ALARM_INPUT_TYPE))
        self.check("a cloud alarm input is stored as one alarm input")

        # An intelligent alarm with a picture: stored with the picture the double served.
        self.control('event iot-cam {"id":"ia","params":{"identifier":"IntelligentAlarm","value":{"EventList":'
                     '[{"AlarmPicID":"pic-1","EventTime":"%d","AlarmType":10001}]}}}' % now_ms)
        where = "dev=%d and (alarmtype=%d or alarmsubtype=%d)" % (CAMERA, INTELLIGENT_TYPE, INTELLIGENT_TYPE)
        wait_for(lambda: self.sqlite_count("db_alarm.db", "select count(*) from table_alarm where " + where) >= 1,
                 120, "the camera's intelligent alarm in db_alarm.db")
        def stored_picture():
            out = subprocess.run(["sqlite3", os.path.join(self.work, "db_alarm.db"),
                                  "select picture from table_alarm_media where devid=%d and picture<>'' "
                                  "order by id desc limit 1" % CAMERA], capture_output=True, text=True).stdout.strip()
            return out or None
        picture = wait_for(stored_picture, 60, "the intelligent alarm's picture row")
        path = picture if os.path.isabs(picture) else os.path.join(self.work, picture)
        with open(path, "rb") as f:
            if f.read() != PICTURE:
                fail("the stored picture %s is not the one the double served" % path)
        self.check("a cloud intelligent alarm's picture is stored byte for byte")

        # The status bar counts both alarms.
        seen = {"text": ""}
        def counted():
            g = self.main_window(proc.pid)[1]
            seen["text"] = self.read_text(self.grab("cloud_status_bar").path, g["X"], g["Y"] + g["HEIGHT"] - 40,
                                          600, 40)
            match = re.search(r"Total:\s*(\d+)", seen["text"])
            return match is not None and int(match.group(1)) >= 2
        if not poll(counted, 60):
            fail("the status bar does not count the two cloud alarms: %r" % seen["text"])
        self.check("the status bar counts the cloud alarms")
        self.check_web_page(proc)
        self.expect_no_missing_pictures("the cloud devices' run")
        for log in self.logs:
            if PASSWORD in self.read_file(log):
                fail("the cloud password in " + log)
        self.end(proc)

        # A wrong kept password (in its older clear form, which the program reads as it is):
        # the next start's automatic cloud login says so.
        self.set_config("General", "P2PWidgetUsername", "alice")
        self.set_config("General", "P2PWidgetPasswd", "not-" + PASSWORD)
        self.set_config("General", "P2PWidgetcheckState", "true")
        self.set_config("General", "P2PWidgetloginState", "true")
        second = self.start("second")
        self.login_with_kept_password(second, "the second login dialog")
        # The splash screen is a narrow window too: the box is the one whose text says so.
        seen = {"text": ""}
        def failure_shown():
            found = self.box(second.pid)
            if not found:
                return False
            g = found[1]
            seen["text"] = self.read_text(self.grab("cloud_login_failure").path, g["X"], g["Y"], g["WIDTH"],
                                          g["HEIGHT"], scale=2)
            seen["box"] = found
            return "Login failure" in seen["text"]
        if not poll(failure_shown, 180):
            fail("no \"Login failure!!\" after a wrong password; last box read %r" % seen["text"])
        self.check("a wrong password shows \"Login failure!!\"")
        # The box read above is answered (the splash, a narrow window too, may still stand).
        box = seen["box"]
        self.tool("xdotool", "windowactivate", "--sync", box[0])
        self.tool("xdotool", "key", "Return")
        wait_for(lambda: box[0] not in [w for w, _ in self.windows(second.pid)], 30, "the cloud login's message to close")
        self.end(second)
        self.expect_no_sanitizer_reports()
        print("PASS", flush=True)

    def check_tree_online(self, path):
        """The camera's channel row carries the online picture: its closest place in the row is
        close, the offline picture's is far (the row above is the camera's group, which has
        no state)."""
        near, far = self.channel_row(path)
        print("the tree's channel row: online picture %.1f off at %d, %d, offline picture %.1f off"
              % (near + (far[0],)), flush=True)
        if near[0] > 12 or near[0] + 10 > far[0]:
            fail("the tree's cloud channel row does not show the online picture (%.1f against %.1f)"
                 % (near[0], far[0]))
        self.check("the Monitor tree shows the cloud camera's channel online")

    def channel_row(self, path):
        """Where the online and the offline channel pictures stand closest in the tree's
        channel row: find_picture()'s (difference, left, top) for each."""
        region = (1656, TREE_CLOUD_CHANNEL[1] - TREE_ROW_HEIGHT // 2, 1920 - 1656, TREE_ROW_HEIGHT)
        return tuple(find_picture(path, *region, os.path.join(PICTURES, "deviceTree", picture))
                     for picture in ("channel.png", "channel_offline.png"))

    def check_channel_name(self, path):
        # Glyphs of other characters match a CJK rendering poorly, and boxes drawn for glyphs a
        # font lacks match any text poorly.
        region = (TREE_CLOUD_CHANNEL[0] - 40, TREE_CLOUD_CHANNEL[1] - 11, 130, 22)
        def match(text):
            return centred_text_match(path, *region, text, sizes=range(11, 17), background=TREE_BACKGROUND,
                                      slack=(45, 3))
        name, other = match(CHANNEL_NAME), match("左右")
        print("the cloud channel's row: %.3f like %s, %.3f like other CJK text" % (name, CHANNEL_NAME, other),
              flush=True)
        if name < 0.6 or name < other + 0.2:
            fail("the tree does not show the channel name %s in CJK glyphs (%.3f, other text %.3f)"
                 % (CHANNEL_NAME, name, other))
        self.check("the Monitor tree shows the channel name %s in CJK glyphs" % CHANNEL_NAME)

    def check_web_page(self, proc):
        """The setting button of the camera's row in the device table opens the camera's web
        page through the local proxy: the opener gets its URL, and the pages come through it as
        the camera serves them."""
        main = self.main_window(proc.pid)[1]
        left, top, right, bottom = wait_for(lambda: screen_words.find(
            self.grab("words").path, "Home", (main["X"], main["Y"], 600, 50), self.root), 60, "the Home tab")
        self.move_click((left + right) // 2, (top + bottom) // 2)
        x0, x1 = TABLE_OPERATIONS
        seen = {"found": None}
        def setting_button():
            seen["found"] = find_picture(self.grab("cloud_device_table").path, x0, TABLE_ROW1_Y - 15, x1 - x0, 30,
                                         os.path.join(PICTURES, "resourceManage", "setting.png"))
            return seen["found"][0] <= 12
        def table_shown():
            self.move_click(*RESOURCE_TILE)
            return poll(setting_button, 5)
        if not poll(table_shown, 60):
            fail("no setting button in the cloud camera's row of the device table (closest place %r)" % (seen["found"],))
        found = seen["found"]
        print("the setting button: %.1f off at %d, %d" % found, flush=True)
        self.move_click(found[1] + 8, found[2] + 8)
        opened = wait_for(lambda: self.read_file(self.opened).strip(), 60, "the page's URL at the desktop's opener")
        print("opened: %r" % opened, flush=True)
        if not opened.startswith("file:///") or "orvane_proxy_key" in opened:
            fail("the opener got %r, not a local page without the session key" % opened)
        page = urllib.parse.unquote(urllib.parse.urlparse(opened).path)
        page_mode = os.stat(page).st_mode & 0o7777
        folder_mode = os.stat(os.path.dirname(page)).st_mode & 0o7777
        if page_mode != 0o600 or folder_mode & 0o077:
            fail("the page %s has mode %o in a folder of mode %o" % (page, page_mode, folder_mode))
        # The address the page leads to, read as a browser reads its refresh.
        lead = re.search(r'http-equiv="refresh" content="0; url=([^"]+)"', self.read_file(page))
        url = lead.group(1) if lead else ""
        address = re.fullmatch(r"(http://127\.0\.0\.1:\d+)/\?orvane_proxy_key=([A-Za-z0-9_-]{43})", url)
        if not address:
            fail("the opener's page leads to %r, not the local proxy's URL with its session key" % url)
        root, ticket = address.group(1), address.group(2)
        self.check("the opener gets a private page (mode 0600) that leads to the local proxy with its ticket")
        # Another user of this machine takes every process's arguments and finds no ticket.
        # (Its own arguments name the ticket's query only in two pieces, and are passed over.)
        watcher = ("import os\nkey = b'orvane_proxy' + b'_key=' + b'%s'\nfound = []\n"
                   "for p in os.listdir('/proc'):\n    try:\n"
                   "        if p.isdigit() and int(p) != os.getpid() and key in open('/proc/%%s/cmdline' %% p, 'rb').read():\n"
                   "            found.append(p)\n"
                   "    except OSError:\n        pass\nprint(len(found), *found)\n" % ticket[:8])
        watched = subprocess.run(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                  "/usr/bin/python3", "-c", watcher], capture_output=True, text=True)
        if watched.returncode != 0 or watched.stdout.strip() != "0":
            fail("another user found the ticket in a process's arguments (%r %r)" % (watched.stdout, watched.stderr))
        self.shot("cloud_web_page_opened")
        # The browser opens the address it was given and keeps the cookie of the first answer.
        jar = os.path.join(self.work, "proxy-cookies.txt")
        first = self.fetch(url, ["-L", "-c", jar, "-b", jar])
        if first != self.fetch("http://127.0.0.1:%d/" % self.device_port):
            fail("the address the opener got does not show the camera's page (%r)" % first[:80])
        if os.path.exists(page):
            fail("the page %s is still there after its ticket was used" % page)
        cookie = [line.split("\t")[-1] for line in self.read_file(jar).splitlines() if "\torvane_proxy_" in line]
        seen = self.read_file(self.opener_seen)
        if not seen or not cookie or ticket in seen or cookie[0] in seen or "orvane_proxy_key" in seen:
            fail("the opener's arguments and environment hold the ticket or the cookie (or were not recorded)")
        self.check("the page goes once its ticket is used, and the opener saw neither ticket nor cookie")
        # Anyone else on this machine is refused with a word why: without the key, and with the
        # opened address read from the browser's command line, whose ticket the browser used.
        other = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
        for who, prefix, asked in (("this user without the key", [], root + "/cgi-bin/admin/config.cgi"),
                                   ("another user without the key", other, root + "/cgi-bin/admin/config.cgi"),
                                   ("another user with the opened address", other, url)):
            result = subprocess.run(prefix + ["curl", "-s", "--max-time", "60", "-w", "\n%{http_code}", asked],
                                    capture_output=True)
            body, _, code = result.stdout.rpartition(b"\n")
            if code != b"403" or b"Open this device's page from the program's device list." not in body:
                fail("%s got %r %r from the proxy" % (who, code, body[:80]))
        self.check("the proxy refuses a page asked without its session key or with a used address, also from "
                   "another user")
        for page in ("/", "/big"):
            through = self.fetch(root + page, ["-b", jar])
            direct = self.fetch("http://127.0.0.1:%d%s" % (self.device_port, page))
            if not direct or through != direct:
                fail("the page %s through the proxy (%d bytes) is not the camera's (%d bytes)"
                     % (page, len(through), len(direct)))
        sessions = [json.loads(line) for line in self.read_file(self.sessions).splitlines() if line.strip()]
        opened = [json.loads(s["raw"]) for s in sessions if s.get("kind") == 0]
        if not opened or opened[0].get("token") != SAAS_TOKEN:
            fail("the relay session does not carry the account service's token: %r" % opened)
        self.check("the setting button opens the cloud camera's pages through the local proxy, byte for byte")

    def fetch(self, url, extra=()):
        result = subprocess.run(["curl", "-s", "--max-time", "60"] + list(extra) + [url], capture_output=True)
        return result.stdout if result.returncode == 0 else b""

    def sqlite(self, name, statement):
        subprocess.run(["sqlite3", os.path.join(self.work, name), statement], check=True)

    def sqlite_count(self, name, statement):
        path = os.path.join(self.work, name)
        if not os.path.exists(path):
            return 0
        result = subprocess.run(["sqlite3", path, statement], capture_output=True, text=True)
        try:
            return int(result.stdout.strip() or "0")
        except ValueError:
            return 0

    def control(self, line):
        fd = os.open(self.fifo, os.O_WRONLY | os.O_NONBLOCK)
        try:
            os.write(fd, (line + "\n").encode())
        finally:
            os.close(fd)

    def read_file(self, path):
        try:
            with open(path, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def cleanup(self):
        stop_double(getattr(self, "peer", None))
        relay = getattr(self, "relay", None)
        if relay:
            relay.terminate()
            relay.wait(10)
        super().cleanup()


def main():
    args = arguments()
    missing = shellrun.missing_tool(("Xvfb", "xdotool", "import", "convert", "identify", "ffmpeg", "openssl",
                                     "sqlite3", "tesseract", "curl", "setpriv"), modules=("websockets",))
    if missing is not None:
        return missing
    run = CloudRun(args)
    return shellrun.run_to_end(run, run.run)


if __name__ == "__main__":
    sys.exit(main())
