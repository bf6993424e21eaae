#!/usr/bin/env python3
"""The Python package's column functions against their peers, side by side in
one run: colours for 1,000,000 float32 positions on a 256-colour ramp (against
matplotlib's Colormap.__call__(x, bytes=True) on the same colours), categorical
colours for 10,000,000 codes (against numpy.take on the same lookup table), and
the cost of one small call. A peer that is not installed is skipped with a
message; the ratios come at the end.

Usage: PYTHONPATH=build/release/python python3 bench/python_columns.py [--repeat N]
(any build's python/ folder works; an optimised build gives the figures).
"""

import argparse
import sys
import timeit

import numpy as np

import lumstylemodel as lsm

POSITIONS = 1_000_000
CODES = 10_000_000
CATEGORIES = 1_000
RAMP_COLORS = 256
SMALL_CALL_LOOPS = 200_000


def golden_positions(count):
    """frac(i * 0.618...) as float32: the positions bench/ uses in every language."""
    return np.modf(np.arange(count, dtype=np.float64) * 0.6180339887498949)[0].astype(np.float32)


def best_seconds(call, repeat, number=1):
    """The fastest of `repeat` runs of `number` calls, per call."""
    return min(timeit.repeat(call, repeat=repeat, number=number)) / number


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=7)
    arguments = parser.parse_args()
    repeat = arguments.repeat
    results = {}

    positions = golden_positions(POSITIONS)
    try:
        import matplotlib

        viridis = matplotlib.colormaps["viridis"]
        ramp_rgba = viridis(np.linspace(0, 1, RAMP_COLORS), bytes=True)
    except ImportError:
        viridis = None
        print("matplotlib is not installed: its timings are skipped", file=sys.stderr)
        ramp_rgba = lsm.palette("blue_10_0").colors(RAMP_COLORS)
    ramp = lsm.Palette("bench-ramp-256", ramp_rgba, type="ordered-sequential")
    results["ours_ramp"] = best_seconds(lambda: ramp.at(positions), repeat) / POSITIONS
    out = np.empty((POSITIONS, 4), np.uint8)
    results["ours_ramp_out"] = best_seconds(lambda: ramp.at(positions, out=out), repeat) / POSITIONS
    if viridis is not None:
        from matplotlib.colors import ListedColormap

        listed = ListedColormap(ramp_rgba / 255.0)
        results["matplotlib_ramp"] = best_seconds(lambda: listed(positions, bytes=True), repeat) / POSITIONS

    rng = np.random.default_rng(11)
    codes = rng.integers(0, CATEGORIES, CODES, dtype=np.int32)
    table = rng.integers(0, 2**32, CATEGORIES, dtype=np.uint32)
    results["ours_gather"] = best_seconds(lambda: lsm.gather_by_code(table, codes), repeat) / CODES
    results["numpy_take"] = best_seconds(lambda: np.take(table, codes), repeat) / CODES
    colors = lsm.palette("blue_10_0").colors(CATEGORIES)
    categorical = lsm.Palette("bench-categories", colors)
    results["ours_categorical_colors"] = best_seconds(
        lambda: lsm.categorical_colors(codes, categorical), repeat) / CODES
    results["numpy_take_rows"] = best_seconds(lambda: np.take(colors, codes, axis=0), repeat) / CODES

    one = np.array([0.5], np.float32)
    one_out = np.empty((1, 4), np.uint8)
    scale = lsm.QuantitativeColorScale(extent=(0.0, 1.0))
    results["small_at"] = best_seconds(lambda: ramp.at(one, out=one_out), repeat, SMALL_CALL_LOOPS)
    results["small_at_new"] = best_seconds(lambda: ramp.at(one), repeat, SMALL_CALL_LOOPS)
    results["small_position_of"] = best_seconds(lambda: scale.position_of(0.5), repeat, SMALL_CALL_LOOPS)
    results["python_noop"] = best_seconds(lambda: None, repeat, SMALL_CALL_LOOPS)
    if viridis is not None:
        results["small_matplotlib"] = best_seconds(lambda: listed(one, bytes=True), repeat, SMALL_CALL_LOOPS // 10)

    print(f"instruction set: {lsm.column_instruction_set()}; best of {repeat} runs")
    print(f"{'measurement':58} {'time':>12}")
    rows = [
        ("ramp, 1M float32 positions, 256 colours: Palette.at", "ours_ramp", "ns/colour"),
        ("  the same into out=", "ours_ramp_out", "ns/colour"),
        ("  matplotlib Colormap.__call__(x, bytes=True)", "matplotlib_ramp", "ns/colour"),
        ("categorical, 10M int32 codes, 1,000 uint32: gather_by_code", "ours_gather", "ns/code"),
        ("  numpy.take(table, codes)", "numpy_take", "ns/code"),
        ("  categorical_colors (uint8 RGBA rows)", "ours_categorical_colors", "ns/code"),
        ("  numpy.take(rgba_rows, codes, axis=0)", "numpy_take_rows", "ns/code"),
        ("one small call: Palette.at(1 value, out=)", "small_at", "ns/call"),
        ("  Palette.at(1 value), new array", "small_at_new", "ns/call"),
        ("  QuantitativeColorScale.position_of(0.5)", "small_position_of", "ns/call"),
        ("  a Python lambda doing nothing", "python_noop", "ns/call"),
        ("  matplotlib Colormap.__call__(1 value, bytes=True)", "small_matplotlib", "ns/call"),
    ]
    for label, key, unit in rows:
        if key in results:
            print(f"{label:58} {results[key] * 1e9:9.2f} {unit}")
    print("\nratios (peer / ours; above 1: ours is faster)")
    for label, peer, ours in [("matplotlib ramp / Palette.at", "matplotlib_ramp", "ours_ramp"),
                              ("numpy.take / gather_by_code", "numpy_take", "ours_gather"),
                              ("numpy.take rows / categorical_colors", "numpy_take_rows", "ours_categorical_colors"),
                              ("matplotlib small call / Palette.at small call", "small_matplotlib", "small_at")]:
        if peer in results:
            print(f"  {label:48} {results[peer] / results[ours]:6.1f}x")


if __name__ == "__main__":
    main()
