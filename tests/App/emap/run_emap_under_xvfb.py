#!/usr/bin/env python3
"""The e-map page of the running program Orvane under a private Xvfb display.

Two simulated hik devices (the SDK stand-in's device file, samples of two colours) are
registered as the live-view run does, both named "Cam", so that channel 1 of each is called
"Cam C1"; motion alarms of D1 C1 and D1 C2 are subscribed with map flickering (sqlite3).
On the empty database "Emap Show" shows a plain view without Add Map, "Emap Config" offers
Add Map; a picture typed into the editor and Save store a table_emap row with url
"mapimg/..." and the file; a hot zone is added; D1 C1 and D2 C1 are dragged onto the
main map and D1 C2 onto the sub-map. A motion alarm of D1 C1 through the stand-in's control
FIFO makes its icon blink (screenshots 700 ms apart differ inside the icon, not around it,
the label red #CB261C); Ignore on its card stops it. An alarm of D1 C2 switches to the
sub-map. A double click plays the channel in the 640 x 480 dialog. "Emap Show" offers no
mode buttons; dragged out the page is 1024 x 768 and returns. A third level is added and
"Delete map" on the top map removes rows, icons and files but a file outside "mapimg" and a
link's target. No missing-picture warning, no sanitizer report.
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
_loader = importlib.util.spec_from_file_location("liverun", LIVE)
liverun = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(liverun)
fail, poll, wait_for = liverun.fail, liverun.poll, liverun.wait_for
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
import run_alarm_path_under_xvfb as alarmpath  # noqa: E402
import run_program_under_xvfb as shell  # noqa: E402
Image = liverun.Image

# Screen places at 1920 x 1080 (the main window fills the screen), measured on the run's
# screenshots.
HOME_TAB = (211, 29)
EMAP_SHOW_TILE = (1381, 190)
EMAP_CONFIG_TILE = (160, 952)
EVENT_CENTER_TILE = (584, 187)
VIEW = (6, 56, 1708, 1026)            # the map view while the button bar shows
VIEW_NO_MAP = (6, 56, 1708, 1053)     # ... and while it is hidden (no map)
EDITOR_NAME = (951, 431)
EDITOR_PATH = (951, 463)
EDITOR_SAVE = (1084, 607)
TREE_LOCAL = (1724, 109)
TREE_GROUP = (1744, 124)
TREE_X = 1822
TREE_ROWS = {(1, 1): 144, (1, 2): 162, (2, 1): 216}
BAR_Y = 1051
VIEW_MODEL = (70, BAR_Y)
EDIT_MODEL = (200, BAR_Y)
# Spots of the two mode buttons away from their text.
VIEW_MODEL_FACE = (30, 1041)
EDIT_MODEL_FACE = (160, 1041)
DELETE_MAP = (1459, BAR_Y)
ADD_HOTZONE = (1589, BAR_Y)
# A spot of the Add hotzone button away from its text: white while the editing buttons show.
ADD_HOTZONE_FACE = (1589, 1041)
THUMBNAIL = (110, 930)
INMAP = (0xB3, 0x88, 0xFF)            # the tree's on-map mark
WHITE = (255, 255, 255)
TILE_PICTURE = (0xC8, 0xD3, 0xE0)     # the home page's tile pictures
ONLINE = (0x4F, 0xC3, 0xF7)           # an online channel's pin
SELECTED_BLUE = (0x1E, 0x8C, 0xE6)    # the theme's selected colour (labels of online icons)
CARD_MORE = (425, 480)                # "More" of the first card in the event centre
# Spots of the first card in the event centre: its action bar and its picture, and a spot of
# the page's background right of the cards.
CARD_SPOTS = ((100, 470), (100, 200))
CENTRE_BACKGROUND = (1000, 500)
TAB_ICON_BLUE = (68, 154, 234)
SUB_DROP = (300, 900)
MAIN_COLOUR = (0x3A, 0x6B, 0x45)
SUB_COLOUR = (0x6B, 0x5A, 0x3A)
THIRD_COLOUR = (0x3A, 0x4F, 0x6B)

ARMED_WEEK = "X'" + "af" * (7 * 96) + "'"
ALARM_RED = (0xCB, 0x26, 0x1C)


class EmapRun(liverun.LiveRun):
    def prepare_devices(self):
        liverun.make_sample(os.path.join(self.devices, "d1_main.h264"), liverun.D1_COLOUR, (640, 360))
        liverun.make_sample(os.path.join(self.devices, "d1_sub.h264"), liverun.D1_COLOUR, (352, 288))
        liverun.make_sample(os.path.join(self.devices, "d2_main.h264"), liverun.D2_COLOUR, (640, 360))
        liverun.make_sample(os.path.join(self.devices, "d2_sub.h264"), liverun.D2_COLOUR, (352, 288))
        with open(self.env["ORVANE_HCNETSDK_DEVICES"], "w", encoding="utf-8") as f:
            for n, port in ((1, 8101), (2, 8102)):
                f.write("[device]\naddress = 127.0.0.1\nport = %d\nuser = admin\npassword = pw-%d\n"
                        "serial = SIM-%d\nanalog_channels = 4\nfirst_analog = 1\n"
                        "stream = d%d_main.h264\nsub_stream = d%d_sub.h264\nframe_interval_ms = 40\n"
                        "alarm_repeat_ms = 600000\n\n" % (port, n, n, n, n))
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "offscreen"
        out = subprocess.run([self.register, self.work, "Cameras", "1:Cam:8101:4:pw-1", "2:Cam:8102:4:pw-2"],
                             env=env, capture_output=True, text=True)
        if out.returncode != 0:
            fail("registering the devices: " + out.stdout + out.stderr)

    # sqlite3 on a database the program holds, the stand-in's control FIFO, the drag and the
    # check line as the other runs have them.
    db = alarmpath.AlarmRun.db
    control = alarmpath.AlarmRun.control
    drag = liverun.Checks.drag
    steps = staticmethod(liverun.Checks.steps)
    check = liverun.Checks.check

    def pictures(self):
        """The main map (green field with a grid) and the sub-map pictures, outside mapimg."""
        self.main_picture = os.path.join(self.root, "ground floor.png")
        self.sub_picture = os.path.join(self.root, "store.png")
        self.third_picture = os.path.join(self.root, "shelf.png")
        for path, colour in ((self.main_picture, "#3a6b45"), (self.sub_picture, "#6b5a3a"),
                             (self.third_picture, "#3a4f6b")):
            subprocess.run(["convert", "-size", "1600x1200", "xc:" + colour, "-stroke", "#8fa89a",
                            "-draw", "line 0,600 1600,600", "-draw", "line 800,0 800,1200", path], check=True)

    def emap_tab(self):
        """The Emap tab: the title bar's tab (each led by a round blue icon) whose text reads
        "Emap"; the tabs change their order as pages open and close."""
        img = self.grab("tabs")
        xs = [x for x in range(100, 1200) if img.at(x, 29) == TAB_ICON_BLUE]
        clusters = []
        for x in xs:
            if clusters and x - clusters[-1][1] <= 30:
                clusters[-1][1] = x
            else:
                clusters.append([x, x])
        for first, last in clusters:
            if "Emap" in self.read_text(os.path.basename(img.path), last + 4, 14, 120, 30).split():
                return last + 30, 29
        fail("no Emap tab in the title bar")

    def seed_subscriptions(self):
        rows = []
        for channel in (1, 2):
            key = 1 * 10000 + channel * 10 + 1
            rows.append("insert into AlarmSubscribe values (1,1,0,%d,1);" % channel)
            # Motion (3): subscribed, map flickering only.
            rows.append("insert into AlarmParameter values (1,1,%d,3,%s,1,0,1,0,0,0,0);" % (key, ARMED_WEEK))
        self.db("db_subscribe.db", "".join(rows))

    def table_made(self, name, table):
        path = os.path.join(self.work, name)
        return os.path.exists(path) and self.db(name, "select count(*) from sqlite_master where name='%s'" % table) == "1"

    def wait_picture(self, colour, name, region=VIEW, timeout=30):
        """Screenshots until a map picture of the colour shows; the last one."""
        return wait_for(lambda: (lambda i: i if i.box_of(colour, region) else None)(self.grab(name)), timeout,
                        "the map picture %s (%s)" % (str(colour), name))

    def picture_box(self, img, colour, region=VIEW):
        box = img.box_of(colour, region)
        if not box:
            fail("no map picture of colour %s on screen (%s)" % (str(colour), img.path))
        return box

    def scene_to_screen(self, box, size, point):
        """A scene point of a picture of this size drawn into this screen box."""
        scale = (box[2] - box[0] + 1) / size[0]
        return box[0] + int(point[0] * scale), box[1] + int(point[1] * scale)

    def near(self, img, colour, point, radius, tolerance=0):
        x, y = point
        region = (max(0, x - radius), max(0, y - radius), min(img.w, x + radius), min(img.h, y + radius))
        if tolerance == 0:
            return img.box_of(colour, region) is not None
        for yy in range(region[1], region[3]):
            for xx in range(region[0], region[2]):
                p = img.at(xx, yy)
                if all(abs(p[k] - colour[k]) <= tolerance for k in range(3)):
                    return True
        return False

    def home_shown(self, img):
        """The home page shows: the three tiles this run clicks show their pictures."""
        return all(self.near(img, TILE_PICTURE, (x, y - 20), 14)
                   for x, y in (EMAP_SHOW_TILE, EMAP_CONFIG_TILE, EVENT_CENTER_TILE))

    def go_home(self):
        """The Home tab, and the home page's tiles shown before one of them is clicked."""
        self.move_click(*HOME_TAB)
        wait_for(lambda: self.home_shown(self.grab("home_again")), 30, "the home page with its tiles")

    def editing_buttons(self, shown, what):
        """Waits for the mode buttons to show the edit model (its button in the selected blue,
        the editing buttons such as Add hotzone shown) or the view model (its button blue, the
        editing buttons gone)."""
        face = EDIT_MODEL_FACE if shown else VIEW_MODEL_FACE

        def showing():
            img = self.grab(what)
            return img.at(*face) == SELECTED_BLUE and (img.at(*ADD_HOTZONE_FACE) == WHITE) == shown
        wait_for(showing, 30, what)

    def editor_window(self, pid):
        # The map editor: a frameless dialog of 500 x 300 over the page.
        for wid, g in self.windows(pid):
            if 480 <= g["WIDTH"] <= 560 and 280 <= g["HEIGHT"] <= 360 and self.top_level(wid):
                return wid, g
        return None

    def open_editor(self, pid, point, name):
        """Clicks what opens the map editor and waits for its window, with its name and
        picture fields painted, before they are typed into."""
        self.move_click(*point)
        wait_for(lambda: self.editor_window(pid), 30, "the map editor's window (%s)" % name)

        def fields():
            img = self.grab(name)
            return img.at(*EDITOR_NAME) == WHITE and img.at(*EDITOR_PATH) == WHITE
        wait_for(fields, 30, "the map editor's fields (%s)" % name)

    def visible_windows(self, pid):
        # Every visible window of the process, menus included (they are narrower than the
        # windows the harness lists).
        return set(self.tool("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "").split())

    def save_editor(self, name, path):
        self.move_click(*EDITOR_NAME)
        self.tool("xdotool", "type", "--delay", "20", name)
        self.move_click(*EDITOR_PATH)
        self.tool("xdotool", "type", "--delay", "5", path)
        self.move_click(*EDITOR_SAVE)

    def run_emap(self):
        self.pictures()
        self.prepare_devices()
        proc = self.first_login()
        wait_for(lambda: self.table_made("db_subscribe.db", "AlarmParameter"), 90, "the subscription tables")
        self.end(proc)
        self.seed_subscriptions()
        proc = self.start("emap")
        self.login_with_kept_password(proc, "the login dialog")
        wait_for(lambda: self.main_window(proc.pid), 90, "the main window")
        wait_for(lambda: self.log_has("Login Device OK 1 ") and self.log_has("Login Device OK 2 "), 240,
                 "both devices' logins")
        home = self.grab("home")
        for tile in (EMAP_SHOW_TILE, EMAP_CONFIG_TILE):
            if not self.near(home, (0xC8, 0xD3, 0xE0), (tile[0], tile[1] - 20), 14):
                fail("the e-map tile at %s shows no picture" % str(tile))
        self.check("both e-map tiles enabled with their pictures")

        # "Emap Show" on an empty database offers nothing: the whole view in one colour, no
        # Add Map button in its middle and no mode buttons.
        self.move_click(*EMAP_SHOW_TILE)
        want = ((VIEW_NO_MAP[0] + VIEW_NO_MAP[2]) // 2, (VIEW_NO_MAP[1] + VIEW_NO_MAP[3]) // 2)

        def plain_view():
            img = self.grab("show_empty")
            if self.home_shown(img):
                return None
            background = img.at(*want)
            x0, y0, x1, y1 = VIEW_NO_MAP
            return all(img.at(x, y) == background
                       for y in range(y0 + 2, y1 - 2, 8) for x in range(x0 + 2, x1 - 2, 8)) and img
        wait_for(plain_view, 60, "Emap Show's plain view")
        self.check("Emap Show on an empty database shows a plain view without Add Map")
        self.go_home()

        # "Emap Config" on an empty database: Add Map in the middle of the view.
        self.move_click(*EMAP_CONFIG_TILE)

        def add_map_shown():
            img = self.grab("config_empty")
            colour = img.at(want[0] - 44, want[1])
            box = img.box_of(colour, (want[0] - 150, want[1] - 60, want[0] + 150, want[1] + 60))
            background = img.at(400, 300)
            return (img, box) if box and colour != background else None
        img, box = wait_for(add_map_shown, 60, "the Add Map button")
        centre = ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
        print("Add Map button %s, centre %s, view centre %s" % (box, centre, want), flush=True)
        if abs(centre[0] - want[0]) > 6 or abs(centre[1] - want[1]) > 6:
            fail("the Add Map button is not centred")
        self.check("Emap Config on an empty database offers Add Map in the middle")
        self.open_editor(proc.pid, (int(centre[0]), int(centre[1])), "editor")
        self.save_editor("Ground", self.main_picture)
        wait_for(lambda: self.db("db_emap.db", "select count(*) from table_emap") == "1", 30, "the map row")
        row = self.db("db_emap.db", "select id||'|'||name||'|'||url||'|'||parent from table_emap")
        main_id = int(row.split("|")[0])
        if row.split("|", 1)[1] != "Ground|mapimg/ground floor.png|0":
            fail("map row: " + row)
        if not os.path.isfile(os.path.join(self.work, "mapimg", "ground floor.png")):
            fail("the picture was not copied into mapimg")
        img = self.wait_picture(MAIN_COLOUR, "main_map")
        print("mode buttons %s %s" % (img.at(*VIEW_MODEL_FACE), img.at(*EDIT_MODEL_FACE)), flush=True)
        if img.at(*VIEW_MODEL_FACE) == img.at(*EDIT_MODEL_FACE) or img.at(*EDIT_MODEL_FACE) != (255, 255, 255):
            fail("the mode buttons are not shown")
        self.check("Add Map stores the row with url mapimg/..., copies the file and shows the mode buttons")

        # Edit model, a hot zone, and channels dragged onto both maps.
        self.move_click(*EDIT_MODEL)
        self.editing_buttons(True, "edit_model")
        self.open_editor(proc.pid, ADD_HOTZONE, "add_hotzone")
        self.save_editor("Store", self.sub_picture)
        wait_for(lambda: self.db("db_emap.db", "select count(*) from table_emap where parent=%d" % main_id) == "1",
                 30, "the hot zone's map row")
        sub_id = int(self.db("db_emap.db", "select id from table_emap where parent=%d" % main_id))
        img = self.wait_picture(MAIN_COLOUR, "hotzone")
        main_box = self.picture_box(img, MAIN_COLOUR)
        zone = self.scene_to_screen(main_box, (1600, 1200), (300, 200))
        print("main picture at %s, hot zone at %s" % (main_box, zone), flush=True)
        if not self.near(img, (0xC8, 0xD3, 0xE0), (zone[0] + 12, zone[1] + 12), 16):
            fail("no hot zone picture at scene (300, 200)")
        self.check("a hot zone added at its default place")

        # Local, then its group: each opens the row below the clicked one.
        self.click_and_see(TREE_LOCAL, (1760, TREE_GROUP[1] - 3, 1900, TREE_GROUP[1] + 9), "the tree's group row")
        self.click_and_see(TREE_GROUP, (1780, TREE_ROWS[(1, 1)] - 5, 1900, TREE_ROWS[(1, 1)] + 7),
                           "the group's first channel row")
        drop_a = self.scene_to_screen(main_box, (1600, 1200), (600, 700))
        drop_b = self.scene_to_screen(main_box, (1600, 1200), (1100, 700))
        self.drag((TREE_X, TREE_ROWS[(1, 1)]), drop_a)
        wait_for(lambda: self.db("db_emap.db", "select count(*) from table_emap_device") == "1", 20, "the first icon row")
        self.drag((TREE_X, TREE_ROWS[(2, 1)]), drop_b)
        wait_for(lambda: self.db("db_emap.db", "select count(*) from table_emap_device") == "2", 20,
                 "the second icon row (a channel of the same name)")
        rows = self.db("db_emap.db", "select devid||':'||chanid||':'||name from table_emap_device order by devid")
        print("icon rows: " + rows.replace("\n", ", "), flush=True)
        def placed():
            img = self.grab("icons")
            for point in (drop_a, drop_b):
                if not self.near(img, ONLINE, (point[0] + 8, point[1] + 8), 14):
                    return False
            # A selected row tints its icon: the mark's colour is looked for with a tolerance.
            return all(self.near(img, INMAP, (TREE_X - 50, TREE_ROWS[key]), 9, tolerance=40) for key in ((1, 1), (2, 1)))
        wait_for(placed, 20, "online icons at both drop points and both channels marked in the tree")
        self.check("D1 C1 and D2 C1, named alike, dropped: icons at the drop points, rows and tree marks")

        # Into the sub-map: D1 C2 there.
        self.move_click(zone[0] + 12, zone[1] + 12, double=True)
        img = self.wait_picture(SUB_COLOUR, "sub_map")
        sub_box = self.picture_box(img, SUB_COLOUR)
        drop_c = self.scene_to_screen(sub_box, (1600, 1200), SUB_DROP)
        self.drag((TREE_X, TREE_ROWS[(1, 2)]), drop_c)
        wait_for(lambda: self.db("db_emap.db", "select count(*) from table_emap_device") == "3", 20, "the third icon row")
        got = self.db("db_emap.db", "select count(*) from table_emap_device where mapid=%d and devid=1 and chanid=2" % sub_id)
        if got != "1":
            fail("D1 C2 is not stored on the sub-map")
        self.check("D1 C2 dropped on the sub-map: three icon rows")
        self.move_click(*THUMBNAIL)
        self.wait_picture(MAIN_COLOUR, "back_to_main")
        self.move_click(*VIEW_MODEL)
        self.editing_buttons(False, "view_model_buttons")
        img = self.wait_picture(MAIN_COLOUR, "view_model")
        main_box = self.picture_box(img, MAIN_COLOUR)
        drop_a = self.scene_to_screen(main_box, (1600, 1200), (600, 700))
        self.run_alarms(proc, drop_a, sub_id)
        self.run_show_and_drag_out(proc)
        self.run_delete(proc, main_id, sub_id)
        self.end(proc)  # with its log's scan for missing pictures and sanitizer reports
        self.expect_no_sanitizer_reports()

    def icon_regions(self, point):
        """The icon at a scene point shown at this screen point: its pin and label, and four
        strips around them."""
        x, y = point
        inner = (x - 6, y - 6, x + 110, y + 28)
        strips = [(x - 60, y - 50, x + 170, y - 10), (x - 60, y + 32, x + 170, y + 70),
                  (x - 60, y - 10, x - 10, y + 32), (x + 114, y - 10, x + 170, y + 32)]
        return inner, strips

    def expect_blinking(self, point, what):
        inner, strips = self.icon_regions(point)
        shown = wait_for(lambda: (lambda i: i if i.box_of(ALARM_RED, inner) else None)(self.grab(what + "_red")), 30,
                         what + ": the red label")
        hidden = None
        for _ in range(20):
            later = self.grab(what + "_blink")
            if later.box_of(ALARM_RED, inner) is None and later.differs(shown, inner) > 0:
                hidden = later
                break
            time.sleep(0.15)
        if hidden is None:
            fail(what + ": the icon does not blink")
        around = sum(hidden.differs(shown, strip) for strip in strips)
        if around:
            fail("%s: %d pixels around the icon changed with the blink" % (what, around))
        self.check(what + ": the icon blinks (shots differ inside it, match around it), its label #CB261C")

    def expect_steady(self, point, what):
        inner, _ = self.icon_regions(point)
        first = self.grab(what + "_steady")
        end = time.monotonic() + 2.2
        while time.monotonic() < end:
            later = self.grab(what + "_steady")
            if later.differs(first, inner):
                fail(what + ": the icon still changes")
            time.sleep(0.2)
        if first.box_of(ALARM_RED, inner) is not None:
            fail(what + ": the label is still red")
        if first.box_of(SELECTED_BLUE, inner) is None:
            fail(what + ": the label is not in the theme's colour")
        self.check(what + ": steady over 2 s, label in the theme's colour")

    def run_alarms(self, proc, point_a, sub_id):
        self.control("alarm 127.0.0.1:8101 motion 1 start")
        self.expect_blinking(point_a, "D1_C1")
        # Ignore on its card in the event centre.
        self.go_home()
        self.move_click(*EVENT_CENTER_TILE)

        def card(img):
            background = img.at(*CENTRE_BACKGROUND)
            return [img.at(*spot) != background for spot in CARD_SPOTS]
        wait_for(lambda: (lambda i: not self.home_shown(i) and all(card(i)))(self.grab("event_centre")), 30,
                 "the alarm's card in the event centre")
        # "More" opens its menu in a window of its own, which takes the keys.
        known = self.visible_windows(proc.pid)
        self.move_click(*CARD_MORE)
        wait_for(lambda: self.visible_windows(proc.pid) - known, 20, "the card's menu")
        self.grab("card_menu")
        self.press("Down")
        self.press("Return")
        wait_for(lambda: not any(card(self.grab("card_ignored"))), 30, "the ignored card to leave the event centre")
        self.move_click(*self.emap_tab())
        self.wait_picture(MAIN_COLOUR, "after_ignore")
        self.expect_steady(point_a, "D1_C1_ignored")

        # An alarm of D1 C2 switches to the sub-map and flashes there.
        self.control("alarm 127.0.0.1:8101 motion 2 start")
        img = self.wait_picture(SUB_COLOUR, "alarm_sub_map")
        sub_box = self.picture_box(img, SUB_COLOUR)
        point_c = self.scene_to_screen(sub_box, (1600, 1200), SUB_DROP)
        self.expect_blinking(point_c, "D1_C2")

        # A double click plays the channel in the 640 x 480 dialog.
        before = len(self.calls("RealPlay"))
        # The icon blinks: a double click while it is hidden meets the map picture, and is
        # given again.
        def opened():
            self.move_click(point_c[0] + 6, point_c[1] + 8, double=True)
            return poll(lambda: self.window_of_size(proc.pid, 640, 480), 2)
        found = wait_for(opened, 30, "the preview dialog")
        g = found[1]
        region = (g["X"] + 20, g["Y"] + 60, g["X"] + 620, g["Y"] + 460)
        wait_for(lambda: len(self.calls("RealPlay")) > before, 20, "the preview's live stream in the call log")
        first = self.grab("preview")
        wait_for(lambda: self.grab("preview_later").differs(first, region) > 0, 15, "the preview's picture moving")
        wait_for(lambda: self.grab("preview_colour").share_near(liverun.D1_COLOUR, region) >= 0.5, 15,
                 "the preview showing device 1's sample")
        self.check("a double click plays the channel in a 640 x 480 dialog")
        self.move_click(g["X"] + 615, g["Y"] + 20)
        wait_for(lambda: not self.window_of_size(proc.pid, 640, 480), 20, "the preview dialog to close")

    def run_show_and_drag_out(self, proc):
        self.go_home()
        self.move_click(*EMAP_SHOW_TILE)
        img = self.wait_picture(SUB_COLOUR, "emap_show")
        if img.at(*VIEW_MODEL_FACE) in ((255, 255, 255), (30, 140, 230)) or img.at(*EDIT_MODEL_FACE) == (255, 255, 255):
            fail("Emap Show offers mode buttons")
        self.check("Emap Show offers no mode buttons")
        tab = self.emap_tab()
        self.drag(tab, (tab[0] + 200, tab[1] + 400))
        found = wait_for(lambda: self.window_of_size(proc.pid, 1024, 768), 20, "the page in a window of its own")
        g = found[1]
        img = self.grab("dragged_out")
        if not img.box_of(SUB_COLOUR, (g["X"], g["Y"], g["X"] + g["WIDTH"], g["Y"] + g["HEIGHT"])):
            fail("the window of its own does not show the map")
        self.check("dragged out, the page is a 1024 x 768 window")
        # Its return button: left of the max and close buttons (30 pixels each).
        self.move_click(g["X"] + g["WIDTH"] - 75, g["Y"] + 15)
        wait_for(lambda: not self.window_of_size(proc.pid, 1024, 768), 20, "the page to return")
        self.wait_picture(SUB_COLOUR, "returned")
        self.check("the return button docks the page again")

    def run_delete(self, proc, main_id, sub_id):
        self.go_home()
        self.move_click(*EMAP_CONFIG_TILE)
        self.wait_picture(SUB_COLOUR, "config_sub")
        # The configuration page opens in the edit model.
        self.editing_buttons(True, "config_edit_model")
        # A third level under the sub-map.
        self.open_editor(proc.pid, ADD_HOTZONE, "add_third_level")
        self.save_editor("Shelf", self.third_picture)
        wait_for(lambda: self.db("db_emap.db", "select count(*) from table_emap where parent=%d" % sub_id) == "1",
                 30, "the third level's row")
        # Rows another installation left: a picture outside mapimg, and a link inside it.
        outside = os.path.join(self.root, "outside.png")
        shutil.copy(self.third_picture, outside)
        target = os.path.join(self.root, "target.png")
        shutil.copy(self.third_picture, target)
        os.symlink(target, os.path.join(self.work, "mapimg", "link.png"))
        self.db("db_emap.db", "insert into table_emap (name,url,parent,posx,posy,mark) values "
                "('Outside','%s',%d,20,20,''),('Link','mapimg/link.png',%d,40,40,'');" % (outside, sub_id, sub_id))
        self.move_click(*THUMBNAIL)
        self.wait_picture(MAIN_COLOUR, "top_again")
        self.move_click(*DELETE_MAP)
        self.answer_box(proc.pid, "the delete question", "Delete this map")
        wait_for(lambda: self.db("db_emap.db", "select count(*) from table_emap") == "0", 30, "every map row gone")
        if self.db("db_emap.db", "select count(*) from table_emap_device") != "0":
            fail("icon rows are left")
        left = sorted(os.listdir(os.path.join(self.work, "mapimg")))
        if left != ["link.png"]:
            fail("pictures left in mapimg: %s" % left)
        if not os.path.isfile(outside) or not os.path.isfile(target):
            fail("a file outside mapimg was deleted")
        want = ((VIEW_NO_MAP[0] + VIEW_NO_MAP[2]) // 2, (VIEW_NO_MAP[1] + VIEW_NO_MAP[3]) // 2)

        def cleared():
            img = self.grab("deleted")
            button = img.box_of(img.at(want[0] - 44, want[1]), (want[0] - 150, want[1] - 60, want[0] + 150, want[1] + 60))
            marks = any(self.near(img, INMAP, (TREE_X - 50, y), 9, tolerance=40) for y in TREE_ROWS.values())
            return button and img.at(want[0] - 44, want[1]) != img.at(400, 300) and not marks
        wait_for(cleared, 20, "Add Map shown and the tree marks cleared")
        self.check("Delete map removes the three levels' rows, icons and pictures, keeps outside files and "
                   "a link's target, offers Add Map and clears the marks")


def main():
    args = shell.arguments("program", "register", "shots")
    missing = shell.missing_tool(("Xvfb", "xdotool", "import", "convert", "sqlite3", "ffmpeg", "tesseract"))
    if missing is not None:
        return missing
    run = EmapRun(args)
    return shell.run_to_end(run, run.run_emap, run.keep_failure_evidence,
                            lambda: shutil.rmtree(run.parent, ignore_errors=True))


if __name__ == "__main__":
    sys.exit(main())
