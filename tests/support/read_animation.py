"""Reads an animated PNG or GIF back through PIL, a decoder independent of
Dyeloom's writers, for the tests: what the file says (format, frames,
delays, loop count) and every frame fully composed, as raw RGB.

usage: read_animation.py FILE OUTDIR
OUTDIR/info.txt:  format FORMAT / size W H / loop N|none / frames N /
                  then one "duration MS" per frame
OUTDIR/frameK.rgb (K from 0): W x H x 3 bytes, rows from the top
"""
import os
import sys

from PIL import Image


def main():
    path, out = sys.argv[1], sys.argv[2]
    with Image.open(path) as im:
        lines = ["format " + im.format, "size %d %d" % im.size]
        loop = im.info.get("loop")
        lines.append("loop " + ("none" if loop is None else str(loop)))
        count = getattr(im, "n_frames", 1)
        lines.append("frames %d" % count)
        for k in range(count):
            im.seek(k)
            im.load()
            lines.append("duration %s" % repr(float(im.info.get("duration", 0))))
            with open(os.path.join(out, "frame%d.rgb" % k), "wb") as f:
                f.write(im.convert("RGB").tobytes())
    with open(os.path.join(out, "info.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


main()
