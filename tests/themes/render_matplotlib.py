"""Draws a small chart with matplotlib under an exported style and colormaps.

Usage: render_matplotlib.py STYLE COLORMAPS OUT.svg
Writes the SVG and prints, as JSON, each colormap sampled at 256 positions
(as "#rrggbb", the way matplotlib writes colours) and the rcParams the test
compares. Run with a Python that has matplotlib (Debian's /usr/bin/python3).
"""
import json
import runpy
import sys

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.colors import to_hex  # noqa: E402

style, colormaps, out = sys.argv[1:4]
plt.style.use(style)
# The exported colormaps, registered as the snippet does when imported.
namespace = runpy.run_path(colormaps)

# One point per pixel: a 320 x 240 chart.
fig, ax = plt.subplots(figsize=(320 / 72, 240 / 72), dpi=72)
categories = ["a", "b", "c"]
for index, (name, value) in enumerate(zip(categories, [3, 5, 2])):
    ax.bar([name], [value], label=name)
ax.set_title("Sales")
ax.set_xlabel("month")
ax.set_ylabel("sales")
ax.legend(title="region")
fig.savefig(out, format="svg")

samples = {}
for name, cmap in namespace["COLORMAPS"].items():
    samples[name] = [to_hex(cmap(i / 255)) for i in range(256)] if cmap.N == 256 else \
        [to_hex(cmap(i)) for i in range(cmap.N)]
json.dump({"colormaps": samples, "image.cmap": matplotlib.rcParams["image.cmap"]}, sys.stdout)
