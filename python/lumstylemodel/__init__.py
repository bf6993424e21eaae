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


def _write_text(path, text):
    """Writes beside the target, then renames: a failure leaves no partial file."""
    path = os.fspath(path)
    directory = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(dir=directory, prefix=".lumstyle-", suffix=".tmp")
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as out:
            out.write(text)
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
    _write_text(path, self.to_json())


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
