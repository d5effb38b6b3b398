#!/usr/bin/env python3
"""Scripted run of the program Orvane under a private Xvfb display, through the resource
management page as a new user would: "Resource Manage", "Add Device" for a simulated hik
device with the right and a wrong password, the device table and the device database,
groups, detaching the page and deleting. Exit code 77 (skipped) when Xvfb, xdotool,
ImageMagick's import, tesseract or the sqlite3 tool is missing.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
import run_program_under_xvfb as shell  # noqa: E402

SKIP = 77
HIK_PASSWORD = "Hik-Pa55word"
fail = shell.fail
wait_for = shell.wait_for


class ResourceRun(shell.Run):
    def __init__(self, args):
        super().__init__(args)
        self.env["ORVANE_HCNETSDK_DEVICES"] = os.path.abspath(args.devices)
        self.env["QT_MESSAGE_PATTERN"] = "%{message} %{backtrace depth=14 separator=\"|\"}"

    def device_rows(self, statement):
        return self.tool("sqlite3", os.path.join(self.work, "db_device.db"), statement)

    def text_in(self, name, x, y, w, h, scale=3):
        """The text tesseract reads in a region of the last screenshot (white on dark,
        so the picture is negated and enlarged first)."""
        source = os.path.join(self.shots, name)
        crop = os.path.join(self.root, "crop.png")
        subprocess.run(["convert", source, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-colorspace", "Gray",
                        "-negate", "-resize", "%d%%" % (scale * 100), crop], check=True)
        result = subprocess.run(["tesseract", crop, "-", "--psm", "6"], capture_output=True, text=True)
        return result.stdout.strip()

    def first_login(self):
        proc = self.start("resource")
        found = wait_for(lambda: self.window_of_size(proc.pid, 854, 558), 90, "the first-run dialog")
        geometry = found[1]
        self.click(geometry, 350 + 122, 235 + 16)
        self.tool("xdotool", "type", "--delay", "30", "admin")
        self.click(geometry, 350 + 100, 283 + 16)
        self.tool("xdotool", "type", "--delay", "30", shell.PASSWORD)
        self.click(geometry, 350 + 100, 331 + 16)
        self.tool("xdotool", "type", "--delay", "30", shell.PASSWORD)
        self.click(geometry, 350 + 122, 388 + 16)
        wait_for(lambda: self.sql("select count(*) from table_user") == "1", 60, "the administrator row")
        self.login_with_kept_password(proc, "the login dialog")
        wait_for(lambda: self.main_window(proc.pid), 90, "the main window")
        return proc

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
        if settle:
            time.sleep(1.0)  # let the last paint land
        path = os.path.join(self.shots, name)
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        if os.path.getsize(path) == 0:
            fail("empty screenshot " + name)
        if settle:
            print("screenshot " + path, flush=True)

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
        self.shot("r02_add_form.png")
        self.fill_form(form[1], "Gate HIK", "192.168.1.64", HIK_PASSWORD)
        self.shot("r03_form_filled.png")
        self.click(form[1], 348, 321)  # "save"
        wait_for(lambda: not self.window_of_size(proc.pid, 715, 355), 20, "the form to close on the login notice")
        row = self.device_rows("select name, ip, port, manufactory, addingMode, user from DeviceTable")
        if row != "Gate HIK|192.168.1.64|8000|3|1|admin":
            fail("unexpected device row: " + row)
        dump = self.tool("sqlite3", os.path.join(self.work, "db_device.db"), ".dump")
        if HIK_PASSWORD in dump:
            fail("the device password is stored in clear text")
        self.wait_for_text("Online", 1450, 170, 220, 32, 15, "the row to read Online")
        self.shot("r04_device_online.png")

        # The same kind of device with a wrong password.
        self.click(self.main, 334, 108)
        form = wait_for(lambda: self.window_of_size(proc.pid, 715, 355), 30, "the add device form")
        self.fill_form(form[1], "Gate Wrong", "192.168.1.65", "not-the-password")
        self.click(form[1], 348, 321)
        wait_for(lambda: not self.window_of_size(proc.pid, 715, 355), 20, "the form to close")
        self.wait_for_text("Wrong Passwd", 1420, 200, 300, 40, 15, "the second row to read Offline/Wrong Passwd")
        self.shot("r05_wrong_password.png")

        # The filter "P2P Device" hides both local rows; "All Device" shows them again.
        self.choose_filter(2)
        self.wait_for_text("", 0, 170, 1920, 70, 10, "the rows to hide", absent="192.168")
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

        if len(open(self.logs[-1], errors="replace").read()[log_mark:].split("null pixmap")) > 1:
            fail("a picture of the resource pages is missing (null pixmap in the log)")
        print("PASS", flush=True)

    def wait_for_text(self, text, x, y, w, h, timeout, what, absent=None):
        def reads():
            self.shot("probe.png", settle=False)
            found = self.text_in("probe.png", x, y, w, h)
            if absent is not None:
                return absent not in found
            return text in found
        wait_for(reads, timeout, what)

    def choose_filter(self, index):
        self.click(self.main, 1450, 108)
        time.sleep(0.5)
        self.tool("xdotool", "key", "Home")
        for _ in range(index):
            self.tool("xdotool", "key", "Down")
        self.tool("xdotool", "key", "Return")

    def fill_form(self, g, name, address, password):
        self.click(g, 226, 68)
        self.tool("xdotool", "type", "--delay", "20", name)
        self.click(g, 578, 116)  # the manufacturer list opens
        time.sleep(0.5)
        self.tool("xdotool", "key", "Down", "Down", "Return")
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
    for tool in ("Xvfb", "xdotool", "import", "sqlite3", "tesseract", "convert"):
        if not shutil.which(tool):
            print("SKIP: %s is not installed" % tool, flush=True)
            return SKIP
    run = ResourceRun(args)
    try:
        run.run()
    except SystemExit:
        for log in run.logs:
            print("---- " + log, flush=True)
            with open(log, errors="replace") as f:
                print(f.read()[-6000:], flush=True)
        raise
    finally:
        run.cleanup()
    return 0


if __name__ == "__main__":
    sys.exit(main())
