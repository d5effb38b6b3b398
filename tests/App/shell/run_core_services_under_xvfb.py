#!/usr/bin/env python3
"""The program's start-up services under a private Xvfb display, on a fresh program folder.

A simulated hik device (the hcnetsdk stand-in's device file) is registered in db_device.db and
logs in during the run. Before the first start the sqlite3 tool seeds db_log.db with operation-log rows on both sides
of the 7-day keep period (and one whose time is no date), and db_substation.db with a
sub-station whose password is stored in clear. After the first run and the login: the old log
rows are gone and the others stay, db_eventplan.db and db_substation.db hold their tables, the
sub-station password is sealed, and the log shows no null-pixmap warning. Exit code 77
(skipped) when Xvfb, xdotool, ImageMagick's import or the sqlite3 tool is missing.
"""
import datetime
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_program_under_xvfb as base  # noqa: E402

SUBSTATION_PASSWORD = "Clear-Sub-Pw1"
HIK_PASSWORD = "Hik-Pw-12"
DEVICE_TABLE = ("CREATE TABLE IF NOT EXISTS DeviceTable (deviceId INTEGER PRIMARY KEY,name VARCHAR(64),ip VARCHAR(256),"
                "port INTEGER,user VARCHAR(64),passwd VARCHAR(64),myGroup INTEGER,seqNum VARCHAR(64),"
                "manufactory INTEGER,addingMode INTEGER,devclass INTEGER,devstyle VARCHAR(64),videoInNum INTEGER,"
                "videoOutNum INTEGER,alarmInNum INTEGER,alarmOutNum INTEGER,saveAlarmVideo INTEGER,"
                "FYUsername VARCHAR(64))")
EVENTPLAN_TABLES = [
    "EventPlan(ID INTEGER PRIMARY KEY NOT NULL,Name VARCHAR(255),AlarmType INTEGER,Level INTEGER,Time BLOB,"
    "Active INTEGER,Description VARCHAR(255))",
    "EPChannel(ID INTEGER PRIMARY KEY NOT NULL,parentSN INTEGER NOT NULL,ChannelId INTEGER,DeviceId INTEGER,"
    "Num INTEGER,AlarmType INTEGER,LinkOut BLOB,Times BLOB)",
    "EPLinkChannel(ID INTEGER PRIMARY KEY NOT NULL,parentSN INTEGER NOT NULL,ChannelId INTEGER,DeviceId INTEGER,"
    "Num INTEGER,Link INTEGER)",
    "EPLinkSlave(ID INTEGER PRIMARY KEY NOT NULL,PID INTEGER NOT NULL,ChannelId INTEGER,DeviceId INTEGER,"
    "SlaveId BLOB)",
    "EPLinkTv(ID INTEGER PRIMARY KEY NOT NULL,PID INTEGER NOT NULL,ChannelId INTEGER,DeviceId INTEGER,TvId BLOB,"
    "Time BLOB)",
]
SUBSTATION_TABLES = [
    "SlaveInfo(ID INT PRIMARY KEY NOT NULL,Name VARCHAR(255),IP VARCHAR(255),Port INT,UserName VARCHAR(255),"
    "PassWd VARCHAR(255),Remark VARCHAR(255))",
    "SlaveLinkChannel(ID INT PRIMARY KEY NOT NULL,PID INT,ChannelId INT)",
    "SlaveUser(ID INT PRIMARY KEY NOT NULL,PID INT,Name VARCHAR(255),PassWd VARCHAR(255),Remark VARCHAR(255),"
    "Right BLOB)",
]


class ServicesRun(base.Run):
    def sqlite(self, name, statement):
        # The running program writes these databases too: a read waits for its write to end.
        result = subprocess.run(["sqlite3", "-cmd", ".timeout 10000", os.path.join(self.work, name), statement],
                                capture_output=True, text=True)
        if result.returncode != 0:
            base.fail("sqlite3 on %s: %s" % (name, result.stderr.strip()))
        return result.stdout.strip()

    def seed(self):
        today = datetime.date.today()
        old = (today - datetime.timedelta(days=30)).strftime("%Y-%m-%d 10:00:00")
        edge = (today - datetime.timedelta(days=8)).strftime("%Y-%m-%d 23:59:59")
        kept = (today - datetime.timedelta(days=7)).strftime("%Y-%m-%d 00:00:00")
        recent = (today - datetime.timedelta(days=1)).strftime("%Y-%m-%d 12:00:00")
        rows = [(old, "seed-old"), (edge, "seed-edge"), (kept, "seed-kept"), (recent, "seed-recent"),
                ("not a time", "seed-notime")]
        sql = ["create table if not exists table_log (id integer primary key autoincrement,devid integer,"
               "chanid integer,type integer not null,alarmtime varchar(32) not null,user varchar(32),"
               "log varchar(512),favorite integer);"]
        for time_text, text in rows:
            sql.append("insert into table_log(devid,chanid,type,alarmtime,user,log) values(0,0,7,'%s','op','%s');"
                       % (time_text, text))
        self.sqlite("db_log.db", " ".join(sql))
        sql = ["create table if not exists %s;" % t for t in SUBSTATION_TABLES]
        sql.append("insert into SlaveInfo values(10001,'Branch','10.9.9.9',8000,'admin','%s','');"
                   % SUBSTATION_PASSWORD)
        self.sqlite("db_substation.db", " ".join(sql))
        self.set_config("system", "logkeep", 0)

        # One hik camera of the SDK stand-in, registered with no channels yet: its login
        # reports four, which the registry stores.
        devices = os.path.join(self.root, "hik_devices.ini")
        with open(devices, "w") as f:
            f.write("[device]\naddress = 127.0.0.1\nport = 8000\nuser = admin\npassword = %s\n"
                    "serial = DS-SIM-0001\nanalog_channels = 4\n" % HIK_PASSWORD)
        self.env["ORVANE_HCNETSDK_DEVICES"] = devices
        self.sqlite("db_device.db", DEVICE_TABLE + "; insert into DeviceTable values(1,'Gate','127.0.0.1',8000,"
                    "'admin','%s',0,'',3,1,1,'DS-2CD',0,0,0,0,0,'');" % HIK_PASSWORD)

    def schema(self, name):
        lines = self.sqlite(name, ".schema").splitlines()
        return [line[len("CREATE TABLE "):-1] if line.startswith("CREATE TABLE ") else line for line in lines]

    def run(self):
        self.seed()
        first = self.first_login()
        self.shot("services_main_home.png")

        # The simulated camera logged in: the registry stored the channels it reported.
        base.wait_for(lambda: self.sqlite("db_device.db", "select videoInNum from DeviceTable where deviceId=1") == "4",
                      90, "the hik camera's login")

        # The log purge ran once during the start-up.
        remaining = base.wait_for(
            lambda: (lambda r: r if "seed-old" not in r else None)(
                self.sql("select log from table_log where log like 'seed-%' order by id")),
            60, "the old log rows to go")
        if remaining.split() != ["seed-kept", "seed-recent", "seed-notime"]:
            base.fail("log rows after the purge: %s" % remaining.split())

        # The stores exist in the program folder with their tables.
        for name, tables in (("db_eventplan.db", EVENTPLAN_TABLES), ("db_substation.db", SUBSTATION_TABLES)):
            if not os.path.exists(os.path.join(self.work, name)):
                base.fail(name + " is missing")
            if self.schema(name) != tables:
                base.fail("%s schema: %s" % (name, self.schema(name)))

        stored = self.sqlite("db_substation.db", "select PassWd from SlaveInfo where ID=10001")
        if not stored.startswith("$orvsec1$") or SUBSTATION_PASSWORD in stored:
            base.fail("the sub-station password is not sealed: %s" % stored[:12])
        for name in os.listdir(self.work):
            path = os.path.join(self.work, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    if SUBSTATION_PASSWORD.encode() in f.read():
                        base.fail("clear sub-station password in " + name)

        self.end(first)  # with its log's scan for missing pictures and sanitizer reports
        print("PASS", flush=True)


def main():
    args = base.arguments("program", "theme", "shots")
    missing = base.missing_tool(("Xvfb", "xdotool", "import", "convert", "sqlite3", "tesseract"))
    if missing is not None:
        return missing
    run = ServicesRun(args)
    return base.run_to_end(run, run.run)


if __name__ == "__main__":
    sys.exit(main())
