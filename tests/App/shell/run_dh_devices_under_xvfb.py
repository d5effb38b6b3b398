#!/usr/bin/env python3
"""The program with a dh recorder under a private Xvfb display, on a fresh program folder.

Before the first start the sqlite3 tool seeds db_device.db with a hik camera and a dh recorder
(manufacturer 2), and db_subscribe.db subscribes the recorder's channel-1 video loss and its
alarm input 1. The simulated SDKs serve both devices from their device files; the recorder's
schedules its alarm input for the moment the program listens to it. After the login: both log
in and the home page counts two online (its Online digits drawn like its Num digits); the
scheduled alarm input is stored in db_alarm.db and counted by the status bar (read by
tesseract), then a video loss driven through the dh SDK's control FIFO is stored and counted
too; no password appears in any log. Exit code 77 (skipped) when
Xvfb, xdotool, ImageMagick, tesseract or the sqlite3 tool is missing.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_program_under_xvfb as base  # noqa: E402
import run_qx_devices_under_xvfb as qx  # noqa: E402

HIK_PASSWORD = "Hik-Cam-Pw2"
DH_PASSWORD = "Dh-Nvr-Pw2"
CAMERA, RECORDER = 21, 22
ARMED_WEEK = "X'" + "af" * (7 * 96) + "'"


class DhDevicesRun(qx.QxDevicesRun):
    def seed(self):
        rows = [
            (CAMERA, "HikCam", "127.0.0.1", 8000, HIK_PASSWORD, 3, 1, "IPC", 1),
            (RECORDER, "DhRecorder", "127.0.0.1", 37777, DH_PASSWORD, 2, 1, "NVR", 2),
        ]
        sql = ["create table if not exists %s;" % qx.DEVICE_TABLE]
        for device, name, ip, port, password, maker, devclass, style, channels in rows:
            sql.append("insert into DeviceTable values(%d,'%s','%s',%d,'admin','%s',0,'',%d,1,%d,'%s',%d,0,0,0,0,'');"
                       % (device, name, ip, port, password, maker, devclass, style, channels))
        self.sqlite("db_device.db", " ".join(sql))
        key = RECORDER * 10000 + 1 * 10 + 1
        sql = ["create table if not exists AlarmSubscribe(PGroup INT,PDevice INT,State INT,WayNum INT,Type INT);",
               "create table if not exists AlarmParameter(PGroup INT,PDevice INT,ChanID INT,AlarmType INT,"
               "Times BLOB,Subscribed INT,AlarmSound INT,MapFlickering INT,SendMail INT,AlarmPop INT,SavaRec INT,"
               "AlarmLevel INT);",
               "insert into AlarmSubscribe values(1,%d,0,1,1);" % RECORDER,
               "insert into AlarmParameter values(1,%d,%d,2,%s,1,0,0,0,0,0,1);" % (RECORDER, key, ARMED_WEEK),
               "insert into AlarmSubscribe values(1,%d,0,1,2);" % RECORDER,
               "insert into AlarmParameter values(1,%d,%d,5,%s,1,0,0,0,0,0,1);"
               % (RECORDER, RECORDER * 10000 + 1 * 10 + 2, ARMED_WEEK)]
        self.sqlite("db_subscribe.db", " ".join(sql))

        sdk = os.path.join(self.root, "sdk")
        os.makedirs(sdk)
        with open(os.path.join(sdk, "hik.txt"), "w") as f:
            f.write("[device]\naddress = 127.0.0.1\nport = 8000\nuser = admin\npassword = %s\n"
                    "serial = SIM-HIK-XVFB\nanalog_channels = 1\nfirst_analog = 1\n" % HIK_PASSWORD)
        with open(os.path.join(sdk, "dh.txt"), "w") as f:
            f.write("[device]\naddress = 127.0.0.1\nport = 37777\nuser = admin\npassword = %s\n"
                    "serial = DH-XVFB-NVR\nchannels = 2\nalarm_inputs = 2\n"
                    "alarm_schedule = 0, input, 0, start\n" % DH_PASSWORD)
        self.dh_log = os.path.join(sdk, "dh-calls.log")
        self.hik_log = os.path.join(sdk, "hik-calls.log")
        self.fifo = os.path.join(sdk, "dh-control")
        self.env.update({
            "ORVANE_HCNETSDK_DEVICES": os.path.join(sdk, "hik.txt"),
            "ORVANE_HCNETSDK_CALLLOG": self.hik_log,
            "ORVANE_HIKDEVICE_ALARM_LISTEN": "127.0.0.1:0",
            "ORVANE_DHNETSDK_DEVICES": os.path.join(sdk, "dh.txt"),
            "ORVANE_DHNETSDK_CALLLOG": self.dh_log,
            "ORVANE_DHNETSDK_CONTROL": self.fifo,
        })

    def run(self):
        self.seed()
        first = self.first_login()

        # Both devices log in through the transport host and their plug-ins.
        base.wait_for(lambda: "127.0.0.1 DHNET_LoginEx port 37777 user admin mode 0" in self.read(self.dh_log), 120,
                      "the dh recorder's login")
        for device in (CAMERA, RECORDER):
            base.wait_for(lambda: "Login Device OK %d " % device in self.read(self.logs[0]), 120,
                          "device %d online" % device)
        # The home page counts the two seeded devices, both online.
        self.expect_overview_counts(first.pid, 2, 2, "the dh recorder and the hik camera")
        self.shot("dh_home_two_online.png")

        # The alarm input the recorder's schedule raises once the program listens: stored, counted.
        base.wait_for(lambda: self.sqlite_count("db_alarm.db", "select count(*) from table_alarm where dev=%d"
                                                % RECORDER) == 1, 120, "the scheduled alarm input in db_alarm.db")
        before = base.wait_for(lambda: (lambda c: c if c.get("Total") == 1 else None)(
            self.status_counters(first.pid, "dh_status_before.png")), 60, "the status bar to count the alarm input")

        # A video loss on the recorder's first channel (the program's channel 1): stored.
        base.wait_for(lambda: os.path.exists(self.fifo), 30, "the dh control FIFO")
        base.wait_for(lambda: "DHNET_StartListen" in self.read(self.dh_log), 60, "the recorder's alarm listening")
        self.control("alarm 127.0.0.1 0 videoloss start")
        base.wait_for(lambda: self.sqlite_count("db_alarm.db", "select count(*) from table_alarm where dev=%d"
                                                % RECORDER) >= 2, 120, "the video loss row in db_alarm.db")
        self.shot("dh_alarm_stored.png")
        # The status bar counts it.
        after = base.wait_for(lambda: (lambda c: c if c.get("Total") == 2 else None)(
            self.status_counters(first.pid, "dh_status_after.png")), 60, "the status bar to count the video loss")
        print("status bar before %r, after %r" % (before, after), flush=True)

        self.end(first)
        self.expect_no_password((HIK_PASSWORD, DH_PASSWORD), (self.dh_log, self.hik_log))
        print("PASS", flush=True)

    def call_logs(self):
        return [getattr(self, "dh_log", "")]


def main():
    return qx.main(DhDevicesRun)


if __name__ == "__main__":
    sys.exit(main())
