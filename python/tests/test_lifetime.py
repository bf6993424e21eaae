"""The C++ objects behind Python objects live exactly as long as Python holds them."""

import gc
import weakref

import numpy as np

import lumstylemodel as lsm
from lumstylemodel import _core


def live_blocks_after(work):
    """The C++ library's live allocations after running work() and collecting."""
    work()
    gc.collect()
    return _core._live_allocation_count()


def test_sheets_free_everything_they_allocated(chart_sheet_path):
    def use_sheets():
        for _ in range(5):
            sheet = lsm.StyleSheet.load(chart_sheet_path)
            sheet.explain("mark", "color", field="[Region]", field_type=1)
            sheet.resolve("pane", "border")
            copy = sheet.copy()
            copy.add_rule(0, {"element": "pane", "property": "color", "color": "#123456"})
            released = sheet.copy()
            released.release()
            # A cycle through Python objects: only the collector frees it.
            holder = {"sheet": copy}
            holder["self"] = holder

    baseline = live_blocks_after(use_sheets)     # first use builds the library's lasting tables
    assert live_blocks_after(use_sheets) == baseline


def test_copies_share_rules_and_outlive_the_original(chart_sheet_path):
    sheet = lsm.StyleSheet.load(chart_sheet_path)
    assert sheet._reference_count == 1
    sheet.resolve("pane", "border")                  # its resolver holds the C++ sheet too
    assert sheet._reference_count == 2
    copy = sheet.copy()
    expected = sheet.explain("pane", "border")
    watcher = weakref.ref(sheet)
    del sheet
    gc.collect()
    assert watcher() is None
    assert copy.explain("pane", "border") == expected
    assert copy._reference_count == 2


def test_palettes_and_arrays_outlive_their_sources():
    palette = lsm.palette("blue_10_0")
    rgba = palette.rgba
    colors = palette.at(np.linspace(0, 1, 4))
    del palette
    gc.collect()
    assert rgba.shape == (11, 4) and colors.shape == (4, 4)
    assert (colors[0] == rgba[0]).all()
    scale = lsm.QuantitativeColorScale([0.0, 1.0])
    ramp = lsm.palette("blue_10_0")
    result = scale.apply(ramp, np.array([0.0, 1.0]))
    del scale, ramp
    gc.collect()
    assert result.tolist()[0] == rgba[0].tolist()
