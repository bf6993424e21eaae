"""lumstyle export and import, proved with the peers that read the themes.

Usage: themes_peer_test.py LUMSTYLE SOURCE_DIR CASE

vega        renders charts with Vega (tests/themes/node) under the exported
            Vega-Lite config and compares the SVG's background, mark fills,
            axis label fonts and grid strokes with the resolver's answers
            (`lumstyle resolve`) and the palettes with `lumstyle palette`
matplotlib  the same with matplotlib (Debian's python3-matplotlib) under the
            exported style and colormaps; every colormap sampled at 256
            positions equals the palette's colours
roundtrip   export, import, export through the command gives the same bytes
errors      bad input: exit status 2, the place and what was expected
strict      --strict fails on what cannot be exported, and writes nothing
explain     --explain names the rule behind each key

The peers are optional: a case whose peer is missing exits 77 (skipped) and
says which package to install.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SKIP = 77
LUMSTYLE, SOURCE_DIR, CASE = sys.argv[1:4]
SHEETS = [os.path.join(SOURCE_DIR, "examples", "charts", name + ".styles.json") for name in ("light", "dark")]
NODE_DIR = os.path.join(SOURCE_DIR, "tests", "themes", "node")
SYSTEM_PYTHON = "/usr/bin/python3"
SVG = "{http://www.w3.org/2000/svg}"
# What the chart draws where no rule speaks (MakePlainChartStyle).
CHART_DEFAULTS = {"text-color": "#000000", "font-family": "sans-serif", "font-size": 12,
                  "stroke-color": "#000000", "stroke-width": 1, "background": "#ffffff"}
GRID_DEFAULT_WIDTH = 0

failures = []


# The chart's numbers of the marks' outline properties (`lumstyle chart --properties`).
MARK_STROKE_COLOR = 134
MARK_STROKE_WIDTH = 135


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*arguments, expect=0):
    # Wide enough that no table row of the tool's output wraps.
    environment = dict(os.environ, COLUMNS="400")
    result = subprocess.run([LUMSTYLE, *arguments], capture_output=True, text=True, env=environment)
    if result.returncode != expect:
        raise SystemExit(f"lumstyle {' '.join(arguments)}: exit {result.returncode}, expected {expect}\n"
                         f"{result.stderr}")
    return result


def resolve(sheet, element, prop, scope=None, default=None):
    """The resolver's answer for a query without fields, or the chart's default."""
    arguments = ["resolve", sheet, "--element", element, "--property", prop, "--json"]
    if scope is not None:
        arguments += ["--scope", str(scope)]
    result = subprocess.run([LUMSTYLE, *arguments], capture_output=True, text=True)
    if result.returncode == 1:
        return CHART_DEFAULTS.get(prop) if default is None else default
    winner = json.loads(result.stdout)["winner"]["rule"]
    for kind in ("color", "int", "float", "text", "word"):
        if kind in winner:
            value = winner[kind]
            return value.lower() if kind == "color" else value
    raise SystemExit(f"unexpected rule {winner}")


def palette_sources(sheet, folder):
    """--palettes with the sheet's own palettes, so `lumstyle palette` knows them."""
    with open(sheet) as file:
        palettes = json.load(file).get("palettes", [])
    if not palettes:
        return []
    path = os.path.join(folder, "sheet.palettes.json")
    with open(path, "w") as file:
        json.dump({"format": "lumstylemodel/palettes", "version": 1, "palettes": palettes}, file)
    return ["--palettes", path]


def palette_colors(palette_id, sources, steps=None):
    """The palette's colours, or `steps` samples along it (GetColorNormalized)."""
    arguments = ["palette", palette_id, "--json", *sources] + (["--steps", str(steps)] if steps else [])
    report = json.loads(run(*arguments).stdout)
    colors = [s["color"] for s in report["samples"]] if steps else report["colors"]
    return [color.lower() for color in colors]


def default_palettes():
    roles = json.loads(run("defaults", "--json").stdout)["roles"]
    return {role["role"]: role for role in roles}


def expected_palettes(sheet, folder):
    """Each role's colours: the sheet's rule for the marks of a field of that
    kind where it names a palette, else the theme's default."""
    sources = palette_sources(sheet, folder)
    roles = default_palettes()
    expected = {}
    for role, default, field_class, field_type, key in (
            ("category", "small-nominal", "nominal-field", 1, "basePalette"),
            ("ordinal", "ordinal", None, None, None),
            ("heatmap", "interpolated-positive-area", None, None, None),
            ("ramp", "interpolated-positive", "quantitative-field", 0, "palette"),
            ("diverging", "interpolated-diverging", None, None, None)):
        palette = roles[default]["palette"]
        if field_class:
            result = subprocess.run([LUMSTYLE, "resolve", sheet, "--element", "mark", "--class", field_class,
                                     "--field-type", str(field_type), "--property", "mark-color", "--json"],
                                    capture_output=True, text=True)
            if result.returncode == 0:
                palette = json.loads(result.stdout)["winner"]["rule"].get("encoding", {}).get(key, palette)
        continuous = role in ("heatmap", "ramp", "diverging")
        expected[role] = palette_colors(palette, sources, 256 if continuous else None)
    return expected


def css_hex(color):
    """"#rrggbb" for "#RRGGBB" or "rgb(r, g, b)", as Vega writes colours."""
    found = re.fullmatch(r"rgb\((\d+),\s*(\d+),\s*(\d+)\)", color)
    if found:
        return "#" + "".join(f"{int(channel):02x}" for channel in found.groups())
    return color.lower()


def number(text):
    return float(re.sub(r"px$", "", str(text)))


def export(sheet, target, folder, *extra):
    out = os.path.join(folder, os.path.basename(sheet) + "." + target)
    run("export", sheet, "--to", target, "--out", out, *extra)
    return out


# ---- Vega ----------------------------------------------------------------

def vega_svg(spec, folder):
    path = os.path.join(folder, "spec.json")
    with open(path, "w") as file:
        json.dump(spec, file)
    result = subprocess.run(["node", os.path.join(NODE_DIR, "render.mjs"), path], capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit("vega: " + result.stderr)
    return ET.fromstring(result.stdout)


def groups_with_class(root, word):
    return [g for g in root.iter(SVG + "g") if word in g.get("class", "").split()]


def case_vega():
    if shutil.which("node") is None or not os.path.isdir(os.path.join(NODE_DIR, "node_modules", "vega-lite")):
        print("skipped: needs node and `npm ci` in tests/themes/node (Debian nodejs, npm)")
        return SKIP
    with tempfile.TemporaryDirectory() as folder:
        for sheet in SHEETS:
            palettes = expected_palettes(sheet, folder)
            category = palettes["category"]
            with open(export(sheet, "vega-lite", folder)) as file:
                config = json.load(file)["config"]
            name = os.path.basename(sheet)
            bars = {"width": 300, "height": 200, "title": "Sales", "config": config,
                    "data": {"values": [{"m": "a", "s": 3, "r": "x"}, {"m": "b", "s": 5, "r": "y"},
                                        {"m": "c", "s": 2, "r": "z"}]},
                    "mark": "bar",
                    "encoding": {"x": {"field": "m", "type": "nominal"},
                                 "y": {"field": "s", "type": "quantitative"},
                                 "color": {"field": "r", "type": "nominal"}}}
            root = vega_svg(bars, folder)
            background = root.find(SVG + "rect").get("fill").lower()
            check(background == resolve(sheet, "view", "background"), f"{name}: vega background {background}")
            fills = [path.get("fill").lower() for group in groups_with_class(root, "role-mark")
                     for path in group.iter(SVG + "path")]
            check(fills == category[:3], f"{name}: vega bar fills {fills}, expected {category[:3]}")
            for scope, role in ((2, "X-axis"), (1, "Y-axis")):
                axis = [g for g in root.iter(SVG + "g") if g.get("aria-label", "").startswith(role)][0]
                labels = [t for g in groups_with_class(axis, "role-axis-label") for t in g.iter(SVG + "text")]
                check(labels, f"{name}: {role} has labels")
                for label in labels:
                    check(label.get("font-family") == resolve(sheet, "tick-label", "font-family", scope),
                          f"{name}: {role} label font {label.get('font-family')}")
                    check(number(label.get("font-size")) == resolve(sheet, "tick-label", "font-size", scope),
                          f"{name}: {role} label size {label.get('font-size')}")
                    check(label.get("fill").lower() == resolve(sheet, "tick-label", "text-color", scope),
                          f"{name}: {role} label colour {label.get('fill')}")
                grid = [line for g in groups_with_class(root, "role-axis-grid") for line in g.iter(SVG + "line")
                        if (line.get("x2") != "0") == (scope == 1)]
                width = resolve(sheet, "gridline", "stroke-width", scope, GRID_DEFAULT_WIDTH)
                check(bool(grid) == (width > 0), f"{name}: {role} grid drawn {bool(grid)}, width {width}")
                for line in grid:
                    check(line.get("stroke").lower() == resolve(sheet, "gridline", "stroke-color", scope),
                          f"{name}: {role} grid stroke {line.get('stroke')}")
                    check(number(line.get("stroke-width")) == width, f"{name}: {role} grid width")
            title = [t for g in groups_with_class(root, "role-title-text") for t in g.iter(SVG + "text")][0]
            check(number(title.get("font-size")) == resolve(sheet, "title-text", "font-size", default=16),
                  f"{name}: title size {title.get('font-size')}")

            # Marks without a colour field take the marks' colour.
            points = dict(bars, mark="point", encoding={"x": bars["encoding"]["x"], "y": bars["encoding"]["y"]})
            root = vega_svg(points, folder)
            fills = {p.get("fill").lower() for g in groups_with_class(root, "role-mark") for p in g.iter(SVG + "path")}
            check(fills == {resolve(sheet, "mark", "mark-color", default=category[0])}, f"{name}: point fills {fills}")

            # A quantitative colour runs along the exact samples: Vega-Lite
            # colours rects from the heatmap range and other marks from the ramp.
            for mark, role in (("rect", "heatmap"), ("circle", "ramp")):
                expected = palettes[role]
                cells = {"config": config, "data": {"values": [{"v": v} for v in range(256)]}, "mark": mark,
                         "encoding": {"x": {"field": "v", "type": "ordinal"},
                                      "color": {"field": "v", "type": "quantitative",
                                                "scale": {"domain": [0, 255]}}}}
                root = vega_svg(cells, folder)
                fills = [css_hex(p.get("fill")) for g in groups_with_class(root, "role-mark")
                         for p in g.iter(SVG + "path")]
                check(fills == expected, f"{name}: {mark} fills differ from {role} at "
                                         f"{[i for i, (a, b) in enumerate(zip(fills, expected)) if a != b][:5]}")
    return 0


# ---- matplotlib --------------------------------------------------------------

def style_of(element):
    pairs = (part.split(":", 1) for part in element.get("style", "").split(";") if ":" in part)
    return {key.strip(): value.strip() for key, value in pairs}


def case_matplotlib():
    probe = subprocess.run([SYSTEM_PYTHON, "-c", "import matplotlib"], capture_output=True)
    if probe.returncode != 0:
        print(f"skipped: needs matplotlib for {SYSTEM_PYTHON} (Debian python3-matplotlib)")
        return SKIP
    with tempfile.TemporaryDirectory() as folder:
        for sheet in SHEETS:
            name = os.path.basename(sheet)
            palettes = expected_palettes(sheet, folder)
            category = palettes["category"]
            colormaps = os.path.join(folder, "colormaps.py")
            style = export(sheet, "matplotlib", folder, "--colormaps", colormaps)
            out = os.path.join(folder, "chart.svg")
            result = subprocess.run([SYSTEM_PYTHON, os.path.join(SOURCE_DIR, "tests", "themes", "render_matplotlib.py"),
                                     style, colormaps, out], capture_output=True, text=True)
            if result.returncode != 0:
                raise SystemExit("matplotlib: " + result.stderr)
            report = json.loads(result.stdout)
            for role, expected in palettes.items():
                got = report["colormaps"]["lum_" + role]
                check(got == expected, f"{name}: colormap {role} differs at "
                                       f"{[i for i, (a, b) in enumerate(zip(got, expected)) if a != b][:5]}")
            check(report["image.cmap"] == "lum_ramp", "the ramp is the default colormap")

            root = ET.parse(out).getroot()
            by_id = {g.get("id"): g for g in root.iter(SVG + "g")}
            figure = style_of(by_id["patch_1"].find(SVG + "path"))
            check(figure["fill"] == resolve(sheet, "view", "background"), f"{name}: figure {figure}")
            bars = [style_of(p) for gid, g in by_id.items() if gid and gid.startswith("patch_")
                    for p in g.findall(SVG + "path") if "clip-path" in p.attrib and style_of(p).get("fill") != "none"]
            check([bar["fill"] for bar in bars[:3]] == category[:3], f"{name}: bar fills {bars[:3]}")
            # The marks' outline, when the sheet draws one, outlines the bars.
            # (By number: a sheet need not declare the chart's words it does not use.)
            outline = resolve(sheet, "mark", str(MARK_STROKE_COLOR))
            outline_width = resolve(sheet, "mark", str(MARK_STROKE_WIDTH), default=0)
            for bar in bars[:3]:
                if outline and outline_width > 0:
                    check(bar.get("stroke") == outline and float(bar.get("stroke-width", 1)) == outline_width,
                          f"{name}: bar outline {bar}, expected {outline} {outline_width}")
                else:
                    check("stroke" not in bar, f"{name}: bar outline {bar} without a rule")
            for axis, scope in (("xtick_1", 2), ("ytick_1", 1)):
                label = by_id[axis].find(".//" + SVG + "text")
                text = style_of(label)
                check(text["fill"] == resolve(sheet, "tick-label", "text-color", scope), f"{name}: {axis} {text}")
                size = float(re.search(r"([\d.]+)px", text["font"]).group(1))
                check(size == resolve(sheet, "tick-label", "font-size", scope), f"{name}: {axis} size {size}")
                family = resolve(sheet, "tick-label", "font-family", scope).split(",")[0].strip()
                check(family in text["font"], f"{name}: {axis} font {text['font']} lacks {family}")
            width = resolve(sheet, "gridline", "stroke-width", 1, GRID_DEFAULT_WIDTH)
            grid = [style_of(p) for p in by_id["ytick_1"].iter(SVG + "path") if "clip-path" in p.attrib]
            check(bool(grid) == (width > 0), f"{name}: y grid drawn {bool(grid)}, width {width}")
            for line in grid:
                check(line["stroke"] == resolve(sheet, "gridline", "stroke-color", 1), f"{name}: grid {line}")
                check(float(line.get("stroke-width", 1)) == width, f"{name}: grid width {line}")
    return 0


# ---- the commands ------------------------------------------------------------

def case_roundtrip():
    with tempfile.TemporaryDirectory() as folder:
        for sheet in SHEETS:
            first = export(sheet, "vega-lite", folder)
            imported = os.path.join(folder, "imported.styles.json")
            run("import", "--from", "vega-lite", first, "--out", imported)
            second = os.path.join(folder, "second.json")
            run("export", imported, "--to", "vega-lite", "--out", second)
            with open(first) as a, open(second) as b:
                check(a.read() == b.read(), f"{os.path.basename(sheet)}: export of the import differs")
    return 0


def case_errors():
    with tempfile.TemporaryDirectory() as folder:
        not_vega = os.path.join(folder, "sheet.json")
        with open(not_vega, "w") as file:
            file.write('{"axis": {"labelFontSize": "large"}}')
        broken = os.path.join(folder, "broken.styles.json")
        with open(broken, "w") as file:
            file.write('{"format": "lumstylemodel/style-sheet", "version": 1, "layers": [')
        cases = [
            (["export", SHEETS[0], "--to", "vegalite"], ["vegalite", "vega-lite", "expected"]),
            (["export", broken, "--to", "css"], ["broken.styles.json"]),
            (["export", os.path.join(folder, "missing.json"), "--to", "css"], ["missing.json"]),
            (["export", SHEETS[0], "--to", "css", "--colormaps", os.path.join(folder, "c.py")], ["--colormaps"]),
            (["import", "--from", "vega-lite", not_vega], ["sheet.json", "/axis/labelFontSize", "a number"]),
            (["import", "--from", "altair", not_vega], ["--from", "vega-lite"]),
        ]
        for arguments, words in cases:
            result = run(*arguments, expect=2)
            for word in words:
                check(word in result.stderr, f"{' '.join(arguments)}: stderr lacks {word!r}: {result.stderr}")
    return 0


def case_strict():
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "theme.mplstyle")
        result = run("export", SHEETS[1], "--to", "matplotlib", "--out", out, "--strict", expect=2)
        check("not exported: pane corner-radius" in result.stderr, "strict lists the pane's corners")
        check("--strict" in result.stderr, "strict names itself")
        check(not os.path.exists(out), "strict writes nothing")
        result = run("export", SHEETS[1], "--to", "css", "--out", out)
        check("not exported: mark [region] mark-color" in result.stderr, "per-field rules are listed")
    return 0


def case_explain():
    result = run("export", SHEETS[0], "--to", "vega-lite", "--explain")
    lines = result.stdout.splitlines()
    label = [line for line in lines if line.startswith("axisX.labelFontSize")]
    check(label and "#/layers/0/rules/13" in label[0], f"explain names the rule of the label size: {label}")
    check(any(line.startswith("range.category") and "theme 4 default small-nominal" in line for line in lines),
          "explain names where the category palette came from")
    return 0


status = {"vega": case_vega, "matplotlib": case_matplotlib, "roundtrip": case_roundtrip, "errors": case_errors,
          "strict": case_strict, "explain": case_explain}[CASE]()
for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else status)
