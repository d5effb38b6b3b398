#!/usr/bin/env python3
"""Fails when two Qt resource files of App/ define the same resource path.

Every module's resources end up in one process-wide resource tree; a path defined by two .qrc
files shows whichever was registered last, so a picture would change with the order the
modules' resources happen to be initialised in. Each path must therefore live in exactly one
.qrc: the module that owns it, or the widgets core palette when several modules use it.
App/Vistaconf is a separate library that carries its own copies and is left out.
Prints every path defined more than once with its files and exits 1; exits 0 when none is.
Usage: check_qrc_duplicates.py [--root REPO]
"""
import argparse
import os
import sys
import xml.etree.ElementTree as ET

EXCLUDED = ("App/Vistaconf",)


def qrc_files(root):
    app = os.path.join(root, "App")
    for folder, dirs, files in os.walk(app):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(".qrc"):
                continue
            relative = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            if any(relative == e or relative.startswith(e + "/") for e in EXCLUDED):
                continue
            yield relative


def resource_paths(path):
    """Every path (with its language, when one is set) that a .qrc file registers."""
    for resource in ET.parse(path).getroot().iter("qresource"):
        prefix = "/" + (resource.get("prefix") or "").strip("/")
        language = resource.get("lang") or ""
        for entry in resource.iter("file"):
            name = (entry.get("alias") or entry.text or "").strip().lstrip("/")
            full = prefix.rstrip("/") + "/" + name
            yield (full, language)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    root = os.path.abspath(parser.parse_args().root)
    owners = {}
    for qrc in qrc_files(root):
        for key in set(resource_paths(os.path.join(root, qrc))):
            owners.setdefault(key, []).append(qrc)
    duplicates = {key: files for key, files in owners.items() if len(files) > 1}
    for (path, language), files in sorted(duplicates.items()):
        shown = path + (" [lang=%s]" % language if language else "")
        print("%s is defined by %s" % (shown, " and ".join(files)), file=sys.stderr)
    if duplicates:
        print("%d resource path(s) defined by more than one .qrc file of App/" % len(duplicates), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
