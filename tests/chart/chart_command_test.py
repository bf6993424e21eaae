#!/usr/bin/env python3
"""Runs `lumstyle chart` as a process, one case per call:

    chart_command_test.py LUMSTYLE EXAMPLES_DIR CASE

and checks its exit status, its messages, the SVG it writes (read back as
XML: marks, legend, ticks) and that a failure leaves no file behind.
"""
import os
import pathlib
import random
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"


def run(tool, *arguments, columns=None):
    # Output not on a terminal is 80 columns wide unless COLUMNS says otherwise.
    environment = {name: value for name, value in os.environ.items() if name != "COLUMNS"}
    if columns:
        environment["COLUMNS"] = str(columns)
    done = subprocess.run([tool, "chart", *arguments], capture_output=True, text=True, timeout=120, env=environment)
    return done.returncode, done.stdout, done.stderr


def marks(svg_path, tag):
    root = ElementTree.parse(svg_path).getroot()
    group = next(g for g in root.iter(SVG + "g") if g.get("class") == "marks")
    return [e for e in group if e.tag == SVG + tag and e.get("class") == "mark"]


def by_class(svg_path, tag, cls):
    root = ElementTree.parse(svg_path).getroot()
    return [e for e in root.iter(SVG + tag) if e.get("class") == cls]


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def main():
    tool, examples, case = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3]
    data = str(examples / "sales.csv")
    light = str(examples / "light.styles.json")
    dark = str(examples / "dark.styles.json")
    work = pathlib.Path(tempfile.mkdtemp(prefix="chart-test-"))
    out = work / "chart.svg"

    def fails(arguments, message, files=None):
        for name, text in (files or {}).items():
            (work / name).write_text(text)
        out.write_text("old")
        code, stdout, stderr = run(tool, *arguments, "--out", str(out))
        expect(code == 2, f"exit status {code}, expected 2; stderr: {stderr}")
        expect(message in stderr, f"stderr lacks {message!r}: {stderr}")
        expect(out.read_text() == "old", "the output file was changed by a failed run")
        expect(not [p for p in work.iterdir() if p.name.startswith("chart.svg") and p != out],
               "a temporary file was left behind")

    line = ["--data", data, "--sheet", light, "--mark", "line", "--x", "month", "--y", "sales", "--color", "region"]
    if case == "line":
        code, _, stderr = run(tool, *line, "--out", str(out))
        expect(code == 0, stderr)
        expect(len(marks(out, "path")) == 4, "one line per region")
        expect([t.text for t in by_class(out, "text", "legend-entry")] == ["East", "North", "South", "West"],
               "legend entries sorted, not in order of appearance")
        title = by_class(out, "text", "title")
        expect(len(title) == 1 and title[0].text == "sales by month", "the automatic title")
    elif case == "bar":
        code, _, stderr = run(tool, "--data", data, "--sheet", dark, "--mark", "bar", "--x", "region", "--y",
                              "sales", "--color", "region", "--out", str(out))
        expect(code == 0, stderr)
        bars = marks(out, "rect")
        expect(len(bars) == 96, f"{len(bars)} bars, expected one per row")
        expect(by_class(out, "rect", "pane-box")[0].get("rx") == "10", "the dark sheet rounds the pane")
        expect(by_class(out, "text", "title")[0].text == "sales by region", "the automatic title: the sheet sets none")
    elif case == "points":
        code, _, stderr = run(tool, "--data", data, "--sheet", light, "--x", "sales", "--y", "profit", "--color",
                              "profit", "--size", "orders", "--out", str(out))
        expect(code == 0, stderr)
        points = marks(out, "use")
        expect(len(points) == 96, f"{len(points)} points")
        expect(len({p.get("href") for p in points}) > 10, "sizes follow orders: a circle per radius")
        expect(by_class(out, "rect", "legend-ramp"), "a ramp legend for a number colour field")
    elif case == "dark_ticks":
        code, _, stderr = run(tool, "--data", data, "--sheet", dark, "--mark", "line", "--x", "month", "--y", "sales",
                              "--color", "region", "--out", str(out))
        expect(code == 0, stderr)
        root = ElementTree.parse(out).getroot()
        axis = next(g for g in root.iter(SVG + "g") if g.get("class") == "axis y")
        labels = [t.text for t in axis if t.get("class") == "tick-label"]
        expect(labels == ["0", "50", "100", "150", "200"], f"y ticks every 50 from the axis encoding: {labels}")
    elif case == "explain":
        code, stdout, stderr = run(tool, *line, "--explain")
        expect(code == 0, stderr)
        expect(max(len(text) for text in stdout.splitlines()) <= 80, "lines fit 80 columns when not a terminal")
        # Wide enough that no cell wraps.
        code, stdout, stderr = run(tool, *line, "--explain", columns=400)
        expect(code == 0, stderr)
        expect(stdout.count(light) == 1 and light + ': layers 0 "theme" (level 0)' in stdout,
               "the sheet's path is named once, with its layers")
        expect("background     /layers/0/rules/3, beat 1 at sheet-order  #FFFFFF" in stdout,
               "rules are named by their JSON pointer")
        expect("border-width   chart default" in stdout, "properties without a rule are marked")
        expect("palette-color encoding" in stdout, "the colour encoding is named")
        expect("mark [region] type nominal" in stdout, "the marks' query names the colour field and its type")
        expect("scope axis-1 type quantitative" in stdout, "field scopes and types are named, not numbered")
    elif case == "verbose_timings":
        code, _, stderr = run(tool, *line, "--verbose", "--timings", "--out", str(out))
        expect(code == 0, stderr)
        for text in ("96 rows", "month: date", "region: text", "sales: number", "resolution", "column operations",
                     "output"):
            expect(text in stderr, f"stderr lacks {text!r}: {stderr}")
    elif case == "png":
        # By the name of --out, or by --format whatever the name.
        for arguments, path in (([], work / "chart.png"), (["--format", "png", "--width", "300"], work / "chart.img")):
            code, _, stderr = run(tool, *line, *arguments, "--out", str(path))
            expect(code == 0, stderr)
            data_bytes = path.read_bytes()
            expect(data_bytes[:8] == b"\x89PNG\r\n\x1a\n", f"{path.name} is no PNG")
            width, height = int.from_bytes(data_bytes[16:20], "big"), int.from_bytes(data_bytes[20:24], "big")
            expected = (300 if arguments else 640, 400)
            expect((width, height) == expected, f"{path.name}: {width}x{height}, expected {expected}")
    elif case == "default_sheet":
        # No --sheet: the built-in default sheet; its rules for any field serve --color and --size.
        code, _, stderr = run(tool, "--data", data, "--x", "sales", "--y", "profit", "--color", "region", "--size",
                              "orders", "--out", str(out))
        expect(code == 0, stderr)
        expect(stderr == "", f"nothing to report: {stderr}")
        points = marks(out, "use")
        expect(len(points) == 96, f"{len(points)} points")
        expect(len({p.get("href") for p in points}) > 10, "sizes follow orders")
        expect(len({p.get("fill") for p in points}) == 4, "one colour per region")
        root = ElementTree.parse(out).getroot()
        legends = {g.get("class"): g for g in root.iter(SVG + "g") if "legend" in (g.get("class") or "")}
        entries = [t.text for t in legends["legend"] if t.get("class") == "legend-entry"]
        expect(entries == ["East", "North", "South", "West"], f"the regions in the colour legend, sorted: {entries}")
        sizes = [t.text for t in legends["size-legend"] if t.get("class") == "legend-entry"]
        expect(sizes and all(int(v) % 100 == 0 for v in sizes), f"round orders in the size legend: {sizes}")
    elif case == "many_categories":
        # 300 categories: more than the palette's colours (noted) and than the legend holds ("+N more").
        rows = "".join(f"{i},{i % 17},c{i:03}\n" for i in range(300))
        (work / "many.csv").write_text("x,y,name\n" + rows)
        code, _, stderr = run(tool, "--data", str(work / "many.csv"), "--x", "x", "--y", "y", "--color", "name",
                              "--out", str(out))
        expect(code == 0, stderr)
        expect("300 categories and" in stderr and "the colours repeat" in stderr, stderr)
        shown = len([t for t in by_class(out, "text", "legend-entry")])
        more = by_class(out, "text", "legend-more")
        expect(len(more) == 1 and more[0].text == f"+{300 - shown} more", f"{shown} shown, {[m.text for m in more]}")
    elif case == "title":
        for arguments, expected in ((["--title", "Profit & sales"], ["Profit & sales"]), (["--title", ""], [])):
            code, _, stderr = run(tool, "--data", data, "--sheet", dark, "--x", "sales", "--y", "profit",
                                  *arguments, "--out", str(out))
            expect(code == 0, stderr)
            titles = [t.text for t in by_class(out, "text", "title")]
            expect(titles == expected, f"titles {titles}, expected {expected}")
    elif case == "unserved_binding":
        # A sheet that numbers the properties its own way is used alone; it sizes nothing by a field.
        sheet = ('{"format": "lumstylemodel/style-sheet", "version": 1,'
                 ' "properties": {"mark-color": 700, "mark-size": 701},'
                 ' "layers": [{"name": "t", "level": 0, "rules": [{"element": "mark", "property": "mark-color",'
                 ' "color": "#112233"}]}]}')
        (work / "own.json").write_text(sheet)
        code, _, stderr = run(tool, "--data", data, "--sheet", str(work / "own.json"), "--x", "sales", "--y",
                              "profit", "--size", "orders", "--out", str(out))
        expect(code == 0, stderr)
        expect("numbers the chart's properties differently" in stderr, stderr)
        expect("--size orders: no rule of the sheet sizes the marks by a field" in stderr, stderr)
        expect({p.get("fill") for p in marks(out, "use")} == {"#112233"}, "the sheet's colour")
    elif case == "properties":
        code, stdout, stderr = run(tool, "--properties")
        expect(code == 0, stderr)
        expect("mark-color" in stdout and "axis-ticks" in stdout, stdout)
    elif case == "unknown_field":
        fails(["--data", data, "--sheet", light, "--x", "month", "--y", "salse"],
              'has no field "salse" (did you mean sales?)')
    elif case == "empty_csv":
        fails(["--data", str(work / "empty.csv"), "--sheet", light, "--x", "a", "--y", "b"],
              "the document is empty", {"empty.csv": ""})
    elif case == "ragged_csv":
        fails(["--data", str(work / "ragged.csv"), "--sheet", light, "--x", "a", "--y", "b"],
              "ragged.csv: row 3, column 3 (line 3): the row has 2 fields and the header 3",
              {"ragged.csv": "a,b,c\n1,2,3\n4,5\n"})
    elif case == "not_csv":
        # A tab-separated table and a JSON array of records: the message says what the file looks like.
        fails(["--data", str(work / "rates.tsv"), "--x", "id", "--y", "rate"],
              'has no field "id"; its fields are id\\x09rate; the header is one field holding tabs, and --data takes'
              " comma-separated values", {"rates.tsv": "id\trate\n1001\t.097\n1003\t.091\n"})
        fails(["--data", str(work / "cars.json"), "--x", "Horsepower", "--y", "Miles_per_Gallon"],
              "(the file looks like JSON; --data takes CSV with a header row)",
              {"cars.json": '[\n  {"Name": "chevrolet chevelle malibu", "Horsepower": 130, "Miles_per_Gallon": 18}\n]\n'})
    elif case == "out_extension":
        # A name that is neither .svg nor .png gets SVG, and says so; --format or .svg/.png says nothing.
        for name, arguments, note in (("chart.pdf", [], True), ("chart", [], True), ("chart.SVG", [], False),
                                      ("chart.pdf", ["--format", "svg"], False)):
            target = work / name
            code, _, stderr = run(tool, *line, *arguments, "--out", str(target))
            expect(code == 0, stderr)
            expect(target.read_text().startswith("<svg"), f"{name}: not an SVG")
            expect(("is written as SVG" in stderr) == note, f"{name} {arguments}: {stderr!r}")
    elif case == "wrong_type":
        fails(["--data", data, "--sheet", light, "--mark", "bar", "--x", "month", "--y", "region"],
              'the field "region" is text; bar marks need a number field for --y')
    elif case == "no_chart_rules":
        sheet = ('{"format": "lumstylemodel/style-sheet", "version": 1, "properties": {"opacity": 64},'
                 ' "layers": [{"name": "t", "level": 0, "rules": [{"element": 4, "property": "opacity",'
                 ' "float": 0.5}]}]}')
        fails(["--data", data, "--sheet", str(work / "other.json"), "--x", "month", "--y", "sales"],
              "has no rule for any property the chart asks for", {"other.json": sheet})
    elif case == "bad_sheet":
        fails(["--data", data, "--sheet", str(work / "bad.json"), "--x", "month", "--y", "sales"],
              "bad.json:1:", {"bad.json": "{\"format\": 3}"})
    elif case == "nan_options":
        # NaN compares false with any bound, so a plain range check lets it through.
        for option in ("--width", "--height"):
            for value in ("nan", "NaN", "-nan", "inf", "0", "-5", "1e9", "abc", ""):
                fails([*line, option, value], f"{option}: expected a number from 100 to 20000")
    elif case == "limit_notes":
        (work / "big.csv").write_text("a,b\nx,1e308\nx,1e308\ny,5\n")
        code, _, stderr = run(tool, "--data", str(work / "big.csv"), "--sheet", light, "--mark", "bar", "--x", "a",
                              "--y", "b", "--out", str(out))
        expect(code == 0, stderr)
        expect("lumstyle chart: note: 1 stack of bars add up past the largest number (1.8e308) and is drawn to it"
               in stderr, stderr)
        sheet = ('{"format": "lumstylemodel/style-sheet", "version": 1, "properties": {"axis-ticks": 140},'
                 ' "layers": [{"name": "t", "level": 0, "rules": [{"element": "axis", "fieldScope": 2,'
                 ' "property": "axis-ticks", "encoding": {"kind": "axis", "rangeStart": {"real": 0},'
                 ' "rangeEnd": {"real": 1e18}}}]}]}')
        (work / "wide.json").write_text(sheet)
        code, _, stderr = run(tool, "--data", data, "--sheet", str(work / "wide.json"), "--mark", "line", "--x",
                              "month", "--y", "sales", "--out", str(out))
        expect(code == 0, stderr)
        expect("note: the month axis's fixed range reaches past the dates a chart shows; it is drawn from Jan 1 1970"
               " to Dec 31 9999" in stderr, stderr)
    elif case == "shuffled_rows":
        # The same data in another row order draws the same picture: categories
        # sort, stacks order by category, lines by x. PNG bytes compare the
        # pictures; the SVGs differ only in the data rows their marks name.
        rows = pathlib.Path(data).read_text().splitlines()
        shuffled = rows[1:]
        random.Random(20).shuffle(shuffled)
        (work / "shuffled.csv").write_text("\n".join([rows[0], *shuffled]) + "\n")
        for chart in (["--mark", "bar", "--x", "month", "--y", "sales", "--color", "region"],
                      ["--mark", "bar", "--x", "region", "--y", "profit", "--color", "month"],
                      ["--mark", "line", "--x", "month", "--y", "sales", "--color", "region"],
                      ["--mark", "point", "--x", "sales", "--y", "orders", "--color", "region"]):
            pictures = []
            for source in (data, str(work / "shuffled.csv")):
                for suffix in (".png", ".svg"):
                    target = work / ("picture" + suffix)
                    code, _, stderr = run(tool, "--data", source, *chart, "--out", str(target))
                    expect(code == 0, stderr)
                    if suffix == ".png":
                        pictures.append(target.read_bytes())
                    else:
                        elements = []
                        for element in ElementTree.parse(target).getroot().iter():
                            attributes = {k: v for k, v in element.attrib.items() if k not in ("data-row", "data-mark")}
                            elements.append(repr((element.tag, sorted(attributes.items()), element.text)))
                        pictures.append(sorted(elements))
            if chart[1] != "point":  # overlapping points are drawn in row order
                expect(pictures[0] == pictures[2], f"{chart}: the PNGs differ")
            expect(pictures[1] == pictures[3], f"{chart}: the SVGs differ beyond their row numbers")
    elif case == "line_gaps":
        (work / "gaps.csv").write_text("t,v\n1,1\n2,2\n3,\n4,4\n5,5\n6,\n7,\n8,8\n")
        # The rows left out are stated with or without --verbose: nothing is dropped silently.
        for verbose in (["--verbose"], []):
            code, _, stderr = run(tool, "--data", str(work / "gaps.csv"), "--mark", "line", "--x", "t", "--y", "v",
                                  *verbose, "--out", str(out))
            expect(code == 0, stderr)
            expect("lumstyle chart: note: 3 of 8 rows have no x or y and are not drawn (the lines break at missing"
                   " values)" in stderr, f"{verbose}: {stderr}")
        paths = marks(out, "path")
        expect(len(paths) == 3, f"{len(paths)} line pieces, expected 3: one per run between missing values")
    else:
        raise SystemExit(f"unknown case {case}")
    print(f"{case}: 1 passed, 0 failed")


if __name__ == "__main__":
    main()
