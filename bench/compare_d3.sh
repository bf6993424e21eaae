#!/usr/bin/env bash
# Sets the time per colour of LumoraColorPalette::GetColorNormalized against
# d3-interpolate's piecewise interpolateRgb on the same 23-colour ramp and
# positions. Builds the release preset and installs bench/node's packages
# when they are missing. Usage: bench/compare_d3.sh
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "error: $tool is missing; install it with: scripts/install-deps.sh" >&2
    exit 1
  fi
done
if [[ ! -x build/release/bench/palette_bench ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target palette_bench
fi
if [[ ! -d bench/node/node_modules/d3-interpolate ]]; then
  (cd bench/node && npm install --no-audit --no-fund)
fi

cpp_json=$(build/release/bench/palette_bench --benchmark_filter='^BM_GetColorNormalized$' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only --benchmark_format=json 2>/dev/null)
cpp_ns=$(node -e '
  const run = JSON.parse(require("fs").readFileSync(0, "utf8"));
  const median = run.benchmarks.find((b) => b.aggregate_name === "median");
  console.log((1e9 / median.items_per_second).toFixed(2));' <<<"$cpp_json")
d3_ns=$(node bench/node/d3_ramp.mjs)

echo "GetColorNormalized: ${cpp_ns} ns per colour"
echo "d3 piecewise(interpolateRgb): ${d3_ns} ns per colour"
node -e "console.log('d3 / GetColorNormalized: ' + ($d3_ns / $cpp_ns).toFixed(1) + 'x')"
