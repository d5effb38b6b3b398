#!/usr/bin/python3
"""Starts one benchmark program once with its smallest input and judges no figure.

A benchmark that no longer starts, crashes or trips a sanitizer fails here, long before
anybody measures with it. Google Benchmark programs (--kind gbench) run the first
instance of each benchmark family (its smallest arguments, registered first) for the least
time the library allows; other programs (--kind plain) run once with the arguments given
after "--", where "{h264}" stands for a one-second H.264 sample made here with ffmpeg.

usage: smoke.py --kind gbench|plain PROGRAM [-- ARGS...]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(/\S*)?$")


def first_of_each_family(program):
    listing = subprocess.run([program, "--benchmark_list_tests=true"], capture_output=True, text=True, timeout=300)
    if listing.returncode != 0:
        sys.stdout.write(listing.stdout + listing.stderr)
        sys.exit("%s: listing its benchmarks failed (exit %d)" % (program, listing.returncode))
    firsts, seen = [], set()
    for line in listing.stdout.splitlines():
        line = line.strip()
        if not NAME.match(line):
            continue  # what the program logs while it registers
        family = line.split("/", 1)[0]
        if family not in seen:
            seen.add(family)
            firsts.append(line)
    if not firsts:
        sys.exit("%s lists no benchmark" % program)
    return firsts


def h264_sample(folder):
    path = os.path.join(folder, "sample.h264")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=352x288:rate=25",
                    "-frames:v", "25", "-c:v", "libx264", "-g", "25", "-bf", "0", "-f", "h264", path], check=True)
    return path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kind", choices=("gbench", "plain"), required=True)
    parser.add_argument("program")
    parser.add_argument("args", nargs="*")
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="orvane-bench-smoke-")
    try:
        if args.kind == "gbench":
            firsts = first_of_each_family(args.program)
            pattern = "^(%s)$" % "|".join(re.escape(n) for n in firsts)
            command = [args.program, "--benchmark_filter=" + pattern, "--benchmark_min_time=0.001"]
        else:
            extra = []
            for a in args.args:
                if a == "{h264}":
                    if not shutil.which("ffmpeg"):
                        sys.exit("ffmpeg is missing: it makes the sample of %s" % args.program)
                    a = h264_sample(folder)
                extra.append(a)
            command = [args.program] + extra
        print("running:", " ".join(command), flush=True)
        result = subprocess.run(command, cwd=folder)
        if result.returncode != 0:
            sys.exit("%s ended with exit status %d" % (args.program, result.returncode))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
