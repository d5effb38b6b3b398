"""Regions of a screenshot compared with what they must show, through ImageMagick's convert
(Debian's interpreter has no imaging module)."""
import subprocess


def _pixels(path, x, y, width, height):
    raw = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage",
                          "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return [raw[i:i + 3] for i in range(0, len(raw) - 2, 3)]


class Look:
    """The mean colour of a region and the share of its pixels that stand out from its most
    common colour (text, lines, pictures: "ink")."""

    def __init__(self, pixels):
        counts = {}
        for p in pixels:
            counts[p] = counts.get(p, 0) + 1
        n = max(len(pixels), 1)
        self.mean = tuple(sum(p[c] for p in pixels) / n for c in range(3))
        common = max(counts, key=counts.get) if counts else b"\0\0\0"
        self.ink = sum(1 for p in pixels if sum(abs(p[c] - common[c]) for c in range(3)) > 60) / n

    def __repr__(self):
        return "mean %s, ink %.4f" % (tuple(round(v) for v in self.mean), self.ink)


def look(path, x, y, width, height):
    return Look(_pixels(path, x, y, width, height))


def changed(path_a, path_b, x, y, width, height):
    """The share of a region's pixels that differ clearly between two screenshots."""
    a = _pixels(path_a, x, y, width, height)
    b = _pixels(path_b, x, y, width, height)
    n = max(min(len(a), len(b)), 1)
    return sum(1 for p, q in zip(a, b) if sum(abs(p[c] - q[c]) for c in range(3)) > 60) / n
