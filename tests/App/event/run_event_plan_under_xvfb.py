#!/usr/bin/env python3
"""The event plan page of the running program Orvane under a private Xvfb display.

A fresh program folder with a simulated hik device; motion on its channel 1 subscribed at
level "Alarm" with a pop-up (rows written with the sqlite3 tool, as a save of the page
writes them). The operator opens the "Event Plan" tile: the page is painted and prints no
missing-picture warning. The device then raises motion on channel 2 (not subscribed) and on
channel 1: only channel 1 is stored, at level 4, and the handling window pops up.

Exit code 77 (skipped) when a tool the run needs is missing.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
import run_program_under_xvfb as harness  # noqa: E402
import run_alarm_path_under_xvfb as alarmpath  # noqa: E402

SKIP = 77
DEVICE_ID = alarmpath.DEVICE_ID
# The tile in the 1920 x 1080 main window, as event_test_event_plan_in_window prints it.
EVENT_PLAN_TILE = (1358, 794)


class EventPlanRun(alarmpath.AlarmRun):
    def db(self, name, statement):
        result = subprocess.run(["sqlite3", "-cmd", ".timeout 10000", os.path.join(self.work, name), statement],
                                capture_output=True, text=True)
        if result.returncode != 0:
            harness.fail("sqlite3 %s: %s" % (name, result.stderr.strip()))
        return result.stdout.strip()

    def seed(self):
        self.db("db_device.db", "insert into DeviceTable values (%d,'Gate','127.0.0.1',%d,'admin','%s',0,'',3,1,1,"
                "'',4,0,0,0,0,'');" % (DEVICE_ID, alarmpath.DEVICE_PORT, alarmpath.DEVICE_PASSWORD))
        key = DEVICE_ID * 10000 + 1 * 10 + 1
        self.db("db_subscribe.db",
                "insert into AlarmSubscribe values (0,%d,-1,1,1);"
                "insert into AlarmParameter values (0,%d,%d,3,%s,1,0,0,0,1,0,3);"
                % (DEVICE_ID, DEVICE_ID, key, alarmpath.ARMED_WEEK))

    def rows(self, statement):
        if not os.path.exists(os.path.join(self.work, "db_alarm.db")):
            return ""
        return self.db("db_alarm.db", statement)

    def run(self):
        first = self.first_run_and_login()
        self.end(first)
        self.seed()
        proc = self.start("eventplan")
        self.login_with_kept_password(proc, "the login dialog")
        main = harness.wait_for(lambda: self.main_window(proc.pid), 90, "the main window")[1]
        harness.wait_for(lambda: "NET_DVR_SetupAlarmChan_V30" in self.call_log(), 120,
                         "the device to log in and arm its alarms")
        home = self.shot_painted("30_home.png", main, "the home page")
        self.click(main, *EVENT_PLAN_TILE)
        self.shot_changed("31_event_plan.png", home, main, "the event plan page", least=0.2)

        self.control("alarm 127.0.0.1 motion 2 start", "alarm 127.0.0.1 motion 2 end",
                     "alarm 127.0.0.1 motion 1 start", "alarm 127.0.0.1 motion 1 end")
        harness.wait_for(lambda: self.rows("select count(*) from table_alarm where alarmtype=3") == "1", 120,
                         "the motion alarm of channel 1")
        row = self.rows("select chan, alarmlevel from table_alarm where alarmtype=3")
        if row != "0|4":
            harness.fail("expected channel 1 (stored as 0) at level 4, found " + row)
        harness.wait_for(lambda: self.window_of_size(proc.pid, 800, 500), 60, "the handling window")
        self.shot("32_handling_window.png")
        with open(self.logs[-1], errors="replace") as f:
            log = f.read()
        for warning in ("null pixmap", "Cannot open file ':/", "QPixmap::scaled"):
            if warning in log:
                harness.fail("the event plan page printed a missing-picture warning: " + warning)
        if proc.poll() is not None:
            harness.fail("the program ended")
        self.end(proc)
        print("PASS", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "convert", "sqlite3"):
        if not shutil.which(tool):
            print("SKIP: %s is not installed" % tool, flush=True)
            return SKIP
    try:
        import aiosmtpd  # noqa: F401
    except ImportError:
        print("SKIP: aiosmtpd is not installed", flush=True)
        return SKIP
    run = EventPlanRun(args)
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
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    sys.exit(main())
