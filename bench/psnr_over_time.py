#!/usr/bin/python3
"""PSNR of a recording against what bench_tick's animator showed, over time.

    psnr_over_time.py GIF SHOWN START_MS [--every MS]

SHOWN is the animator's log (--shown PATH: one "monotonic-ms offset" line a
paint, the pattern in PATH.png), START_MS the moment on the monotonic clock
the recording's time 0 stands for. Every --every ms (50) of the recording,
the picture the file shows then is compared with the screen at that moment;
the PSNR is that of the mean squared error over all samples (every second
pixel each way). The recording's clock may be off by a little (when the
first grab came): the best of a few shifts within +-300 ms is taken, and
said.
"""
import bisect
import sys

import numpy as np
from PIL import Image, ImageSequence


def main():
    args = sys.argv[1:]
    every = 50
    if "--every" in args:
        i = args.index("--every")
        every = int(args[i + 1])
        del args[i:i + 2]
    gif_path, shown_path, start_ms = args[0], args[1], float(args[2])
    times, offsets = [], []
    with open(shown_path) as log:
        for line in log:
            ms, offset = line.split()
            times.append(float(ms))
            offsets.append(int(offset))
    pattern = np.asarray(Image.open(shown_path + ".png").convert("RGB"), dtype=np.int16)[::2, :, :]
    shifts = list(range(-300, 301, 50))
    sums = {s: 0.0 for s in shifts}
    samples = 0
    gif = Image.open(gif_path)
    width, height = gif.size
    at_ms = 0.0
    t = float(every) * 10  # past the first half second, while the animator is surely painting
    for frame in ImageSequence.Iterator(gif):
        duration = frame.info.get("duration", 0)
        end_ms = at_ms + duration
        if t < end_ms:
            picture = np.asarray(frame.convert("RGB"), dtype=np.int16)[::2, ::2, :]
            while t < end_ms:
                for s in shifts:
                    k = bisect.bisect_right(times, start_ms + t + s) - 1
                    if k < 0:
                        continue
                    off = offsets[k]
                    screen = pattern[:, off:off + width, :][:, ::2, :]
                    diff = picture - screen
                    sums[s] += float(np.mean(diff * diff))
                samples += 1
                t += every
        at_ms = end_ms
    best = min(shifts, key=lambda s: sums[s])
    mse = sums[best] / max(samples, 1)
    psnr = 10 * np.log10(255.0 ** 2 / mse) if mse > 0 else float("inf")
    print(f"PSNR against the screen over time: {psnr:.1f} dB ({samples} samples every {every} ms, "
          f"the recording's clock shifted {best:+d} ms)")


if __name__ == "__main__":
    main()
