#!/usr/bin/env python3
"""Times matplotlib and NumPy on the columns that scales_bench colours.

Colormap.__call__ with bytes=True over 1,000,000 float32 positions of the
golden-ratio sequence (frac(i * 0.6180339887498949), rounded to float), for
viridis and for a 23-colour LinearSegmentedColormap.from_list of the catalog
ramp; and numpy.take of 10,000,000 int32 codes from a 1,000-entry uint32
lookup table into a preallocated array. Prints JSON: the median processor
time (as Google Benchmark's CPU time) in nanoseconds per mark of several runs.
"""

import json
import sys
import time

import numpy as np

try:
    import matplotlib
    from matplotlib.colors import LinearSegmentedColormap
except ImportError:  # NumPy alone still gives the take timing
    matplotlib = None

MARKS = 1_000_000
CATEGORICAL_MARKS = 10_000_000
DISTINCT_KEYS = 1000

RAMP23 = [
    "#9E3D22", "#AD4523", "#BC4D23", "#CB5522", "#D95E21", "#E76820", "#EE7725", "#F58A30",
    "#FA9E3F", "#FDB053", "#FFC171", "#D9D5C9", "#9DCBE4", "#8EC2DF", "#80B6D9", "#73A8D0",
    "#669BC7", "#5C91BF", "#5385B2", "#487AA9", "#3B6EA0", "#306495", "#2B5C8A",
]


def median_ns(run, rounds, count):
    run()  # warm up
    samples = []
    for _ in range(rounds):
        start = time.process_time_ns()
        run()
        samples.append((time.process_time_ns() - start) / count)
    samples.sort()
    return samples[len(samples) // 2]


def main():
    x = np.arange(MARKS, dtype=np.float64) * 0.6180339887498949
    positions = (x - np.floor(x)).astype(np.float32)
    result = {}
    if matplotlib is not None:
        viridis = matplotlib.colormaps["viridis"]
        ramp = LinearSegmentedColormap.from_list("catalog23", RAMP23)
        result["matplotlib_viridis_bytes"] = median_ns(lambda: viridis(positions, bytes=True), 7, MARKS)
        viridis1024 = viridis.resampled(1024)
        result["matplotlib_viridis_1024_bytes"] = median_ns(lambda: viridis1024(positions, bytes=True), 7, MARKS)
        result["matplotlib_from_list_23_bytes"] = median_ns(lambda: ramp(positions, bytes=True), 7, MARKS)
    else:
        print("matplotlib is not installed: its timings are skipped", file=sys.stderr)

    rng = np.random.default_rng(42)
    codes = rng.integers(0, DISTINCT_KEYS, CATEGORICAL_MARKS, dtype=np.int32)
    table = np.arange(DISTINCT_KEYS, dtype=np.uint32) * 2654435761 % (1 << 32)
    table = table.astype(np.uint32)
    out = np.empty(CATEGORICAL_MARKS, dtype=np.uint32)
    result["numpy_take_1000_keys"] = median_ns(lambda: np.take(table, codes, out=out), 7, CATEGORICAL_MARKS)
    print(json.dumps(result))


if __name__ == "__main__":
    main()
