#!/usr/bin/env python3
"""A point chart of a CSV file drawn by matplotlib, as a whole process.

Reads the file (pandas when it is installed, else the csv module), draws x
against y coloured by group (tab10, in sorted category order) and sized by
weight, and saves SVG or PNG (Agg) at 640 x 400 pixels: the same chart as
`lumstyle chart --x x --y y --color group --size weight`.
Usage: python_chart.py data.csv out.svg|out.png
"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402 (after the back end is chosen)
import numpy as np  # noqa: E402

DPI = 100
WIDTH, HEIGHT = 6.4, 4.0  # inches: 640 x 400 pixels
SMALLEST_AREA, LARGEST_AREA = 6.0, 30.0  # square points, as the chart's size range


def read(path):
    try:
        import pandas

        frame = pandas.read_csv(path)
        return (frame["x"].to_numpy(), frame["y"].to_numpy(), frame["group"].to_numpy(),
                frame["weight"].to_numpy(dtype=float))
    except ImportError:
        import csv

        with open(path, newline="") as file:
            rows = list(csv.DictReader(file))
        return (np.array([float(r["x"]) for r in rows]), np.array([float(r["y"]) for r in rows]),
                np.array([r["group"] for r in rows]), np.array([float(r["weight"]) for r in rows]))


def main():
    data_path, out_path = sys.argv[1:3]
    x, y, group, weight = read(data_path)
    categories, codes = np.unique(group, return_inverse=True)
    colors = plt.get_cmap("tab10")(codes % 10)
    span = weight.max() - weight.min() or 1.0
    sizes = SMALLEST_AREA + (weight - weight.min()) / span * (LARGEST_AREA - SMALLEST_AREA)
    figure, axes = plt.subplots(figsize=(WIDTH, HEIGHT), dpi=DPI)
    axes.scatter(x, y, c=colors, s=sizes, linewidths=0)
    axes.set_xlabel("x")
    axes.set_ylabel("y")
    axes.set_title("y by x")
    figure.savefig(out_path, dpi=DPI)


if __name__ == "__main__":
    main()
