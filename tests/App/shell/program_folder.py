"""The program folder as the build makes it, for tests of the running program.

The build puts the program Orvane, its libraries and plug-ins and the data files it reads
(the theme with its pictures, the alarm sounds, the language files) into one folder, beside
the test and benchmark executables. A test takes a fresh copy of exactly those files, so the
program starts as a newcomer's would and writes its settings and databases into that copy.
Files are hard-linked where the file system allows it (no copying of large binaries).
"""
import os
import shutil

# What the build ships beside the program besides the program itself and its libraries.
DATA = ("Theme", "wave", "language", "language.ini")


def _link_or_copy(source, target):
    try:
        os.link(source, target)
    except OSError:
        shutil.copy2(source, target)


def shipped(build_bin):
    """The names of the program folder's files and folders in the build's output folder."""
    names = ["Orvane"]
    names += sorted(n for n in os.listdir(build_bin) if n.startswith("lib") and n.endswith(".so"))
    names += [n for n in DATA if os.path.exists(os.path.join(build_bin, n))]
    return names


def make(program, target):
    """Fills the folder `target` with the program folder of the built `program`; returns the
    path of the program in it and the set of shipped names."""
    build_bin = os.path.dirname(os.path.abspath(program))
    os.makedirs(target, exist_ok=True)
    names = shipped(build_bin)
    for name in names:
        source = os.path.join(build_bin, name)
        destination = os.path.join(target, name)
        if os.path.isdir(source):
            shutil.copytree(source, destination, copy_function=_link_or_copy)
        else:
            _link_or_copy(source, destination)
    return os.path.join(target, "Orvane"), set(names)
