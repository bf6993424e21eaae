#!/usr/bin/env python3
"""Times one point chart drawn as a whole process by lumstyle, matplotlib and
Vega-Lite side by side, to SVG and to PNG, and prints the ratios.

Each tool reads the same generated CSV (x, y, group of five, weight) and
writes x against y coloured by group and sized by weight at 640 x 400. Each
run is a process of its own, timed by /usr/bin/time (wall time, processor
time, peak resident memory); the table shows the median of the runs
(CHART_RUNS, 3 unless set), and each run is printed as it ends.
Vega-Lite draws SVG only here (its PNG needs node-canvas). A peer that is not
installed is skipped with a message.
Usage: chart_peers.py LUMSTYLE PYTHON_WITH_MATPLOTLIB_OR_EMPTY NODE_OR_EMPTY [ROWS...]
"""

import math
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile

RUNS = int(os.environ.get("CHART_RUNS", "3"))
GROUPS = ("alpha", "beta", "gamma", "delta", "epsilon")
BENCH = pathlib.Path(__file__).resolve().parent


def write_points(path, rows):
    """The rows chart_bench draws: a wave in x and y, five groups, 97 weights."""
    with open(path, "w") as file:
        file.write("x,y,group,weight\n")
        for i in range(rows):
            t = float(i)
            file.write(f"{math.sin(t * 0.37) * 100 + t * 0.001:f},{math.cos(t * 0.11) * 50:f},"
                       f"{GROUPS[i % 5]},{i % 97}\n")


def timed(command):
    """(wall s, processor s, peak MB) of one run, or None when it failed."""
    result = subprocess.run(["/usr/bin/time", "-f", "%e %U %S %M", *command], capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(f"failed: {' '.join(command)}\n{result.stderr[-2000:]}\n")
        return None
    wall, user, system, peak_kb = result.stderr.strip().splitlines()[-1].split()
    return float(wall), float(user) + float(system), int(peak_kb) / 1024


def median_of_runs(command):
    runs = []
    for _ in range(RUNS):
        runs.append(timed(command))
        if runs[-1] is not None:
            print("    %.2f s wall, %.2f s processor, %.0f MB peak" % runs[-1], flush=True)
    if any(run is None for run in runs):
        return None
    return (statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs), max(r[2] for r in runs))


def main():
    lumstyle, python, node = sys.argv[1:4]
    rows_list = [int(r) for r in sys.argv[4:]] or [100_000, 1_000_000]
    tools = [("lumstyle chart", lambda data, out: [lumstyle, "chart", "--data", data, "--x", "x", "--y", "y",
                                                   "--color", "group", "--size", "weight", "--out", out])]
    if python:
        tools.append(("matplotlib", lambda data, out: [python, str(BENCH / "python_chart.py"), data, out]))
    else:
        print("skipped: matplotlib (install python3-matplotlib)")
    if node:
        tools.append(("Vega-Lite (node)", lambda data, out: [node, str(BENCH / "node" / "vega_chart.mjs"), data, out]))
    else:
        print("skipped: Vega-Lite (npm install in bench/node)")
    results = {}
    with tempfile.TemporaryDirectory() as folder:
        for rows in rows_list:
            data = os.path.join(folder, f"points{rows}.csv")
            write_points(data, rows)
            for name, command in tools:
                for suffix in ("svg", "png"):
                    if name.startswith("Vega") and suffix == "png":
                        continue
                    out = os.path.join(folder, f"out.{suffix}")
                    print(f"running {name} to {suffix.upper()}, {rows:,} rows ...", flush=True)
                    results[(rows, suffix, name)] = median_of_runs(command(data, out))
                    if os.path.exists(out):
                        os.remove(out)

    print(f"\nWhole process, point chart (colour by group, size by weight), median of {RUNS} runs")
    print(f"  {'rows':>9} {'format':<6} {'tool':<18} {'wall s':>8} {'cpu s':>8} {'peak MB':>8}"
          f" {'wall / ours':>12} {'cpu / ours':>11}")
    for rows in rows_list:
        for suffix in ("svg", "png"):
            ours = results.get((rows, suffix, "lumstyle chart"))
            for name, _ in tools:
                timing = results.get((rows, suffix, name))
                if (rows, suffix, name) not in results:
                    continue
                if timing is None:
                    print(f"  {rows:>9,} {suffix:<6} {name:<18} {'(failed)':>8}")
                    continue
                wall, cpu, peak = timing
                ratios = ""
                if ours and name != "lumstyle chart":
                    ratios = f" {wall / ours[0]:11.1f}x {cpu / ours[1]:10.1f}x"
                print(f"  {rows:>9,} {suffix:<6} {name:<18} {wall:8.2f} {cpu:8.2f} {peak:8.0f}{ratios}")


if __name__ == "__main__":
    main()
