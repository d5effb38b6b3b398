"""The home page's tile and tool pictures on a screenshot, compared with the pictures drawn for
them (App/shell/resources/home): each plate is found by its blue rim, then the screen's pixels
there are compared, averaged over 2 x 2 blocks, with the drawn picture laid on the page's colour
beside it. A picture of another tile, an empty place or a 16-pixel glyph does not pass."""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURES = os.path.normpath(os.path.join(HERE, "..", "..", "..", "App", "shell", "resources", "home"))
RIM = (0x44, 0x9A, 0xEA)          # the plates' rim in the default skin
HOVER_FRAME = (0x35, 0x40, 0x53)  # a tile's frame under the mouse

# The pictures in screen order: the large tiles left to right, then the compact tiles row by
# row, then the Toolkit pictures top to bottom; (size, names).
LARGE = ["monitor", "center", "playback", "emapshow"]
COMPACT = ["usermanage", "ressetup", "resource", "eventplan", "emapconfig"]
TOOLS = ["download", "set", "copyright", "opLog"]


class Pixels:
    """An image as RGB rows, read through ImageMagick (optionally laid on a colour first)."""

    def __init__(self, path, background=None, env=None):
        args = ["convert", path]
        if background:
            args += ["-background", "rgb(%d,%d,%d)" % background, "-flatten"]
        data = subprocess.run(args + ["-depth", "8", "ppm:-"], capture_output=True, check=True, env=env).stdout
        # PPM: magic, size, maximum, then the pixels (ImageMagick writes no comments).
        magic, w, h, top, rest = data.split(maxsplit=4)
        self.w, self.h = int(w), int(h)
        self.data = rest

    def at(self, x, y):
        i = 3 * (y * self.w + x)
        return tuple(self.data[i:i + 3])


def near(p, colour, tolerance):
    return all(abs(p[k] - colour[k]) <= tolerance for k in range(3))


def plates(shot, region, tolerance=10):
    """Bounding boxes (x0, y0, x1, y1) of the connected runs of rim-coloured pixels in region,
    larger than 30 pixels each way, sorted by size (largest first), then top, then left."""
    x0, y0, x1, y1 = region
    rim = set()
    for y in range(y0, y1):
        for x in range(x0, x1):
            if near(shot.at(x, y), RIM, tolerance):
                rim.add((x, y))
    boxes = []
    while rim:
        stack = [rim.pop()]
        xs, ys = [], []
        while stack:
            x, y = stack.pop()
            xs.append(x)
            ys.append(y)
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    n = (x + dx, y + dy)
                    if n in rim:
                        rim.remove(n)
                        stack.append(n)
        box = (min(xs), min(ys), max(xs) + 1, max(ys) + 1)
        if box[2] - box[0] > 30 and box[3] - box[1] > 30:
            boxes.append(box)
    return sorted(boxes, key=lambda b: (-(b[2] - b[0]) // 10, b[1] // 10, b[0]))


def difference(shot, left, top, picture):
    """Mean difference (0..255) of the screen at (left, top) and the picture, over 2 x 2 blocks."""
    total = count = 0
    for y in range(0, picture.h - 1, 2):
        for x in range(0, picture.w - 1, 2):
            for k in range(3):
                a = sum(shot.at(left + x + i, top + y + j)[k] for i in (0, 1) for j in (0, 1))
                b = sum(picture.at(x + i, y + j)[k] for i in (0, 1) for j in (0, 1))
                total += abs(a - b) / 4
                count += 1
    return total / max(1, count)


def picture_path(name, variant=""):
    return os.path.join(PICTURES, "toolWidget", name + variant + ".png")


def place(shot, box, name):
    """The screen's top left corner of the picture whose rim is at box: the drawn rim lies
    inside the picture's edge, where the picture itself shows it."""
    picture = Pixels(picture_path(name), shot.at(box[0] - 3, (box[1] + box[3]) // 2))
    inner = plates(picture, (0, 0, picture.w, picture.h))[0]
    return box[0] - inner[0], box[1] - inner[1]


def best_match(shot, corner, names, background, variant=""):
    """Sorted [(difference, name)] of the pictures among names at corner, each laid on the
    page's colour (background) first."""
    return sorted((difference(shot, corner[0], corner[1], Pixels(picture_path(name, variant), background)), name)
                  for name in names)
