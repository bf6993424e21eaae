from __future__ import annotations

from ._core import (
    Error as Error,
    Palette as Palette,
    QuantitativeColorScale as QuantitativeColorScale,
    QuantitativeSizeScale as QuantitativeSizeScale,
    Source as Source,
    StyleDocumentError as StyleDocumentError,
    StyleSheet as StyleSheet,
    add_custom_palette as add_custom_palette,
    categorical_colors as categorical_colors,
    column_instruction_set as column_instruction_set,
    finite_extent as finite_extent,
    gather_by_code as gather_by_code,
    palette as palette,
    palettes as palettes,
    remove_custom_palette as remove_custom_palette,
    save_custom_palettes as save_custom_palettes,
)
from ._core import PaletteKind

import os
from typing import Any, Literal, Mapping, Sequence

MATPLOTLIB_PREFIX: str
MATPLOTLIB_RAMP_SIZE: int

def load_palettes(source: Source) -> list[str]: ...
def register_matplotlib_palettes(prefix: str = ..., kind: PaletteKind = "all") -> list[str]: ...

CHART_WIDTH: int
CHART_HEIGHT: int
DEFAULT_THEME: int

ChartData = Any  # a pandas DataFrame (or anything with to_csv), a dict of columns, or a CSV path

class Chart:
    svg: str
    notes: list[str]
    def _repr_svg_(self) -> str: ...
    def png(self, scale: float = 1.0) -> bytes: ...
    def save(self, path: str | os.PathLike[str], scale: float = 1.0) -> None: ...

def chart(
    data: ChartData, x: str, y: str, color: str | None = None, size: str | None = None, *,
    sheet: StyleSheet | None = None, mark: Literal["bar", "line", "point"] = "point", title: str | None = None,
    width: float = ..., height: float = ..., theme: int = ...,
) -> Chart: ...
def to_vega_lite_config(sheet: StyleSheet, theme: int = ...) -> dict[str, Any]: ...
def register_altair_theme(sheet: StyleSheet, name: str = "lumstylemodel", theme: int = ..., enable: bool = True) -> str: ...

class use_matplotlib_style:
    def __init__(self, sheet: StyleSheet, theme: int = ...) -> None: ...
    def __enter__(self) -> use_matplotlib_style: ...
    def __exit__(self, *exc: object) -> bool: ...
