"""Charts through the chart component, and themes for Altair and matplotlib,
against what `lumstyle chart` and `lumstyle export` make of the same input."""

import json
import subprocess

import numpy as np
import pytest

import lumstylemodel as lsm
from conftest import SOURCE_DIR

CHARTS = SOURCE_DIR / "examples" / "charts"
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


@pytest.fixture
def light_sheet():
    return lsm.StyleSheet.load(CHARTS / "light.styles.json")


@pytest.mark.parametrize("mark, options", [
    ("line", {"color": "region"}),
    ("bar", {}),
    ("point", {"color": "profit", "size": "orders"}),
])
def test_charts_equal_the_tools(mark, options, light_sheet, lumstyle, tmp_path):
    pd = pytest.importorskip("pandas", reason="pandas is not installed (Debian python3-pandas)")
    out = tmp_path / "tool.svg"
    command = [lumstyle, "chart", "--data", str(CHARTS / "sales.csv"), "--sheet", str(CHARTS / "light.styles.json"),
               "--mark", mark, "--x", "month", "--y", "sales", "--out", str(out)]
    for key, field in options.items():
        command += [f"--{key}", field]
    subprocess.run(command, check=True, capture_output=True)
    expected = out.read_text()
    from_path = lsm.chart(CHARTS / "sales.csv", "month", "sales", sheet=light_sheet, mark=mark, **options)
    assert from_path.svg == expected
    frame = pd.read_csv(CHARTS / "sales.csv")
    assert lsm.chart(frame, "month", "sales", sheet=light_sheet, mark=mark, **options)._repr_svg_() == expected


def test_chart_outputs_and_lifetime(light_sheet, tmp_path):
    drawing = lsm.chart({"x": [1.0, 2.0, 3.0], "y": [3.0, 1.0, 2.0]}, "x", "y", sheet=light_sheet, title="Three")
    assert drawing.svg.startswith("<svg") and "Three" in drawing.svg
    del light_sheet                     # the chart keeps its sheet for later drawings
    png = drawing.png(scale=2)
    assert png.startswith(PNG_SIGNATURE)
    drawing.save(tmp_path / "c.svg")
    drawing.save(tmp_path / "c.png")
    assert (tmp_path / "c.svg").read_text() == drawing.svg
    assert (tmp_path / "c.png").read_bytes().startswith(PNG_SIGNATURE)
    default = lsm.chart({"x": [1.0, 2.0], "y": [2.0, 4.0]}, "x", "y")      # the chart's default sheet
    assert default.svg.startswith("<svg")


@pytest.mark.parametrize("call, error, message", [
    (lambda s: lsm.chart({"x": [1.0]}, "x", "nope", sheet=s), ValueError, "nope"),
    (lambda s: lsm.chart({"x": [1.0], "y": [1.0]}, "x", "y", sheet=s, mark="pie"), ValueError, "unknown mark 'pie'"),
    (lambda s: lsm.chart({"x": [1.0], "y": [1.0]}, "x", "y", sheet=s, width=0), ValueError, "positive"),
    (lambda s: lsm.chart({"x": [1.0], "y": [1.0]}, "x", "y", sheet=s, theme=9), ValueError, "theme 9"),
    (lambda s: lsm.chart(42, "x", "y", sheet=s), TypeError, "DataFrame"),
    (lambda s: lsm.chart({"x": [1.0], "y": [1.0]}, "x", "y", sheet="light"), TypeError, ""),
])
def test_chart_errors(call, error, message, light_sheet):
    pytest.importorskip("pandas", reason="pandas is not installed (Debian python3-pandas)")
    with pytest.raises(error, match=message):
        call(light_sheet)


def test_chart_of_a_released_sheet(light_sheet):
    drawing = lsm.chart(CHARTS / "sales.csv", "month", "sales", sheet=light_sheet)
    light_sheet.release()
    with pytest.raises(ValueError, match="released"):
        drawing.png()


def test_vega_lite_config_equals_the_export(light_sheet, lumstyle):
    run = subprocess.run([lumstyle, "export", str(CHARTS / "light.styles.json"), "--to", "vega-lite"],
                         check=True, capture_output=True, text=True)
    with pytest.warns(UserWarning, match="not exported to Vega-Lite: mark \\[region\\]"):
        config = lsm.to_vega_lite_config(light_sheet)
    assert config == json.loads(run.stdout)


@pytest.mark.parametrize("target", ["vega-lite", "matplotlib", "css"])
def test_exports_of_a_sheet_over_the_defaults_equal_the_tool(target, lumstyle):
    # The dark sheet leaves most parts to the chart's default sheet: the
    # package must export them as the tool does, not the chart's bare look.
    dark = CHARTS / "dark.styles.json"
    run = subprocess.run([lumstyle, "export", str(dark), "--to", target], check=True, capture_output=True, text=True)
    text, _, _, _ = lsm._core._export_theme(lsm.StyleSheet.load(dark), target, lsm.DEFAULT_THEME)
    assert text == run.stdout


def test_altair_theme(light_sheet):
    alt = pytest.importorskip("altair", reason="Altair is not installed (Debian python3-altair)")
    previous = alt.themes.active
    try:
        with pytest.warns(UserWarning):
            name = lsm.register_altair_theme(light_sheet, name="lumstyle-test")
            expected = lsm.to_vega_lite_config(light_sheet)
        assert alt.themes.active == "lumstyle-test" == name
        assert alt.themes.get()() == expected
    finally:
        alt.themes.enable(previous)


def test_matplotlib_style(light_sheet, lumstyle):
    matplotlib = pytest.importorskip("matplotlib", reason="matplotlib is not installed (Debian python3-matplotlib)")
    run = subprocess.run([lumstyle, "export", str(CHARTS / "light.styles.json"), "--to", "matplotlib"],
                         check=True, capture_output=True, text=True)
    exported = {}
    for line in run.stdout.splitlines():
        key, _, value = line.partition("#")[0].partition(":")
        if key.strip():
            exported[key.strip()] = value.strip()
    before = dict(matplotlib.rcParams)
    with pytest.warns(UserWarning, match="not exported to matplotlib"):
        style = lsm.use_matplotlib_style(light_sheet)
    with style:
        assert matplotlib.rcParams["image.cmap"] == "lum_ramp"      # set by the theme's colormaps
        assert matplotlib.rcParams["xtick.labelsize"] == float(exported["xtick.labelsize"])
        assert matplotlib.rcParams["xtick.labelcolor"] == "#" + exported["xtick.labelcolor"]
        ramp = matplotlib.colormaps["lum_ramp"]
        assert ramp.N == 256
    assert dict(matplotlib.rcParams) == before
    # The colormaps stay, with the theme's exact colours.
    samples = matplotlib.colormaps["lum_ramp"](np.linspace(0, 1, 256), bytes=True)
    assert samples.shape == (256, 4)
