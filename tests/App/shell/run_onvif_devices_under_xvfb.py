#!/usr/bin/env python3
"""The program with an ONVIF camera under a private Xvfb display, on a fresh program folder.

The Python ONVIF camera of the SDK's tests runs on loopback. Before the first start the sqlite3
tool seeds db_device.db with the camera (manufacturer 6, so the transport host loads
onvifbridge and with it SkyvaultPlatformSDK) and db_subscribe.db subscribes its channel-1
motion. After the login: the camera logs in and the home page counts it online; a motion
notification the camera pushes to the SDK's listener is stored in db_alarm.db and counted by
the status bar (read by tesseract); the camera's password appears in no log. Exit code 77
(skipped) when Xvfb, xdotool, ImageMagick, tesseract or the sqlite3 tool is missing.
"""
import os
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_program_under_xvfb as base  # noqa: E402
import run_qx_devices_under_xvfb as qx  # noqa: E402

PEERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Base", "SkyvaultPlatformSDK", "peers")
CAMERA_PASSWORD = "Onvif-Cam-Pw3"
CAMERA = 23
ARMED_WEEK = "X'" + "af" * (7 * 96) + "'"


class OnvifDevicesRun(qx.QxDevicesRun):
    def start_camera(self, password=CAMERA_PASSWORD, extra=()):
        self.camera = subprocess.Popen(["/usr/bin/python3", "-u", os.path.join(PEERS, "onvif_device.py"),
                                        "--password", password] + list(extra),
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.camera.stdout.readline()
        if not line.startswith("PORT "):
            base.fail("the ONVIF camera did not start")
        self.camera_port = int(line.split()[1])
        # The camera's output is read all the time (a full pipe would stall it).
        self.camera_lines = []
        self.camera_lock = threading.Lock()

        def drain():
            for text in self.camera.stdout:
                with self.camera_lock:
                    self.camera_lines.append(text.strip())
        threading.Thread(target=drain, daemon=True).start()

    def camera_said(self, predicate):
        with self.camera_lock:
            return any(predicate(t) for t in self.camera_lines)

    def seed(self):
        sql = ["create table if not exists %s;" % qx.DEVICE_TABLE,
               "insert into DeviceTable values(%d,'OnvifCam','127.0.0.1',%d,'admin','%s',0,'',6,1,1,'IPC',1,0,0,0,0,'');"
               % (CAMERA, self.camera_port, CAMERA_PASSWORD)]
        self.sqlite("db_device.db", " ".join(sql))
        key = CAMERA * 10000 + 1 * 10 + 1
        sql = ["create table if not exists AlarmSubscribe(PGroup INT,PDevice INT,State INT,WayNum INT,Type INT);",
               "create table if not exists AlarmParameter(PGroup INT,PDevice INT,ChanID INT,AlarmType INT,"
               "Times BLOB,Subscribed INT,AlarmSound INT,MapFlickering INT,SendMail INT,AlarmPop INT,SavaRec INT,"
               "AlarmLevel INT);",
               "insert into AlarmSubscribe values(1,%d,0,1,1);" % CAMERA,
               "insert into AlarmParameter values(1,%d,%d,3,%s,1,0,0,0,0,0,1);" % (CAMERA, key, ARMED_WEEK)]
        self.sqlite("db_subscribe.db", " ".join(sql))
        self.alarm_port = base.free_port()
        self.env.update({"ORVANE_ONVIFBRIDGE_ALARM_PORT": str(self.alarm_port),
                         "ORVANE_SKYVAULT_LISTEN_ADDRESS": "127.0.0.1"})

    def run(self):
        self.start_camera()
        self.seed()
        first = self.first_login()

        base.wait_for(lambda: "Login Device OK %d " % CAMERA in self.read(self.logs[0]), 120, "the camera online")
        # The home page counts the one seeded camera, online.
        self.expect_overview_counts(first.pid, 1, 1, "the ONVIF camera")
        self.shot("onvif_home_online.png")

        before = self.status_counters(first.pid, "onvif_status_before.png")
        if before.get("Total") != 0:
            base.fail("the status bar counts alarms before any was raised: %r" % before)

        # The camera pushes a motion notification to the subscription the SDK made (its first
        # subscription only tests that the camera pushes and is ended at once).
        def subscriptions():
            with self.camera_lock:
                return sum(1 for t in self.camera_lines if t.startswith("REQ ") and " Subscribe " in t + " ")
        base.wait_for(lambda: subscriptions() >= 2, 120, "the SDK's event subscription")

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
                                                % CAMERA) >= 1, 120, "the alarm row in db_alarm.db")
        self.shot("onvif_alarm_stored.png")
        after = base.wait_for(lambda: (lambda c: c if c.get("Total", 0) >= 1 else None)(
            self.status_counters(first.pid, "onvif_status_after.png")), 60, "the status bar to count the alarm")
        print("status bar before %r, after %r" % (before, after), flush=True)

        self.end(first)
        self.expect_no_password((CAMERA_PASSWORD,), what="the camera password")
        print("PASS", flush=True)

    def call_logs(self):
        return []  # the camera's requests are its own output, not a call log

    def cleanup(self):
        camera = getattr(self, "camera", None)
        if camera:
            camera.kill()
            camera.wait()
        super().cleanup()


def main():
    return qx.main(OnvifDevicesRun)


if __name__ == "__main__":
    sys.exit(main())
