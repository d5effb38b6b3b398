#!/usr/bin/env python3
"""Fails when a translatable text of App/ has no finished Simplified Chinese translation.

lupdate lists every text the sources pass through tr() or QT_TRANSLATE_NOOP into a scratch
file; each must have a finished translation (not marked unfinished, not empty) in one of the
.ts files under App/, with the same %1 ... %9 placeholders as its source, and no file translates a text twice. Every translator file
of App/shell/translations must also be named in language.ini's Chinese entries, or the program
never loads it. Prints what is missing and exits 1; exits 0 when nothing is.
Usage: check_translations.py [--root REPO]
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r"%(\d)")


def find_lupdate():
    for candidate in (os.environ.get("LUPDATE"), shutil.which("lupdate"), "/usr/lib/qt5/bin/lupdate",
                      "/usr/lib/x86_64-linux-gnu/qt5/bin/lupdate"):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    return None


def messages(path):
    """(context, source, disambiguation, message element, location) for every message of a .ts file."""
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name") or ""
        for message in context.iter("message"):
            location = message.find("location")
            where = "%s:%s" % (location.get("filename"), location.get("line")) if location is not None else path
            yield name, message.findtext("source") or "", message.findtext("comment") or "", message, where


def finished_translation(message):
    translation = message.find("translation")
    if translation is None or translation.get("type") in ("unfinished", "vanished", "obsolete"):
        return None
    forms = translation.findall("numerusform")
    text = "".join(form.text or "" for form in forms) if forms else (translation.text or "")
    return text if text.strip() else None


def scratch_texts(root, lupdate, folder):
    scratch = os.path.join(folder, "scratch_zh_CN.ts")
    result = subprocess.run([lupdate, "-silent", "-recursive", os.path.join(root, "App"), "-ts", scratch],
                            capture_output=True, text=True)
    if result.returncode != 0 or not os.path.exists(scratch):
        sys.exit("lupdate failed:\n" + result.stdout + result.stderr)
    return list(messages(scratch))


def unlisted_translator_files(root):
    """Translator files of the shell's folder that language.ini's Chinese entries do not name."""
    with open(os.path.join(root, "App", "shell", "language.ini"), encoding="utf-8") as f:
        entries = [line.strip() for line in f if line.startswith("Chinese")]
    problems = []
    for ts in sorted(glob.glob(os.path.join(root, "App", "shell", "translations", "*.ts"))):
        qm = os.path.splitext(os.path.basename(ts))[0] + ".qm"
        for entry in entries:
            if qm not in entry.split("-")[1:]:
                problems.append("language.ini: %s is not loaded by %s" % (qm, entry.split("-")[0]))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    root = os.path.abspath(parser.parse_args().root)
    lupdate = find_lupdate()
    if not lupdate:
        sys.exit("FAIL: lupdate is not installed (qttools5-dev-tools)")

    translated = {}
    problems = []
    for path in sorted(glob.glob(os.path.join(root, "App", "**", "*.ts"), recursive=True)):
        seen = set()
        for context, source, comment, message, _ in messages(path):
            if (context, source, comment) in seen:
                problems.append("%s: [%s] %r is translated twice" % (os.path.relpath(path, root), context, source))
            seen.add((context, source, comment))
            text = finished_translation(message)
            if text is not None:
                translated[(context, source, comment)] = text

    with tempfile.TemporaryDirectory(prefix="orvane-lupdate-") as folder:
        texts = scratch_texts(root, lupdate, folder)

    for context, source, comment, _, where in texts:
        where = os.path.relpath(os.path.join(folder, where), root) if not os.path.isabs(where) else where
        text = translated.get((context, source, comment))
        if text is None:
            problems.append("%s: [%s] %r has no Chinese translation" % (where, context, source))
        elif set(PLACEHOLDER.findall(text)) != set(PLACEHOLDER.findall(source)):
            problems.append("%s: [%s] %r: the translation %r changes the placeholders" % (where, context, source, text))
    problems += unlisted_translator_files(root)
    for line in problems:
        print(line)
    if problems:
        print("%d problem(s) among %d translatable texts" % (len(problems), len(texts)))
        return 1
    print("all %d translatable texts of App/ have a Chinese translation" % len(texts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
