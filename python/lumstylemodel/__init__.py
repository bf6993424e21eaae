"""lumstylemodel: the style model of a data-visualization application, from Python.

Palettes and their colours at NumPy positions, quantitative colour and size
scales and categorical colours over whole columns (NumPy arrays, pandas
Series and Categoricals), and style sheets: load, edit, save, and ask the
cascade which rule styles what, and why.

    import lumstylemodel as lsm
    blues = lsm.palette("blue_10_0")
    rgba = blues.at(np.linspace(0, 1, 5))            # uint8, shape (5, 4)
    sheet = lsm.StyleSheet.load("chart.styles.json")
    sheet.explain("mark", "color", field="[Region]", field_type=1)
"""

from __future__ import annotations

import os
import tempfile

from ._core import (
    Error,
    Palette,
    QuantitativeColorScale,
    QuantitativeSizeScale,
    StyleDocumentError,
    StyleSheet,
    add_custom_palette,
    categorical_colors,
    column_instruction_set,
    finite_extent,
    gather_by_code,
    palette,
    palettes,
    remove_custom_palette,
    save_custom_palettes,
)
from . import _core

__all__ = [
    "Error",
    "Palette",
    "QuantitativeColorScale",
    "QuantitativeSizeScale",
    "StyleDocumentError",
    "StyleSheet",
    "add_custom_palette",
    "categorical_colors",
    "column_instruction_set",
    "finite_extent",
    "gather_by_code",
    "load_palettes",
    "palette",
    "palettes",
    "register_matplotlib_palettes",
    "remove_custom_palette",
    "save_custom_palettes",
]

# The prefix of the names register_matplotlib_palettes gives.
MATPLOTLIB_PREFIX = "lumstyle."
# Colours of the matplotlib colormap of an ordered (interpolated) palette.
MATPLOTLIB_RAMP_SIZE = 256


def _read_source(source):
    """The text of a document and its name: a path (str or os.PathLike) or an open file."""
    if isinstance(source, (str, os.PathLike)):
        path = os.fspath(source)
        return _core._read_document_file(path), path
    read = getattr(source, "read", None)
    if read is None:
        raise TypeError(f"expected a path or an open file, not {type(source).__name__}")
    # A closed file raises ValueError here, as Python's own readers do.
    text = read()
    return text, str(getattr(source, "name", "<stream>"))


def _write_atomically(path, data):
    """Writes beside the target, then renames: a failure leaves no partial file.
    The file gets the permissions a new file gets (0666 less the umask), not
    the private ones of a temporary file."""
    path = os.fspath(path)
    directory = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(dir=directory, prefix=".lumstyle-", suffix=".tmp")
    try:
        with os.fdopen(handle, "wb") as out:
            out.write(data.encode("utf-8") if isinstance(data, str) else data)
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(temporary, 0o666 & ~umask)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def load_palettes(source):
    """Adds every palette of a palettes document (a path or an open file) to the
    lookup as custom palettes, all or none; returns their ids."""
    text, name = _read_source(source)
    return _core._load_palettes(text, name)


# ---- StyleSheet: files, context manager, pickling ----

def _load(cls, source):
    """Reads a style sheet document from a path or an open file."""
    text, name = _read_source(source)
    return cls._from_json(text, name)


def _from_json(cls, text, document_name="<string>"):
    """Reads a style sheet document from its JSON text; errors name document_name."""
    return cls._from_json(text, document_name)


def _save(self, path):
    """Writes the sheet as a style sheet document (canonical JSON)."""
    _write_atomically(path, self.to_json())


def _exit(self, *exc):
    self.release()
    return False


def _reduce(self):
    return (StyleSheet.from_json, (self.to_json(), "<pickled style sheet>"))


StyleSheet.load = classmethod(_load)
StyleSheet.from_json = classmethod(_from_json)
StyleSheet.save = _save
StyleSheet.__enter__ = lambda self: self
StyleSheet.__exit__ = _exit
StyleSheet.__reduce__ = _reduce


# ---- matplotlib ----

def _to_matplotlib(self, name=None):
    """This palette as a matplotlib Colormap: a ListedColormap of its colours for a
    regular (categorical) palette, else a LinearSegmentedColormap through its
    colours (MATPLOTLIB_RAMP_SIZE entries)."""
    from matplotlib.colors import LinearSegmentedColormap, ListedColormap

    colors = self.rgba / 255.0
    name = name or self.id
    if self.type == "regular":
        return ListedColormap(colors, name=name)
    return LinearSegmentedColormap.from_list(name, colors, N=MATPLOTLIB_RAMP_SIZE)


Palette.to_matplotlib = _to_matplotlib


def register_matplotlib_palettes(prefix=MATPLOTLIB_PREFIX, kind="all"):
    """Registers every palette (of the kind, as palettes() takes it) with matplotlib
    as "<prefix><id>"; returns the names. Names registered before are kept."""
    import matplotlib

    names = []
    for entry in palettes(kind):
        name = prefix + entry.id
        if name not in matplotlib.colormaps:
            matplotlib.colormaps.register(entry.to_matplotlib(name), name=name)
        names.append(name)
    return names


# ---- Charts ----

CHART_WIDTH = 640
CHART_HEIGHT = 400
DEFAULT_THEME = 4


def _csv_of(data):
    """CSV text and a name for data: a pandas DataFrame (or anything with
    to_csv), a dict of columns, or a path to a CSV file."""
    if isinstance(data, (str, os.PathLike)):
        path = os.fspath(data)
        with open(path, "rb") as file:
            return file.read(), path
    if isinstance(data, dict):
        import pandas as pd

        data = pd.DataFrame(data)
    to_csv = getattr(data, "to_csv", None)
    if to_csv is None:
        raise TypeError(f"expected a DataFrame, a dict of columns or a CSV path, not {type(data).__name__}")
    # Floats as the shortest text that reads back to the same number.
    return to_csv(index=False), "<DataFrame>"


class Chart:
    """A chart drawn through the style model: every colour, stroke, font and
    size is the answer of a cascade query to the sheet (with the chart's
    default sheet underneath). Shown inline in Jupyter as SVG."""

    def __init__(self, arguments, sheet):
        self._arguments = arguments
        # The chart keeps its sheet alive for png(); the C++ sheet is read at each drawing.
        self._sheet = sheet
        self.svg, self.notes = _core._chart(**arguments, sheet=sheet, png_scale=None)

    def _repr_svg_(self):
        return self.svg

    def png(self, scale=1.0):
        """The same chart as PNG bytes, `scale` device pixels per chart pixel."""
        png, _ = _core._chart(**self._arguments, sheet=self._sheet, png_scale=float(scale))
        return png

    def save(self, path, scale=1.0):
        """Writes the chart as SVG, or as PNG when the path ends in .png."""
        if os.fspath(path).lower().endswith(".png"):
            _write_atomically(path, self.png(scale))
        else:
            _write_atomically(path, self.svg)

    def __repr__(self):
        a = self._arguments
        return f"<Chart {a['mark']} {a['y']} by {a['x']}{' coloured by ' + a['color'] if a['color'] else ''}>"


def chart(data, x, y, color=None, size=None, *, sheet=None, mark="point", title=None, width=CHART_WIDTH,
          height=CHART_HEIGHT, theme=DEFAULT_THEME):
    """Draws data (a DataFrame, a dict of columns or a CSV path) as a bar, line or
    point chart styled by `sheet` (a StyleSheet; None: the chart's default sheet),
    as `lumstyle chart` does. x and y name fields; color and size optionally name
    the fields the marks' colour and size encode. Returns a Chart (.svg, .png(),
    .save(path)), shown inline in Jupyter."""
    csv, name = _csv_of(data)
    arguments = {"csv": csv, "data_name": name, "x": x, "y": y, "color": color or "", "size": size or "",
                 "title": title, "mark": mark, "width": float(width), "height": float(height), "theme": theme}
    return Chart(arguments, sheet)


# ---- Themes for Vega-Lite (Altair) and matplotlib ----

def to_vega_lite_config(sheet, theme=DEFAULT_THEME):
    """The sheet's look as a Vega-Lite config: {"config": {...}}, as `lumstyle
    export --to vega-lite` writes it. What Vega-Lite cannot say is reported
    with a warning, never dropped in silence."""
    import json

    text, _, not_exported, notes = _core._export_theme(sheet, "vega-lite", theme)
    _warn_not_exported(not_exported, notes, "Vega-Lite")
    return json.loads(text)


def register_altair_theme(sheet, name="lumstylemodel", theme=DEFAULT_THEME, enable=True):
    """Registers the sheet's Vega-Lite config as an Altair theme (and enables it)."""
    import altair as alt

    config = to_vega_lite_config(sheet, theme)
    alt.themes.register(name, lambda: config)
    if enable:
        alt.themes.enable(name)
    return name


def _warn_not_exported(not_exported, notes, target):
    import warnings

    for note in notes:
        warnings.warn(note, stacklevel=3)
    if not_exported:
        lines = "; ".join(f"{what}: {reason}" for what, reason in not_exported)
        warnings.warn(f"not exported to {target}: {lines}", stacklevel=3)


class use_matplotlib_style:
    """A context manager that draws with the sheet's look in matplotlib: the
    exported style (`lumstyle export --to matplotlib`) applied for the block,
    and the theme's palettes registered as the colormaps lum_category,
    lum_ordinal, lum_heatmap, lum_ramp and lum_diverging. Settings return to
    what they were afterwards; the colormaps stay registered.

        with lsm.use_matplotlib_style(sheet):
            plt.plot(...)
    """

    def __init__(self, sheet, theme=DEFAULT_THEME):
        self._style, self._colormaps, not_exported, notes = _core._export_theme(sheet, "matplotlib", theme)
        _warn_not_exported(not_exported, notes, "matplotlib")
        self._context = None

    def __enter__(self):
        import matplotlib

        self._context = matplotlib.rc_context()
        self._context.__enter__()
        try:
            # The theme's own code registers its colormaps, exactly as exported.
            exec(compile(self._colormaps, "<lumstylemodel colormaps>", "exec"), {})
            matplotlib.rcParams.update(_style_parameters(self._style))
        except BaseException:
            self._context.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self._context.__exit__(*exc)
        return False


def _style_parameters(text):
    """The rc parameters of a matplotlib style sheet's text, read by matplotlib."""
    import matplotlib

    handle, path = tempfile.mkstemp(suffix=".mplstyle", prefix="lumstyle-")
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as out:
            out.write(text)
        return matplotlib.rc_params_from_file(path, use_default_template=False)
    finally:
        os.unlink(path)


__all__ += ["Chart", "chart", "register_altair_theme", "to_vega_lite_config", "use_matplotlib_style"]
