#!/usr/bin/env python3
"""Checks that no layer of the tree reaches up into a layer above it.

Platform (the stand-ins) is the lowest layer, Base (the libraries and plug-ins) lies on it and
App (the program) on both. A source of a lower layer may include nothing from a higher one:
neither through an include folder its target is given (read from the build's
compile_commands.json, so that folders a linked target hands on count too) nor through a
relative #include. Tests and benchmarks may include anything.

Usage: check_layers.py BUILD_DIR
"""
import json
import os
import re
import shlex
import sys

LAYERS = {"Platform": 0, "Base": 1, "App": 2}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path, root):
    rel = os.path.relpath(path, root)
    if rel.startswith(".."):
        return None, rel
    top = rel.split(os.sep)[0]
    return LAYERS.get(top), rel


def include_folders(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    folders = []
    for i, arg in enumerate(args):
        for flag in ("-I", "-isystem", "-iquote"):
            if arg == flag and i + 1 < len(args):
                folders.append(args[i + 1])
            elif arg.startswith(flag) and len(arg) > len(flag):
                folders.append(arg[len(flag):])
    output = ""
    if "-o" in args:
        output = args[args.index("-o") + 1]
    return [os.path.normpath(os.path.join(entry["directory"], f)) for f in folders], output


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    faults = set()
    sources = set()
    for entry in entries:
        source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        level, rel = layer_of(source, root)
        if level is None:
            continue
        folders, output = include_folders(entry)
        # A test or benchmark that compiles a product source in its own target is not the layer.
        if output.split("/")[0] in ("tests", "bench"):
            continue
        sources.add(source)
        for folder in folders:
            if folder.startswith(build + os.sep):
                continue
            up, folder_rel = layer_of(folder, root)
            if up is not None and up > level:
                faults.add(f"{rel}: include folder {folder_rel} lies in a layer above")
    # Headers are not in the compile database: read every product file for relative includes.
    for top in LAYERS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if name.endswith((".h", ".hpp", ".c", ".cc", ".cpp")):
                    sources.add(os.path.join(folder, name))
    for source in sorted(sources):
        level, rel = layer_of(source, root)
        with open(source, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m or ".." not in m.group(1):
                    continue
                target = os.path.normpath(os.path.join(os.path.dirname(source), m.group(1)))
                up, target_rel = layer_of(target, root)
                if up is not None and up > level:
                    faults.add(f"{rel}:{number}: includes {target_rel} from a layer above")
    for fault in sorted(faults):
        print(f"check_layers: {fault}")
    if faults:
        print(f"check_layers: {len(faults)} reach(es) up; Platform < Base < App")
        return 1
    print(f"check_layers: {len(sources)} sources, no layer reaches up")
    return 0


if __name__ == "__main__":
    sys.exit(main())
