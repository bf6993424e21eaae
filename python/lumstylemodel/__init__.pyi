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

MATPLOTLIB_PREFIX: str
MATPLOTLIB_RAMP_SIZE: int

def load_palettes(source: Source) -> list[str]: ...
def register_matplotlib_palettes(prefix: str = ..., kind: PaletteKind = "all") -> list[str]: ...
