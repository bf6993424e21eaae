#!/usr/bin/env bash
# Draws the examples of real data (examples/real-data/) three ways: by
# `lumstyle chart`, by Vega-Lite and by matplotlib, each with its own defaults,
# side by side in one page per example, and screenshots each page in headless
# Chromium into docs/images/example-<name>.png.
# Usage: scripts/example-pictures.sh [build-dir]   (default build/default)
# Needs chromium, node and npm (the data sets come from the npm package
# vega-datasets, vega and vega-lite from tests/themes/node; both are installed
# with `npm ci` when missing) and Debian's python3-matplotlib. The pages and
# every single chart stay in build/example-pictures/.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
lumstyle="$build/tools/lumstyle/lumstyle"
out="build/example-pictures"
width=640
height=400

if [ ! -x "$lumstyle" ]; then
  echo "error: no $lumstyle; build it first: cmake --build $build --target lumstyle" >&2
  exit 2
fi
for tool in node npm chromium /usr/bin/python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "error: needs $tool (Debian: nodejs, npm, chromium, python3-matplotlib)" >&2
    exit 2
  fi
done
for folder in examples/real-data tests/themes/node; do
  if [ ! -d "$folder/node_modules" ]; then
    (cd "$folder" && npm ci --silent)
  fi
done

/usr/bin/python3 examples/real-data/draw_examples.py "$lumstyle" \
  examples/real-data/node_modules/vega-datasets/data tests/themes/node "$out"

for page in "$out"/*.html; do
  name="$(basename "$page" .html)"
  profile="$(mktemp -d)"
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" \
    --screenshot="docs/images/example-$name.png" --window-size=$((3 * width + 48)),$((height + 54)) \
    "file://$PWD/$page" 2>/dev/null
  rm -rf "$profile"
  echo "wrote docs/images/example-$name.png"
done
