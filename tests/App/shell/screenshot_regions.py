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


CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def _grey(args):
    return subprocess.run(["convert"] + args + ["-colorspace", "gray", "-depth", "8", "gray:-"],
                          capture_output=True, check=True).stdout


def _ncc(image, image_width, template, template_width, template_height, left, top):
    n = template_width * template_height
    values = [image[(top + j) * image_width + left + i] for j in range(template_height) for i in range(template_width)]
    mean_a = sum(values) / n
    mean_b = sum(template) / n
    num = sum((a - mean_a) * (b - mean_b) for a, b in zip(values, template))
    var_a = sum((a - mean_a) ** 2 for a in values)
    var_b = sum((b - mean_b) ** 2 for b in template)
    return num / (var_a * var_b) ** 0.5 if var_a > 0 and var_b > 0 else 0.0


def centred_text_match(path, x, y, width, height, text, font=CJK_FONT, sizes=range(14, 23), fill="white",
                       background="#1e8ce8", slack=(20, 6)):
    """How well the best rendering of `text` (in `font`, at one of `sizes`) matches the text
    centred in a region (a button's label), give or take `slack` pixels: the normalised cross-
    correlation of their grey values, 1 for the same picture. Glyphs of other letters, or boxes
    drawn for glyphs a font lacks, match poorly."""
    import os
    import tempfile
    region = _grey([path, "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage"])
    best = 0.0
    with tempfile.TemporaryDirectory() as folder:
        for size in sizes:
            reference = os.path.join(folder, "text.png")
            subprocess.run(["convert", "-background", background, "-fill", fill, "-font", font,
                            "-pointsize", str(size), "label:" + text, reference], check=True)
            geometry = subprocess.run(["identify", "-format", "%w %h", reference], capture_output=True,
                                      text=True, check=True).stdout.split()
            tw, th = int(geometry[0]), int(geometry[1])
            template = _grey([reference])
            if tw > width or th > height:
                continue
            left0, top0 = (width - tw) // 2, (height - th) // 2
            for top in range(max(0, top0 - slack[1]), min(height - th, top0 + slack[1]) + 1):
                for left in range(max(0, left0 - slack[0]), min(width - tw, left0 + slack[0]) + 1):
                    best = max(best, _ncc(region, width, template, tw, th, left, top))
    return best


def find_picture(path, x, y, width, height, picture):
    """Where a small picture (a PNG with transparency, drawn over the region's most common
    colour, as a widget draws an icon on its background) stands in a region of a screenshot:
    (difference, left, top) of the closest place, the difference being the mean distance of
    the colour values (0 to 255) and left, top the screen place of the picture's corner. A
    picture of another colour (an offline icon for an online one) stays far."""
    region = _pixels(path, x, y, width, height)
    counts = {}
    for p in region:
        counts[p] = counts.get(p, 0) + 1
    common = max(counts, key=counts.get)
    size = subprocess.run(["identify", "-format", "%w %h", picture], capture_output=True, text=True,
                          check=True).stdout.split()
    pw, ph = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", picture, "-background", "rgb(%d,%d,%d)" % tuple(common), "-flatten",
                          "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    flat = [raw[i:i + 3] for i in range(0, len(raw) - 2, 3)]
    best = (float("inf"), x, y)
    for top in range(0, height - ph + 1):
        for left in range(0, width - pw + 1):
            total = 0
            for j in range(ph):
                row = (top + j) * width + left
                for i in range(pw):
                    a, b = region[row + i], flat[j * pw + i]
                    total += abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2])
                if total >= best[0] * 3 * pw * ph:
                    break
            difference = total / (3.0 * pw * ph)
            if difference < best[0]:
                best = (difference, x + left, y + top)
    return best
