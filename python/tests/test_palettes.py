"""Palettes: lookup, colours at NumPy positions, custom palettes, matplotlib."""

import json
import pickle

import numpy as np
import pytest

import lumstylemodel as lsm


def reference_colors(palette, positions):
    """Linear RGB interpolation between neighbouring colours, in float64."""
    rgb = palette.rgba[:, :3].astype(np.float64)
    t = np.clip(np.nan_to_num(np.asarray(positions, dtype=np.float64), nan=0.0), 0.0, 1.0)
    scaled = t * (len(rgb) - 1)
    low = np.minimum(np.floor(scaled).astype(int), len(rgb) - 2)
    fraction = (scaled - low)[:, None]
    return rgb[low] + (rgb[low + 1] - rgb[low]) * fraction


def test_lookup_lists_and_describes_palettes():
    everything = lsm.palettes()
    ids = [p.id for p in everything]
    assert len(ids) == len(set(ids)) > 100
    categorical = lsm.palettes("categorical")
    assert 0 < len(categorical) < len(everything)
    blue = lsm.palette("blue_10_0")
    assert (blue.id, blue.type, len(blue)) == ("blue_10_0", "ordered-sequential", len(blue.hex))
    assert blue == lsm.palette("blue_10_0")
    assert repr(blue).startswith("<Palette blue_10_0")


@pytest.mark.parametrize("call, error, message", [
    (lambda: lsm.palette("no-such-palette"), KeyError, "no palette 'no-such-palette'"),
    (lambda: lsm.palettes("pastel"), ValueError, "unknown palette kind 'pastel'"),
    (lambda: lsm.palette("blue_10_0").colors(0), ValueError, "n >= 1"),
    (lambda: lsm.Palette("x", ["#12345"]), ValueError, "bad colour '#12345'"),
    (lambda: lsm.Palette("x", ["#123456"], type="wavy"), ValueError, "unknown palette type 'wavy'"),
    (lambda: lsm.Palette("", ["#123456"]), ValueError, "non-empty id"),
])
def test_palette_errors(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_colors_at_positions_follow_the_ramp():
    palette = lsm.palette("orange_blue_diverging_10_0")
    positions = np.linspace(-0.25, 1.25, 1001)
    colors = palette.at(positions)
    assert colors.dtype == np.uint8 and colors.shape == (1001, 4)
    assert (colors[:, 3] == 255).all()
    assert np.abs(colors[:, :3] - reference_colors(palette, positions)).max() <= 0.5 + 1e-9
    # Ends are clamped, NaN reads as 0.
    assert (palette.at([np.nan, -3.0])[:, :3] == palette.rgba[0, :3]).all()
    assert (palette.at([7.0])[0] == palette.rgba[-1]).all()
    assert (palette.colors(len(palette)) == palette.rgba).all()


@pytest.mark.parametrize("make", [
    lambda p: p.astype(np.float32),
    lambda p: p.astype(np.float64),
    lambda p: p.astype(">f8"),                              # other byte order: converted
    lambda p: np.repeat(p.astype(np.float32), 3)[::3],      # strided view: copied
    lambda p: p.astype(np.float32).reshape(2, -1),          # any shape
    lambda p: list(p.astype(np.float32)),                   # a plain sequence
    lambda p: __import__("pandas").Series(p.astype(np.float32)) if _has_pandas() else p.astype(np.float32),
])
def test_any_layout_gives_the_same_colours(make):
    palette = lsm.palette("blue_10_0")
    # Exact in float32, so every form holds the same numbers.
    positions = (np.arange(64, dtype=np.float32) / 63).astype(np.float32).astype(np.float64)
    expected = palette.at(positions)
    given = make(positions)
    colors = palette.at(given)
    assert colors.shape == np.shape(given) + (4,)
    assert (colors.reshape(-1, 4) == expected).all()


def _has_pandas():
    try:
        import pandas  # noqa: F401
    except ImportError:
        return False
    return True


def test_integer_positions_are_the_ends():
    palette = lsm.palette("blue_10_0")
    assert (palette.at(np.array([0, 1, 5], dtype=np.int64)) == palette.at([0.0, 1.0, 1.0])).all()


def test_packed_colours_are_the_rgba_bytes():
    palette = lsm.palette("blue_10_0")
    positions = np.linspace(0, 1, 17)
    packed = palette.packed_at(positions)
    assert packed.dtype == np.uint32
    assert (packed == palette.at(positions).view(">u4").reshape(-1)).all()


@pytest.mark.parametrize("positions, error, message", [
    (np.array(["a", "b"]), TypeError, "positions must hold numbers"),
    (np.array([True, False]), TypeError, "not dtype bool"),
    (np.array([1 + 2j]), TypeError, "not dtype complex128"),
    (np.array([0.5, None], dtype=object), TypeError, "not dtype object"),
    (None, TypeError, "not None"),
])
def test_bad_positions(positions, error, message):
    with pytest.raises(error, match=message):
        lsm.palette("blue_10_0").at(positions)


@pytest.mark.parametrize("out, error, message", [
    (np.zeros((4, 4), np.uint8), ValueError, r"shape \(5, 4\)"),
    (np.zeros((5, 4), np.int32), TypeError, "dtype uint8"),
    (np.zeros((5, 8), np.uint8)[:, ::2], ValueError, "C-contiguous"),
    (np.zeros((5, 4), np.uint8).copy().view(np.uint8), None, None),
    ([[0] * 4] * 5, TypeError, "NumPy array"),
])
def test_out_is_checked(out, error, message):
    palette = lsm.palette("blue_10_0")
    if error is None:
        assert palette.at(np.linspace(0, 1, 5), out=out) is out
        assert (out == palette.colors(5)).all()
        return
    with pytest.raises(error, match=message):
        palette.at(np.linspace(0, 1, 5), out=out)


def test_read_only_out_is_refused():
    out = np.zeros((3, 4), np.uint8)
    out.flags.writeable = False
    with pytest.raises(ValueError, match="read-only"):
        lsm.palette("blue_10_0").at([0.0, 0.5, 1.0], out=out)


def test_out_overlapping_the_input():
    palette = lsm.palette("blue_10_0")
    buffer = np.linspace(0, 1, 8, dtype=np.float32)
    expected = palette.at(buffer.copy())
    # The positions' own bytes as the output: read before they are overwritten.
    out = buffer.view(np.uint8).reshape(8, 4)
    palette.at(buffer, out=out)
    assert (out == expected).all()


def test_contiguous_input_is_not_copied():
    import tracemalloc

    palette = lsm.palette("blue_10_0")
    positions = np.linspace(0, 1, 1_000_000, dtype=np.float32)
    out = np.empty((positions.size, 4), np.uint8)
    tracemalloc.start()
    palette.at(positions, out=out)
    _, in_place_peak = tracemalloc.get_traced_memory()
    tracemalloc.reset_peak()
    palette.at(positions[::-1], out=out)       # a view with a negative stride: copied once
    _, copied_peak = tracemalloc.get_traced_memory()
    tracemalloc.stop()
    assert in_place_peak < 64 * 1024
    assert copied_peak >= positions.nbytes


def test_custom_palettes(brand_palettes_path):
    ids = lsm.load_palettes(brand_palettes_path)
    try:
        assert ids == ["brand-categorical", "brand-sequential", "brand-diverging", "brand-highlight"]
        assert [p.id for p in lsm.palettes("custom")] == ids
        highlight = lsm.palette("brand-highlight")
        assert highlight.hex == ["#FFD54F", "#FFD54F80"]
        # All or none: loading again names the duplicate and adds nothing.
        with pytest.raises(lsm.StyleDocumentError) as raised:
            lsm.load_palettes(brand_palettes_path)
        error = raised.value
        assert (error.kind, error.document, error.pointer) == ("duplicate", str(brand_palettes_path), "/palettes/0")
        assert (error.line, error.column) == (5, 5)
        saved = json.loads(lsm.save_custom_palettes())["palettes"]
        written = json.loads(brand_palettes_path.read_text())["palettes"]
        assert [(p["id"], p["colors"]) for p in saved] == [(p["id"], p["colors"]) for p in written]
    finally:
        for palette_id in ids:
            lsm.remove_custom_palette(palette_id)
    assert lsm.palettes("custom") == []
    # A copy taken before the removal is still whole.
    assert highlight.hex == ["#FFD54F", "#FFD54F80"]


def test_palette_made_in_python_pickles_and_registers():
    mine = lsm.Palette("python-test-ramp", ["#000000", "#FF000080", "#FFFFFF"], type="ordered-sequential")
    assert mine.rgba.tolist() == [[0, 0, 0, 255], [255, 0, 0, 128], [255, 255, 255, 255]]
    assert pickle.loads(pickle.dumps(mine)) == mine
    from_array = lsm.Palette("python-test-ramp", mine.rgba, type="ordered-sequential")
    assert from_array == mine
    lsm.add_custom_palette(mine)
    try:
        with pytest.raises(ValueError, match="exists already"):
            lsm.add_custom_palette(mine)
        assert lsm.palette("python-test-ramp").flags & 1  # marked custom
    finally:
        lsm.remove_custom_palette("python-test-ramp")


def test_matplotlib_colormaps():
    matplotlib = pytest.importorskip("matplotlib", reason="matplotlib is not installed (Debian python3-matplotlib)")
    from matplotlib.colors import LinearSegmentedColormap, ListedColormap

    ramp = lsm.palette("blue_10_0")
    colormap = ramp.to_matplotlib()
    assert isinstance(colormap, LinearSegmentedColormap) and colormap.N == lsm.MATPLOTLIB_RAMP_SIZE
    positions = np.linspace(0, 1, 11)
    ours = ramp.at(positions).astype(int)
    theirs = colormap(positions, bytes=True).astype(int)
    assert np.abs(ours - theirs).max() <= 2     # matplotlib samples its ramp at 256 points

    categorical = lsm.palettes("categorical")[0]
    listed = categorical.to_matplotlib()
    assert isinstance(listed, ListedColormap)
    assert (listed(np.arange(len(categorical)), bytes=True) == categorical.rgba).all()

    names = lsm.register_matplotlib_palettes()
    assert names[0].startswith(lsm.MATPLOTLIB_PREFIX) and len(names) == len(lsm.palettes())
    assert lsm.register_matplotlib_palettes() == names       # again: nothing new, no error
    assert matplotlib.colormaps[lsm.MATPLOTLIB_PREFIX + "blue_10_0"].N == lsm.MATPLOTLIB_RAMP_SIZE
