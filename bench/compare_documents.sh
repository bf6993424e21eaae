#!/usr/bin/env bash
# Reads and writes the 20,000-rule style sheet of documents_bench and times
# the JSON peers on the very same text in one run: Node.js's JSON.parse and
# JSON.stringify (bench/node/json_documents.mjs) and Python's json.loads and
# json.dumps (bench/python_documents.py). Each peer only parses or prints
# JSON; ours also checks every value and builds (or walks) the rules. Prints
# processor time and throughput of each, with the ratios at the end. A peer
# that is not installed is skipped with a message. Writing is also set
# against the writer as it was before it was made faster (342 MB/s, medians
# of documents_bench on this 2-core machine at a load average about 2): the
# target is twice that. That figure is from another session; for a ratio in
# one run, build the older tree's documents_bench beside this one and run
# both in turn (docs/performance.md). Builds the release preset's documents_bench when it
# is missing. Usage: bench/compare_documents.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ! -x build/release/bench/documents_bench ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target documents_bench
fi

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
document="$results/sheet.json"
build/release/bench/documents_bench --write_document="$document"

echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "running documents_bench ..."
build/release/bench/documents_bench --benchmark_filter='BM_ReadStyleSheetDocument$|BM_WriteStyleSheetDocument' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=json \
  >"$results/ours.json" 2>/dev/null

if command -v node >/dev/null; then
  echo "running Node.js JSON.parse and JSON.stringify ..."
  node bench/node/json_documents.mjs "$document" >"$results/node.json"
else
  echo "skipped: Node.js (install nodejs: scripts/install-deps.sh)"
  echo '{}' >"$results/node.json"
fi
if command -v python3 >/dev/null; then
  echo "running Python json.loads and json.dumps ..."
  python3 bench/python_documents.py "$document" >"$results/python.json"
  report=python3
else
  echo "skipped: Python (install python3)"
  echo '{}' >"$results/python.json"
  report=""
fi
if [[ -z "$report" ]]; then
  echo "the table needs python3"
  exit 0
fi

"$report" - "$results" "$(wc -c <"$document")" <<'PY'
import json, pathlib, sys

# The writer before it was made faster, and the target: twice that.
WRITING_BEFORE_MB_S = 342
WRITING_TARGET_RATIO = 2.0

folder = pathlib.Path(sys.argv[1])
size = int(sys.argv[2])
ours = {b["run_name"]: b["cpu_time"] for b in json.loads((folder / "ours.json").read_text())["benchmarks"]
        if b.get("aggregate_name") == "median"}
node = json.loads((folder / "node.json").read_text())
python = json.loads((folder / "python.json").read_text())

def row(name, ms):
    if ms is None:
        print(f"  {name:<52}   (skipped)")
    else:
        print(f"  {name:<52} {ms:8.2f} ms {size / ms / 1e3:8.0f} MB/s")

read = ours["BM_ReadStyleSheetDocument"]
write = ours["BM_WriteStyleSheetDocument"]
print(f"\nThe same {size / 1e6:.2f} MB document, processor time (medians)")
row("ReadStyleSheetDocument (text to checked rules)", read)
row("Node.js JSON.parse (text to plain values)", node.get("json_parse_ms"))
row("Python json.loads", python.get("json_loads_ms"))
row("WriteStyleSheetDocument (rules to canonical text)", write)
row("Node.js JSON.stringify(value, null, 2)", node.get("json_stringify_ms"))
row("Python json.dumps(value, indent=2)", python.get("json_dumps_ms"))
print("\nRatios (peer time / ours; above 1 means ours is faster)")
for name, peer, mine in (("reading / Node.js JSON.parse", node.get("json_parse_ms"), read),
                         ("reading / Python json.loads", python.get("json_loads_ms"), read),
                         ("writing / Node.js JSON.stringify", node.get("json_stringify_ms"), write),
                         ("writing / Python json.dumps", python.get("json_dumps_ms"), write)):
    print(f"  {name:<52} " + ("(skipped)" if peer is None else f"{peer / mine:6.2f}x"))
writing_mb_s = size / write / 1e3
ratio = writing_mb_s / WRITING_BEFORE_MB_S
print(f"  {'writing / the writer before (' + str(WRITING_BEFORE_MB_S) + ' MB/s)':<52} {ratio:6.2f}x"
      f"   (target {WRITING_TARGET_RATIO:.0f}x; measured nearly idle, so a loaded machine reads low)")
PY
