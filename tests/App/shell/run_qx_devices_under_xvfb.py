#!/usr/bin/env python3
"""The program with qx devices under a private Xvfb display, on a fresh program folder.

Before the first start the sqlite3 tool seeds db_device.db with a hik camera, a qx recorder
(manufacturer 1) and a qx scene decoder (class 2), and db_eventplan.db with a plan binding the
recorder's channel-1 motion to the decoder. The simulated SDKs serve the three devices from
their device files, and db_subscribe.db subscribes the recorder's channel-1 motion. After the
login: all three log in and the home page counts three online (its Online digits drawn like its
Num digits), a motion alarm of the recorder driven through the qx SDK's control FIFO is stored
in db_alarm.db, moves the status bar's Total from 0 to 1 (read by tesseract) and makes the
decoder's record file hold one split and one polling list naming the recorder's address, port
and channel, and no password appears in any log. Exit code 77 (skipped) when Xvfb, xdotool,
ImageMagick, tesseract or the sqlite3 tool is missing.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_program_under_xvfb as base  # noqa: E402
import run_core_services_under_xvfb as services  # noqa: E402

HIK_PASSWORD = "Hik-Cam-Pw1"
QX_PASSWORD = "Qx-Nvr-Pw1"
DECODER_PASSWORD = "Qx-Dec-Pw1"
DEVICE_TABLE = ("DeviceTable (deviceId INTEGER PRIMARY KEY,name VARCHAR(64),ip VARCHAR(256),port INTEGER,"
                "user VARCHAR(64),passwd VARCHAR(64),myGroup INTEGER,seqNum VARCHAR(64),manufactory INTEGER,"
                "addingMode INTEGER,devclass INTEGER,devstyle VARCHAR(64),videoInNum INTEGER,videoOutNum INTEGER,"
                "alarmInNum INTEGER,alarmOutNum INTEGER,saveAlarmVideo INTEGER,FYUsername VARCHAR(64))")
RECORDER, DECODER, CAMERA = 12, 13, 11
# The status bar's height (its background picture).
STATUS_BAR_HEIGHT = 40


class QxDevicesRun(services.ServicesRun):
    def seed(self):
        rows = [
            (CAMERA, "HikCam", "127.0.0.1", 8000, HIK_PASSWORD, 3, 1, "IPC", 1),
            (RECORDER, "QxRecorder", "127.0.0.1", 37777, QX_PASSWORD, 1, 1, "NVR", 2),
            (DECODER, "QxDecoder", "127.0.0.6", 37777, DECODER_PASSWORD, 1, 2, "SCD-4", 4),
        ]
        sql = ["create table if not exists %s;" % DEVICE_TABLE]
        for device, name, ip, port, password, maker, devclass, style, channels in rows:
            sql.append("insert into DeviceTable values(%d,'%s','%s',%d,'admin','%s',0,'',%d,1,%d,'%s',%d,0,0,0,0,'');"
                       % (device, name, ip, port, password, maker, devclass, style, channels))
        self.sqlite("db_device.db", " ".join(sql))
        key = RECORDER * 10000 + 1 * 10 + 1
        sql = ["create table if not exists %s;" % t for t in services.EVENTPLAN_TABLES]
        sql.append("insert into EventPlan values(1,'motion to the wall',3,1,X'%s',1,'');" % ("AF" * 672))  # 0xAF: a quarter-hour armed, all week
        sql.append("insert into EPChannel values(1,1,%d,%d,1,3,NULL,NULL);" % (key, RECORDER))
        sql.append("insert into EPLinkSlave values(1,1,%d,%d,X'%02x000000');" % (key, RECORDER, DECODER))
        self.sqlite("db_eventplan.db", " ".join(sql))
        # The operator takes the recorder's channel-1 motion (subscribed, armed all week).
        sql = ["create table if not exists AlarmSubscribe(PGroup INT,PDevice INT,State INT,WayNum INT,Type INT);",
               "create table if not exists AlarmParameter(PGroup INT,PDevice INT,ChanID INT,AlarmType INT,"
               "Times BLOB,Subscribed INT,AlarmSound INT,MapFlickering INT,SendMail INT,AlarmPop INT,SavaRec INT,"
               "AlarmLevel INT);",
               "insert into AlarmSubscribe values(1,%d,0,1,1);" % RECORDER,
               "insert into AlarmParameter values(1,%d,%d,3,X'%s',1,0,0,0,0,0,1);" % (RECORDER, key, "AF" * 672)]
        self.sqlite("db_subscribe.db", " ".join(sql))

        sdk = os.path.join(self.root, "sdk")
        os.makedirs(sdk)
        with open(os.path.join(sdk, "hik.txt"), "w") as f:
            f.write("[device]\naddress = 127.0.0.1\nport = 8000\nuser = admin\npassword = %s\n"
                    "serial = SIM-HIK-XVFB\nanalog_channels = 1\nfirst_analog = 1\n" % HIK_PASSWORD)
        self.decoder_log = os.path.join(sdk, "decoder-calls.log")
        with open(os.path.join(sdk, "qx.txt"), "w") as f:
            f.write("[device]\naddress = 127.0.0.1\nport = 37777\nuser = admin\npassword = %s\nserial = QX-XVFB-NVR\n"
                    "kind = recorder\nchannels = 2\n"
                    "[device]\naddress = 127.0.0.6\nport = 37777\nuser = admin\npassword = %s\nserial = QX-XVFB-SCD\n"
                    "kind = decoder\nchannels = 4\ncall_log = %s\n" % (QX_PASSWORD, DECODER_PASSWORD, self.decoder_log))
        self.qx_log = os.path.join(sdk, "qx-calls.log")
        self.hik_log = os.path.join(sdk, "hik-calls.log")
        self.fifo = os.path.join(sdk, "qx-control")
        self.env.update({
            "ORVANE_HCNETSDK_DEVICES": os.path.join(sdk, "hik.txt"),
            "ORVANE_HCNETSDK_CALLLOG": self.hik_log,
            "ORVANE_HIKDEVICE_ALARM_LISTEN": "127.0.0.1:0",
            "ORVANE_QXNETSDK_DEVICES": os.path.join(sdk, "qx.txt"),
            "ORVANE_QXNETSDK_CALLLOG": self.qx_log,
            "ORVANE_QXNETSDK_CONTROL": self.fifo,
        })

    def read(self, path):
        if not os.path.exists(path):
            return ""
        with open(path, errors="replace") as f:
            return f.read()

    def call_logs(self):
        """The stand-in SDKs' call logs whose end a failure shows."""
        return [getattr(self, "qx_log", ""), getattr(self, "decoder_log", "")]

    def show_call_logs(self):
        for path in self.call_logs():
            if path and os.path.exists(path):
                print("---- " + path, flush=True)
                print(self.read(path)[-3000:], flush=True)

    def expect_no_password(self, passwords, logs=(), what="a device password"):
        """None of the passwords stands in the program's logs or in the other logs given."""
        texts = [self.read(p) for p in self.logs + list(logs)]
        for password in passwords:
            if any(password in text for text in texts):
                base.fail(what + " in a log")

    # --- screen regions -------------------------------------------------------------
    def grab(self, name):
        path = os.path.join(self.root, name)
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        return path

    def status_counters(self, pid, shot):
        """The status bar's counters as they read in a screenshot: {"Total": n, ...}."""
        path = self.shot(shot)  # the path this run's grab keeps it under
        _, g = self.main_window(pid)
        return self.read_counters(path, (g["X"], g["Y"] + g["HEIGHT"] - STATUS_BAR_HEIGHT, 600, STATUS_BAR_HEIGHT))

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

    def run(self):
        self.seed()
        first = self.first_login()

        # The three devices log in through the transport host and their plug-ins.
        base.wait_for(lambda: "127.0.0.1:37777 Login mode=0 user=admin" in self.read(self.qx_log), 120,
                      "the qx recorder's login")
        base.wait_for(lambda: "127.0.0.6:37777 Login mode=0 user=admin" in self.read(self.qx_log), 120,
                      "the qx decoder's login")
        for device in (CAMERA, RECORDER, DECODER):
            base.wait_for(lambda: "Login Device OK %d " % device in self.read(self.logs[0]), 120,
                          "device %d online" % device)
        # The home page counts the three seeded devices, all online.
        self.expect_overview_counts(first.pid, 3, 3, "the qx devices")
        self.shot("qx_home_three_online.png")

        before = self.status_counters(first.pid, "qx_status_before.png")
        if before.get("Total") != 0:
            base.fail("the status bar counts alarms before any was raised: %r" % before)

        # A motion alarm on the recorder's first channel: stored, counted, and put on the decoder.
        base.wait_for(lambda: os.path.exists(self.fifo), 30, "the qx control FIFO")
        # The device's first channel (index 0) is the program's channel 1.
        self.control("alarm 127.0.0.1:37777 motion 0 start")
        base.wait_for(lambda: "SetDecPlayByList" in self.read(self.decoder_log), 60, "the decoder's polling list")
        base.wait_for(lambda: self.sqlite_count("db_alarm.db", "select count(*) from table_alarm where dev=%d"
                                                % RECORDER) >= 1, 120, "the alarm row in db_alarm.db")
        after = base.wait_for(lambda: (lambda c: c if c.get("Total") == 1 else None)(
            self.status_counters(first.pid, "qx_status_after.png")), 60, "the status bar to count the alarm")
        print("status bar before %r, after %r" % (before, after), flush=True)
        self.control("alarm 127.0.0.1:37777 motion 0 end")
        calls = self.read(self.decoder_log)
        splits = [line for line in calls.splitlines() if "SetDecMode" in line]
        lists = [line for line in calls.splitlines() if "SetDecPlayByList" in line]
        if len(splits) != 1 or len(lists) != 1:
            base.fail("the decoder was told %d splits and %d polling lists:\n%s" % (len(splits), len(lists), calls))
        if "source=127.0.0.1:37777/0" not in lists[0]:
            base.fail("the polling list names another source: " + lists[0])
        self.shot("qx_alarm_on_the_wall.png")

        self.end(first)
        self.expect_no_password((HIK_PASSWORD, QX_PASSWORD, DECODER_PASSWORD),
                                (self.qx_log, self.hik_log, self.decoder_log))
        print("PASS", flush=True)


def main(kind=None):
    """The run of kind (a class of the device runs; this module's when None) to its end."""
    args = base.arguments("program", "theme", "shots")
    missing = base.missing_tool(("Xvfb", "xdotool", "import", "convert", "tesseract", "sqlite3"))
    if missing is not None:
        return missing
    run = (kind or QxDevicesRun)(args)
    return base.run_to_end(run, run.run, run.show_call_logs)


if __name__ == "__main__":
    sys.exit(main())
