"""Column functions: quantitative colour and size scales, extents, gathers by code."""

import pickle

import numpy as np
import pytest

import lumstylemodel as lsm

RNG = np.random.default_rng(20261213)


def values_with_gaps(count=5000, dtype=np.float64):
    values = RNG.normal(10.0, 4.0, count).astype(dtype)
    values[::97] = np.nan
    values[5] = np.inf
    values[6] = -np.inf
    return values


def test_finite_extent():
    values = values_with_gaps()
    finite = values[np.isfinite(values)]
    assert lsm.finite_extent(values) == (finite.min(), finite.max())
    assert lsm.finite_extent(values.astype(np.float32)) == (np.float32(finite.min()), np.float32(finite.max()))
    assert lsm.finite_extent([np.nan, np.inf]) is None
    assert lsm.finite_extent(np.array([], np.float32)) is None


@pytest.mark.parametrize("settings", [
    {},
    {"minimum": 0.0, "maximum": 30.0},
    {"center": 10.0},
    {"center": 12.0, "center_symmetric": False},
    {"steps": 5, "reversed": True},
    {"maximum": -100.0},                         # data wholly beyond a fixed bound
])
def test_quantitative_colours_equal_their_single_value_form(settings):
    palette = lsm.palette("orange_blue_diverging_10_0")
    values = values_with_gaps()
    scale = lsm.QuantitativeColorScale(values, **settings)
    colors = scale.apply(palette, values, missing="#11223344")
    positions = np.array([scale.position_of(v) for v in values])
    finite = ~np.isnan(positions)
    assert (colors[finite] == palette.at(positions[finite])).all()
    assert (colors[np.isnan(values)] == [0x11, 0x22, 0x33, 0x44]).all()
    # float32 values: the same colours as the same numbers in float64.
    narrow = values.astype(np.float32)
    assert (scale.apply(palette, narrow) == scale.apply(palette, narrow.astype(np.float64))).all()
    assert scale.is_diverging == ("center" in settings)


def test_colour_scale_domain_and_pickling():
    values = np.array([2.0, 4.0, 6.0])
    scale = lsm.QuantitativeColorScale(values)
    assert (scale.low, scale.high) == (2.0, 6.0)
    assert scale.position_of(4.0) == 0.5 and np.isnan(scale.position_of(np.nan))
    assert (lsm.QuantitativeColorScale(extent=(2.0, 6.0)).position_of(3.0)) == 0.25
    copy = pickle.loads(pickle.dumps(lsm.QuantitativeColorScale(values, center=3.0, steps=4)))
    palette = lsm.palette("blue_10_0")
    assert (copy.apply(palette, values) == lsm.QuantitativeColorScale(values, center=3.0, steps=4)
            .apply(palette, values)).all()


@pytest.mark.parametrize("settings, error, message", [
    ({"minimum": 5.0, "maximum": 1.0}, lsm.Error, ""),
    ({"minimum": float("nan")}, lsm.Error, ""),
    ({"center": float("inf")}, lsm.Error, ""),
    ({"steps": -1}, ValueError, "steps"),
    ({"extent": (0.0, 1.0), "values": [1.0]}, TypeError, "not both"),
])
def test_colour_scale_refuses_contradictions(settings, error, message):
    with pytest.raises(error, match=message):
        lsm.QuantitativeColorScale(**settings)


def test_quantitative_sizes():
    values = np.array([0.0, 5.0, 10.0, np.nan])
    scale = lsm.QuantitativeSizeScale(values, min_to_max_ratio=0.25)
    areas = scale.apply(values, missing=-1.0)
    assert areas.dtype == np.float32
    assert areas.tolist() == [0.25, 0.625, 1.0, -1.0]
    assert [scale.area_of(v) for v in values[:3]] == areas[:3].tolist()
    reversed_ = lsm.QuantitativeSizeScale(values, min_to_max_ratio=0.25, reversed=True)
    assert reversed_.apply(values[:3]).tolist() == [1.0, 0.625, 0.25]
    from_zero = lsm.QuantitativeSizeScale([5.0, 10.0], from_zero=True, min_to_max_ratio=0.0)
    assert from_zero.low == 0.0 and from_zero.area_of(5.0) == 0.5
    copy = pickle.loads(pickle.dumps(scale))
    assert (copy.apply(values) == scale.apply(values)).all()


def test_gather_by_code_tables():
    colors = lsm.palette("blue_10_0").colors(3)
    codes = np.array([[0, 2], [-1, 3]], dtype=np.int32)
    gathered = lsm.gather_by_code(colors, codes, fallback="#FF000080")
    assert gathered.shape == (2, 2, 4)
    assert (gathered[0, 0] == colors[0]).all() and (gathered[0, 1] == colors[2]).all()
    assert (gathered[1] == [255, 0, 0, 128]).all()
    for dtype, fallback in [(np.float32, -1.5), (np.uint32, 7), (np.int32, -7)]:
        table = np.array([10, 20, 30], dtype=dtype)
        result = lsm.gather_by_code(table, codes, fallback=fallback)
        assert result.dtype == dtype
        assert result.tolist() == [[10, 30], [fallback, fallback]]


@pytest.mark.parametrize("codes", [
    np.array([0, 1, -1, 2, 9], dtype=np.int8),
    np.array([0, 1, -1, 2, 9], dtype=np.int16),
    np.array([0, 1, -1, 2, 9], dtype=np.int64),
    np.array([0, 1, 2**40, 2, 9], dtype=np.int64),           # beyond int32: out of range
    np.array([0, 1, 2**63 + 5, 2, 9], dtype=np.uint64),
    np.array([0, 1, -1, 2, 9], dtype=">i4"),                 # other byte order
    np.array([0, 0, 1, 1, -1, -1, 2, 2, 9, 9], dtype=np.int32)[::2],   # strided view
])
def test_any_integer_codes(codes):
    table = np.array([10, 20, 30], dtype=np.uint32)
    expected = [10, 20, 99, 30, 99]
    assert lsm.gather_by_code(table, codes, fallback=99).tolist() == expected


def test_pandas_categoricals():
    pd = pytest.importorskip("pandas", reason="pandas is not installed (Debian python3-pandas)")
    regions = pd.Series(["East", "West", None, "Central", "East"], dtype="category")
    palette = lsm.palette(lsm.palettes("categorical")[0].id)
    colors = lsm.categorical_colors(regions, palette)
    codes = regions.cat.codes.to_numpy()
    assert (colors[codes >= 0] == palette.rgba[codes[codes >= 0]]).all()
    assert (colors[2] == 0).all()                       # missing: transparent black
    assert (lsm.categorical_colors(regions.array, palette) == colors).all()   # a Categorical
    values = pd.Series(np.linspace(0, 1, 5, dtype=np.float32))
    assert (lsm.palette("blue_10_0").at(values) == lsm.palette("blue_10_0").at(values.to_numpy())).all()


@pytest.mark.parametrize("table, codes, error, message", [
    (np.zeros((3, 3), np.uint8), [0], ValueError, r"shape \(k, 4\)"),
    (np.zeros(3, np.float64), [0], TypeError, "float32"),
    (np.zeros(3, np.uint32), [0.5], TypeError, "integer category codes"),
    (np.zeros(3, np.uint32), ["a"], TypeError, "integer category codes"),
    (np.zeros((3, 4), np.uint8), [True], TypeError, "not dtype bool"),
])
def test_gather_by_code_bad_input(table, codes, error, message):
    with pytest.raises(error, match=message):
        lsm.gather_by_code(table, codes)


def test_bad_colour_arguments():
    palette = lsm.palette("blue_10_0")
    scale = lsm.QuantitativeColorScale([0.0, 1.0])
    with pytest.raises(ValueError, match="missing: bad colour"):
        scale.apply(palette, [0.5], missing="blue")
    with pytest.raises(ValueError, match="channels must be 0 to 255"):
        lsm.categorical_colors([0], palette, fallback=(0, 0, 300))


def test_threads_colour_at_once():
    """The C++ runs without the GIL: threads colouring together agree with one call."""
    from concurrent.futures import ThreadPoolExecutor

    palette = lsm.palette("orange_blue_diverging_10_0")
    positions = RNG.random(1 << 18, dtype=np.float32)
    expected = palette.at(positions)
    parts = np.array_split(positions, 8)
    with ThreadPoolExecutor(4) as pool:
        results = list(pool.map(palette.at, parts))
    assert (np.concatenate(results) == expected).all()


def test_instruction_set_is_named():
    assert lsm.column_instruction_set() in {"AVX3", "AVX3_ZEN4", "AVX3_SPR", "AVX2", "SSE4", "SSSE3", "SCALAR",
                                            "EMU128", "SSE2"}
