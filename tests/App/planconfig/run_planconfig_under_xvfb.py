#!/usr/bin/env python3
"""Scripted run of Orvane's "Plan Config" page under a private Xvfb display.

Two simulated hik devices (the SDK stand-in's device file, samples of two colours, the
call log and control FIFO in the environment) are registered as the live-view run does,
and a custom split is seeded in db_split.db under page 10001. The page is opened by its
tile; a plan view is made by dragging channels onto the preview grid, its window 1 set to
5 s and saved; the rows are read back with sqlite3, the card's drawing and the Monitor
page's plan-view list are checked on screenshots; the preview is switched on and off; the
refusals are answered; the plan view is renamed, split into 9, disabled (and found
disabled after a restart) and deleted; the page is dragged out (1024 x 670) and closed.
Exit code 77 (skipped) when a tool is missing.
"""
import argparse
import importlib.util
import os
import shutil
import subprocess
import sys
import time

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
LIVE = os.path.join(HERE, "..", "liveview", "run_liveview_under_xvfb.py")
spec = importlib.util.spec_from_file_location("liverun", LIVE)
liverun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(liverun)
shellrun = liverun.shellrun
fail, poll, wait_for = shellrun.fail, shellrun.poll, shellrun.wait_for
D1_COLOUR, D2_COLOUR = liverun.D1_COLOUR, liverun.D2_COLOUR

SPLIT_SCHEMA = [
    "create table if not exists table_wndsplit (id integer primary key not null,page integer not null "
    "default 0,pid integer not null default 0,row integer not null default 0,col integer not null "
    "default 0,count integer not null default 0,mark text(128))",
    "create table if not exists table_wndsplitdetail (id integer primary key not null,page integer not "
    "null default 0,pid integer not null default 0,idx integer not null default 0,combine integer not "
    "null default 0,enable integer not null default 0,x1 integer not null default 0,y1 integer not null "
    "default 0,x2 integer not null default 0,y2 integer not null default 0)",
]


class PlanRun(liverun.Checks):
    def viewplan(self, statement):
        return self.tool("sqlite3", os.path.join(self.work, "db_viewplan.db"), statement)

    def splits(self, statement):
        return self.tool("sqlite3", os.path.join(self.work, "db_split.db"), statement)

    def seed_split(self):
        """A 2 x 2 split of the grid owner page 10001 (the first new plan view's editor)."""
        for statement in SPLIT_SCHEMA:
            self.splits(statement)
        self.splits("insert into table_wndsplit (page, pid, row, col, count) values (10001, 1, 2, 2, 4)")
        for idx, (x, y) in enumerate(((0, 0), (1, 0), (0, 1), (1, 1))):
            self.splits("insert into table_wndsplitdetail (page, pid, idx, combine, enable, x1, y1, x2, y2) "
                        "values (10001, 1, %d, %d, 1, %d, %d, %d, %d)" % (idx, idx, x, y, x + 1, y + 1))
        if self.splits("select count(*) from table_wndsplitdetail where page = 10001") != "4":
            fail("the split could not be seeded")

    def explore(self):
        self.prepare_devices()
        self.seed_split()
        proc = self.first_login()
        wait_for(lambda: self.log_has("Login Device OK 1 ") and self.log_has("Login Device OK 2 "), 240,
                 "both devices' logins")
        self.grab("home")
        print("main", self.main_window(proc.pid))
        for step in os.environ.get("PLANCONFIG_STEPS", "").split(";"):
            if not step:
                continue
            kind, _, rest = step.partition(":")
            if kind == "click":
                x, y = (int(v) for v in rest.split(","))
                self.move_click(x, y)
            elif kind == "dclick":
                x, y = (int(v) for v in rest.split(","))
                self.move_click(x, y, double=True)
            elif kind == "drag":
                a, b, c, d = (int(v) for v in rest.split(","))
                self.drag((a, b), (c, d))
            elif kind == "shot":
                time.sleep(2)
                self.grab(rest)
            elif kind == "type":
                self.tool("xdotool", "type", "--delay", "30", rest)
            elif kind == "key":
                self.press(rest)
            elif kind == "sleep":
                time.sleep(float(rest))
        self.end(proc)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--register", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--explore", action="store_true")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "convert", "sqlite3", "ffmpeg"):
        if not shutil.which(tool):
            if os.environ.get("CI"):
                print("FAIL: %s is not installed" % tool, flush=True)
                return 1
            print("SKIP: %s is not installed" % tool, flush=True)
            return SKIP
    run = PlanRun(args)
    try:
        if args.explore:
            run.explore()
        else:
            run.run_plan_config()
    except SystemExit:
        run.keep_failure_evidence()
        for log in run.logs:
            print("---- " + log, flush=True)
            if os.path.exists(log):
                with open(log, errors="replace") as f:
                    print(f.read()[-6000:], flush=True)
        raise
    finally:
        run.cleanup()
        shutil.rmtree(run.parent, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
