#!/usr/bin/env bash
# Runs the column benchmarks of the scales and their peers side by side in one
# run and prints the time per mark of each with the ratios: matplotlib's
# Colormap.__call__ and numpy.take (bench/python_peers.py), d3's
# scaleSequential, piecewise(interpolateRgb) and scaleOrdinal
# (bench/node/d3_scales.mjs), Boost.Math's viridis and the plain memory loop
# (in scales_bench), and a boost::unordered_flat_map lookup beside GetMapEntry
# (encoding_bench). Every time is processor time per mark. Then runs
# bench/compare_documents.sh: style documents against the JSON parsers of
# Node.js and Python. Then whole charts: `lumstyle chart`, matplotlib and
# Vega-Lite (node) draw the same point chart of 100,000 and 1,000,000 rows to
# SVG and PNG, each as a process of its own (bench/chart_peers.py: wall and
# processor time, peak memory, ratios; CHART_ROWS and CHART_RUNS change the
# rows, "100000 1000000", and the runs of each, 3). A peer that is not installed is
# skipped with a message. Builds the release preset's benchmarks and tool
# when they are missing.
# Usage: bench/compare_peers.sh [scales|charts]: the columns and documents,
# or the charts alone; everything when not named.
set -euo pipefail
cd "$(dirname "$0")/.."
part=${1:-all}
case "$part" in
  all | scales | charts) ;;
  *)
    echo "usage: bench/compare_peers.sh [scales|charts]" >&2
    exit 2
    ;;
esac

if [[ ! -x build/release/bench/scales_bench || ! -x build/release/bench/encoding_bench ||
      ! -x build/release/tools/lumstyle/lumstyle ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j2 --target scales_bench encoding_bench lumstyle
fi

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"

# NumPy and matplotlib: the first interpreter that has NumPy (Debian's
# python3-numpy and python3-matplotlib live in /usr/bin/python3). OpenBLAS
# settings of this machine slow NumPy down and play no part in these calls.
python=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c 'import numpy' 2>/dev/null; then
    python=$candidate
    break
  fi
done

if command -v node >/dev/null; then
  if [[ ! -d bench/node/node_modules/d3-scale || ! -d bench/node/node_modules/vega-lite ]]; then
    if command -v npm >/dev/null; then
      (cd bench/node && npm install --no-audit --no-fund >/dev/null)
    fi
  fi
fi

charts() {
  local chart_python="" chart_node=""
  for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null && "$candidate" -c 'import matplotlib' 2>/dev/null; then
      chart_python=$candidate
      break
    fi
  done
  if command -v node >/dev/null && [[ -d bench/node/node_modules/vega-lite ]]; then
    chart_node=node
  fi
  echo "running the whole charts (lumstyle chart, matplotlib, Vega-Lite) ..."
  ${python:-python3} bench/chart_peers.py build/release/tools/lumstyle/lumstyle "$chart_python" "$chart_node" \
    ${CHART_ROWS:-100000 1000000}
}
if [[ "$part" == charts ]]; then
  charts
  exit 0
fi

echo "running scales_bench and encoding_bench ..."
build/release/bench/scales_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$results/scales.json" 2>/dev/null
build/release/bench/encoding_bench --benchmark_filter='Lookup|GetMapEntry' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$results/encoding.json" 2>/dev/null

if [[ -n "$python" ]]; then
  echo "running the NumPy and matplotlib peers ..."
  env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "$python" bench/python_peers.py >"$results/python.json"
else
  echo "skipped: NumPy and matplotlib (install python3-numpy and python3-matplotlib)"
  echo '{}' >"$results/python.json"
fi

if command -v node >/dev/null && [[ -d bench/node/node_modules/d3-scale ]]; then
  echo "running the d3 peers ..."
  node bench/node/d3_scales.mjs >"$results/d3.json"
else
  echo "skipped: d3 (install nodejs and npm: scripts/install-deps.sh)"
  echo '{}' >"$results/d3.json"
fi

# Node is not needed for the table itself: any Python 3 reads the JSON.
report=${python:-python3}
"$report" - "$results" <<'EOF'
import json, pathlib, sys

folder = pathlib.Path(sys.argv[1])
def median_ns(path):
    run = json.loads((folder / path).read_text())
    return {b["run_name"]: 1e9 / b["items_per_second"] if "items_per_second" in b else b["cpu_time"]
            for b in run["benchmarks"] if b.get("aggregate_name") == "median"}
ours = median_ns("scales.json")
encoding = median_ns("encoding.json")
python = json.loads((folder / "python.json").read_text())
d3 = json.loads((folder / "d3.json").read_text())

def row(name, ns, against=None):
    line = f"  {name:<58} {ns:9.2f} ns"
    if against is not None:
        line += f"   {ns / against:7.1f}x ours" if ns >= against else f"   {against / ns:7.2f}x faster than ours"
    print(line)

def section(title, mine_name, mine, peers):
    print(f"\n{title}")
    row(mine_name, mine)
    for name, ns in peers:
        if ns is None:
            print(f"  {name:<58}   (skipped)")
        else:
            row(name, ns, mine)

ramp23 = ours["BM_ColorsAtPositions/23"]
ramp256 = ours["BM_ColorsAtPositions/256"]
section("Colour by position, 1,000,000 float positions, 23-colour catalog ramp",
        "ColorsAtPositions, 23 colours", ramp23, [
            ("matplotlib from_list(23 colours)(bytes=True)", python.get("matplotlib_from_list_23_bytes")),
            ("matplotlib viridis(bytes=True)", python.get("matplotlib_viridis_bytes")),
            ("d3 scaleSequential(interpolateViridis)", d3.get("scaleSequential_interpolateViridis")),
            ("d3 piecewise(interpolateRgb, 23 colours)", d3.get("piecewise_interpolateRgb_23")),
            ("Boost.Math viridis + to_8bit_rgba", ours["BM_BoostViridis"]),
            ("GetColorNormalized in a loop", ours["BM_GetColorNormalizedLoop/23"]),
            ("plain loop: 4-byte float in, 4-byte word out (the memory limit)", ours["BM_MemoryLimitLoop"]),
        ])
section("Colour by position, 256 colours (viridis)", "ColorsAtPositions, 256 colours", ramp256, [
            ("matplotlib viridis(bytes=True)", python.get("matplotlib_viridis_bytes")),
            ("d3 scaleSequential(interpolateViridis)", d3.get("scaleSequential_interpolateViridis")),
            ("Boost.Math viridis + to_8bit_rgba", ours["BM_BoostViridis"]),
        ])
section("Colour by position, 1,024 colours (viridis sampled four times as finely)",
        "ColorsAtPositions, 1,024 colours", ours["BM_ColorsAtPositions/1024"], [
            ("matplotlib viridis.resampled(1024)(bytes=True)", python.get("matplotlib_viridis_1024_bytes")),
        ])
section("Categorical colour, 10,000,000 marks over 1,000 keys", "GatherByCode", ours["BM_CategoricalGather"], [
            ("d3 scaleOrdinal", d3.get("scaleOrdinal_1000_keys")),
            ("numpy.take from a lookup table (the limit)", python.get("numpy_take_1000_keys")),
            ("plain scalar loop", ours["BM_CategoricalScalarLoop"]),
        ])
section("Single-key GetMapEntry, steady state, 10,000 two-bucket keys", "PaletteColorEncoding::GetMapEntry",
        encoding["BM_PaletteColorGetMapEntry"], [
            ("boost::unordered_flat_map lookup", encoding["BM_BareFlatMapLookup"]),
            ("std::unordered_map lookup", encoding["BM_BareUnorderedMapLookup"]),
        ])
print("\nQuantitative columns, 1,000,000 doubles (extent and colours or sizes)")
for name in ("BM_QuantitativeColor/diverging:0/steps:0", "BM_QuantitativeColor/diverging:1/steps:0",
             "BM_QuantitativeColor/diverging:1/steps:7", "BM_QuantitativeSize", "BM_FiniteExtent"):
    row(name[3:], ours[name])
EOF

# Style documents against the JSON parsers of Node.js and Python, in the same run.
echo
bench/compare_documents.sh
if [[ "$part" == all ]]; then
  echo
  charts
fi
