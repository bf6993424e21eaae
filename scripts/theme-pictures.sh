#!/usr/bin/env bash
# Draws one chart three ways with the same style sheet: by `lumstyle chart`,
# by Vega-Lite under the exported config and by matplotlib under the exported
# style, side by side, and screenshots the page in headless Chromium.
# Usage: scripts/theme-pictures.sh [build-dir]   (default build/default)
# Needs chromium, node with `npm ci` run in tests/themes/node, and Debian's
# python3-matplotlib. Writes docs/images/themes-<sheet>.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
lumstyle="$build/tools/lumstyle/lumstyle"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
width=480
height=300

# The chart's automatic title, given to the peers as each chart's own text
# (a title's text is no part of a theme).
title="sales by month"

for sheet in light dark; do
  styles="examples/charts/$sheet.styles.json"
  "$lumstyle" chart --data examples/charts/sales.csv --sheet "$styles" --mark line --x month --y sales \
    --color region --width "$width" --height "$height" --out "$work/$sheet-lumstyle.svg"
  "$lumstyle" export "$styles" --to vega-lite --out "$work/$sheet.vl.json" 2>/dev/null
  "$lumstyle" export "$styles" --to matplotlib --out "$work/$sheet.mplstyle" \
    --colormaps "$work/$sheet-colormaps.py" 2>/dev/null
  /usr/bin/python3 - "$work" "$sheet" "$width" "$height" "$title" <<'PYTHON'
import csv, json, sys
work, sheet, width, height, title = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
rows = list(csv.DictReader(open("examples/charts/sales.csv")))
config = json.load(open(f"{work}/{sheet}.vl.json"))["config"]
# The whole chart fits the same size as ours.
spec = {"width": width, "height": height, "autosize": {"type": "fit", "contains": "padding"},
        "title": title, "config": config,
        "data": {"values": [{"month": r["month"], "region": r["region"], "sales": float(r["sales"])} for r in rows]},
        "mark": "line",
        "encoding": {"x": {"field": "month", "type": "temporal", "title": "month"},
                     "y": {"field": "sales", "type": "quantitative", "title": "sales"},
                     "color": {"field": "region", "type": "nominal", "sort": None}}}
json.dump(spec, open(f"{work}/{sheet}.spec.json", "w"))

import matplotlib
matplotlib.use("svg")
import matplotlib.dates as mdates
import matplotlib.pyplot as plt
from datetime import date
plt.style.use(f"{work}/{sheet}.mplstyle")
fig, ax = plt.subplots(figsize=(width / 72, height / 72), dpi=72)
regions = list(dict.fromkeys(r["region"] for r in rows))
for region in regions:
    points = [(date.fromisoformat(r["month"]), float(r["sales"])) for r in rows if r["region"] == region]
    ax.plot([p[0] for p in points], [p[1] for p in points], label=region)
locator = mdates.AutoDateLocator()
ax.xaxis.set_major_locator(locator)
ax.xaxis.set_major_formatter(mdates.ConciseDateFormatter(locator))
ax.set_ylim(bottom=0)  # the chart's axes take in zero
ax.set_title(title)
ax.set_xlabel("month")
ax.set_ylabel("sales")
ax.legend(title="region", loc="center left", bbox_to_anchor=(1.0, 0.5))
fig.tight_layout()
fig.savefig(f"{work}/{sheet}-matplotlib.svg")
PYTHON
  node tests/themes/node/render.mjs "$work/$sheet.spec.json" > "$work/$sheet-vega.svg"
  cat > "$work/$sheet.html" <<HTML
<!doctype html><html><head><meta charset="utf-8"><style>
body { margin: 0; padding: 12px; background: #f4f4f4; font: 13px sans-serif; display: flex; gap: 12px; }
figure { margin: 0; } figcaption { color: #444; padding: 4px 0; }
img { width: ${width}px; height: ${height}px; object-fit: contain; background: white; box-shadow: 0 0 0 1px #ccc; }
</style></head><body>
<figure><figcaption>lumstyle chart</figcaption><img src="$sheet-lumstyle.svg"></figure>
<figure><figcaption>Vega-Lite, exported config</figcaption><img src="$sheet-vega.svg"></figure>
<figure><figcaption>matplotlib, exported style</figcaption><img src="$sheet-matplotlib.svg"></figure>
</body></html>
HTML
  profile="$(mktemp -d)"
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" \
    --screenshot="docs/images/themes-$sheet.png" --window-size=$((3 * width + 48)),$((height + 54)) \
    "file://$work/$sheet.html" 2>/dev/null
  rm -rf "$profile"
  echo "wrote docs/images/themes-$sheet.png"
done
