"""Words on a screenshot and where they stand, as tesseract reads them: the running-program
tests click what the operator reads instead of positions measured once on another server's
fonts."""

import os
import subprocess


def words(shot, region, workdir, scale=3, light_on_dark=True, psm=11, lang=None):
    """[(text, x, y, w, h)] in screen pixels of the words tesseract finds in region
    (x, y, w, h) of the screenshot. The program draws light text on a dark theme, so the
    crop is negated first. lang: tesseract's language data ("chi_sim"), its default when
    None."""
    x0, y0, w, h = region
    crop = os.path.join(workdir, "words-crop.png")
    args = ["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x0, y0), "+repage", "-colorspace", "Gray"]
    if light_on_dark:
        args.append("-negate")
    args += ["-resize", "%d%%" % (scale * 100), crop]
    subprocess.run(args, check=True)
    languages = ["-l", lang] if lang else []
    out = subprocess.run(["tesseract", crop, "-", "--psm", str(psm)] + languages + ["tsv"], capture_output=True,
                         text=True).stdout
    found = []
    for line in out.splitlines()[1:]:
        cols = line.split("\t")
        if len(cols) < 12 or not cols[11].strip():
            continue
        left, top, width, height = (int(v) for v in cols[6:10])
        found.append((cols[11].strip(), x0 + left // scale, y0 + top // scale, width // scale, height // scale))
    return found


def find(shot, phrase, region, workdir, **kwargs):
    """The box (left, top, right, bottom) of the phrase's words in reading order, or None."""
    tokens = [t.lower() for t in phrase.split()]
    seen = words(shot, region, workdir, **kwargs)
    for i in range(len(seen) - len(tokens) + 1):
        run = seen[i:i + len(tokens)]
        if all(tok in word.lower() for tok, (word, _, _, _, _) in zip(tokens, run)):
            left = run[0][1]
            right = run[-1][1] + run[-1][3]
            top = min(w[2] for w in run)
            bottom = max(w[2] + w[4] for w in run)
            return left, top, right, bottom
    return None
