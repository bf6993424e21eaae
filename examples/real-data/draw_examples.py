"""Draws each example of real data three ways: by `lumstyle chart`, by
Vega-Lite (rendered by Vega in node) and by matplotlib, each tool with its own
defaults, and writes a page per example with the three side by side.

    python3 draw_examples.py LUMSTYLE DATA_DIR NODE_DIR OUT_DIR

LUMSTYLE is the lumstyle program; DATA_DIR the vega-datasets data folder;
NODE_DIR the folder with vega and vega-lite installed (tests/themes/node).
scripts/example-pictures.sh runs it and screenshots the pages.
"""
import csv
import json
import os
import subprocess
import sys
from datetime import datetime

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH = 640
HEIGHT = 400

# Each example: the data file, the chart, and what its data is like.
EXAMPLES = [
    {"name": "weather", "data": "seattle-weather.csv", "mark": "point", "x": "date", "y": "temp_max",
     "color": "weather", "title": "Daily highest temperature in Seattle",
     "shape": "1,461 days: dense points on a date axis, coloured by a text field"},
    {"name": "stocks", "data": "stocks.csv", "mark": "line", "x": "date", "y": "price", "color": "symbol",
     "title": "Monthly stock prices",
     "shape": "dates written \"Jan 1 2000\", five series of different spans (one starts in 2004)"},
    {"name": "countries", "data": "gapminder-health-income.csv", "mark": "bar", "x": "country",
     "y": "population", "title": "Population by country",
     "shape": "187 categories on one axis, heavily skewed numbers (from 10 thousand to 1.4 billion)"},
    {"name": "health-income", "data": "gapminder-health-income.csv", "mark": "point", "x": "income",
     "y": "health", "color": "region", "size": "population", "title": "Health and income of nations",
     "shape": "skewed numbers on the x axis and in the sizes"},
    {"name": "temperature", "data": "global-temp.csv", "mark": "bar", "x": "year", "y": "temp",
     "sheet": "years.styles.json", "title": "Global temperature against the 1951-1980 mean",
     "shape": "negative and positive values; years as numbers, whose zero means nothing (the sheet keeps it out)"},
]


def read_rows(path):
    with open(path, newline="") as handle:
        return list(csv.DictReader(handle))


def parse_date(text):
    for pattern in ("%Y-%m-%d", "%b %d %Y"):
        try:
            return datetime.strptime(text, pattern)
        except ValueError:
            pass
    raise ValueError(f"not a date: {text}")


def is_date_field(example, field):
    return field == "date"


def draw_lumstyle(example, data, lumstyle, out):
    command = [lumstyle, "chart", "--data", data, "--mark", example["mark"], "--x", example["x"],
               "--y", example["y"], "--title", example["title"], "--width", str(WIDTH), "--height", str(HEIGHT)]
    for option in ("color", "size"):
        if option in example:
            command += ["--" + option, example[option]]
    if "sheet" in example:
        command += ["--sheet", os.path.join(HERE, example["sheet"])]
    for extension in ("svg", "png"):
        result = subprocess.run(command + ["--out", os.path.join(out, f"{example['name']}-lumstyle.{extension}")],
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise SystemExit(f"lumstyle chart failed for {example['name']}: {result.stderr}")
    return result.stderr.strip()


def field_type(example, field, rows):
    if is_date_field(example, field):
        return "temporal"
    try:
        float(rows[0][field])
        return "quantitative"
    except ValueError:
        return "nominal"


def draw_vega_lite(example, data, node_dir, out):
    rows = read_rows(data)
    with open(data) as handle:
        text = handle.read()
    encoding = {}
    for channel in ("x", "y", "color", "size"):
        if channel in example:
            field = example[channel]
            encoding[channel] = {"field": field, "type": field_type(example, field, rows)}
    if "sheet" in example:  # the same instruction as our sheet's: the x axis leaves zero out
        encoding["x"]["scale"] = {"zero": False}
    spec = {"$schema": "https://vega.github.io/schema/vega-lite/v6.json", "width": WIDTH, "height": HEIGHT,
            "autosize": {"type": "fit", "contains": "padding"}, "title": example["title"],
            "data": {"values": text, "format": {"type": "csv"}}, "mark": example["mark"], "encoding": encoding}
    spec_path = os.path.join(out, f"{example['name']}.vl.json")
    with open(spec_path, "w") as handle:
        json.dump(spec, handle)
    with open(os.path.join(out, f"{example['name']}-vega-lite.svg"), "w") as svg:
        subprocess.run(["node", os.path.join(node_dir, "render.mjs"), spec_path], stdout=svg, check=True)


def draw_matplotlib(example, data, out):
    import matplotlib
    matplotlib.use("svg")
    import matplotlib.pyplot as plt

    rows = read_rows(data)

    def values(field):
        if is_date_field(example, field):
            return [parse_date(row[field]) for row in rows]
        try:
            return [float(row[field]) for row in rows]
        except ValueError:
            return [row[field] for row in rows]

    fig, ax = plt.subplots(figsize=(WIDTH / 72, HEIGHT / 72), dpi=72)
    x, y = values(example["x"]), values(example["y"])
    sizes = None
    if "size" in example:
        raw = values(example["size"])
        sizes = [400 * value / max(raw) for value in raw]  # areas in square points, the largest 400
    if "color" in example:
        groups = sorted(set(values(example["color"])))
        colors = values(example["color"])
        for group in groups:
            index = [i for i, value in enumerate(colors) if value == group]
            xs, ys = [x[i] for i in index], [y[i] for i in index]
            if example["mark"] == "line":
                ax.plot(xs, ys, label=group)
            else:
                ax.scatter(xs, ys, label=group, s=[sizes[i] for i in index] if sizes else None)
        ax.legend(title=example["color"], loc="center left", bbox_to_anchor=(1.0, 0.5))
    elif example["mark"] == "bar":
        ax.bar(x, y)
        if isinstance(x[0], str):
            ax.tick_params(axis="x", labelrotation=90)
    elif example["mark"] == "line":
        ax.plot(x, y)
    else:
        ax.scatter(x, y, s=sizes)
    ax.set_title(example["title"])
    ax.set_xlabel(example["x"])
    ax.set_ylabel(example["y"])
    fig.tight_layout()
    fig.savefig(os.path.join(out, f"{example['name']}-matplotlib.svg"))
    plt.close(fig)


PAGE = """<!doctype html><html><head><meta charset="utf-8"><style>
body {{ margin: 0; padding: 12px; background: #f4f4f4; font: 13px sans-serif; display: flex; gap: 12px; }}
figure {{ margin: 0; }} figcaption {{ color: #444; padding: 4px 0; }}
img {{ width: {width}px; height: {height}px; object-fit: contain; background: white; box-shadow: 0 0 0 1px #ccc; }}
</style></head><body>
<figure><figcaption>lumstyle chart</figcaption><img src="{name}-lumstyle.svg"></figure>
<figure><figcaption>Vega-Lite</figcaption><img src="{name}-vega-lite.svg"></figure>
<figure><figcaption>matplotlib</figcaption><img src="{name}-matplotlib.svg"></figure>
</body></html>
"""


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    lumstyle, data_dir, node_dir, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    for example in EXAMPLES:
        data = os.path.join(data_dir, example["data"])
        notes = draw_lumstyle(example, data, lumstyle, out)
        draw_vega_lite(example, data, node_dir, out)
        draw_matplotlib(example, data, out)
        with open(os.path.join(out, f"{example['name']}.html"), "w") as page:
            page.write(PAGE.format(width=WIDTH, height=HEIGHT, name=example["name"]))
        print(example["name"] + (f"\n  {notes}" if notes else ""))


if __name__ == "__main__":
    main()
