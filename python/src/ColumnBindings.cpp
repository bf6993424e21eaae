// Column functions: quantitative colour and size scales, domains, and
// categorical gathers by code. Each call checks its arrays once, then makes
// one call into lumstylemodel::scales with the GIL released.
#include "python/src/Arrays.h"

#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/InterpolatedColorEncodings.h>
#include <lumstylemodel/Scales.h>
#include <lumstylemodel/SizeEncodings.h>
#include <lumstylemodel/StyleContext.h>

#include <pybind11/stl.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace lumstylemodel::python {

namespace {

using scales::Extent;

// The scales are built from encodings, which belong to a selector and a
// property; a column has neither. Any mark property but the line size reads
// the same (only size encodings look at it, for their default ratio).
constexpr StyleElement s_columnElement = StyleElementMark;
constexpr StyleAttribute s_columnProperty = StyleAttribute(0);

// None, "#RRGGBB[AA]" or (r, g, b[, a]) with channels 0..255.
ColorObject ReadColor(py::handle color, char const *what) {
    // None gives the default colour, the same value the parser returns for "#00000000", so leaving
    // the argument out and passing transparent black agree.
    if (color.is_none())
        return ColorObject();
    if (py::isinstance<py::str>(color)) {
        std::string const text = color.cast<std::string>();
        ColorObject const parsed = ColorObjectParser::Parse(TString::FromUtf8(text));
        // The parser reports bad text only by returning the default colour, which is also the
        // parse of "#00000000"; that one text passes, and any other text that parses to the
        // default raises.
        if (parsed == ColorObject() && text != "#00000000")
            throw py::value_error(std::string(what) + ": bad colour '" + text + "'; expected #RRGGBB or #RRGGBBAA");
        return parsed;
    }
    // Anything that is not a str must cast to a list of ints; a non-sequence raises pybind11's
    // cast error before the count and range checks below.
    auto const channels = py::cast<std::vector<int>>(color);
    if (channels.size() != 3 && channels.size() != 4)
        throw py::value_error(std::string(what) + " must have 3 or 4 channels");
    // Each channel is checked before FromRGBA so every value fits a byte; (0, 300, 0) raises here.
    for (int const channel : channels) {
        if (channel < 0 || channel > 255)
            throw py::value_error(std::string(what) + ": channels must be 0 to 255");
    }
    // Three channels mean opaque: (255, 0, 0) becomes FromRGBA(255, 0, 0, 255).
    return ColorObject::FromRGBA(channels[0], channels[1], channels[2], channels.size() == 4 ? channels[3] : 255);
}

// An unset optional becomes a default DataValue and a set one a real value, so each SetFixed call
// below receives one or the other.
DataValue Bound(std::optional<double> value) {
    return value ? DataValue::MakeReal(*value) : DataValue();
}

// Resolves the domain once. An explicit extent pair is used as given, a values column is scanned
// for its finite extent, and neither gives a default Extent{}. Giving both raises TypeError.
Extent ExtentOf(py::handle values, std::optional<std::pair<double, double>> const &extent) {
    if (extent && !values.is_none())
        throw py::type_error("give values or extent, not both");
    if (extent)
        return Extent{extent->first, extent->second};
    if (values.is_none())
        return Extent{};
    // Reading and checking the array needs the GIL; only the scan runs with it released, and only
    // for columns of 4096 values or more.
    NumberColumn const column = ReadNumbers(values, "values");
    ReleasedGil const unlocked(column.size());
    return column.floats.empty() ? scales::FiniteExtent(column.doubles) : scales::FiniteExtent(column.floats);
}

std::optional<std::pair<double, double>> ExtentTuple(Extent const &extent) {
    if (extent.IsEmpty())
        return std::nullopt;
    return std::pair{extent.min, extent.max};
}

// A quantitative colour scale with the settings it was made from, so that it
// pickles.
struct ColorScale {
    // The constructor arguments as given, kept so the pickle state can rebuild the same encoding.
    struct Settings {
        std::optional<double> minimum, maximum, center;
        bool centerSymmetric = true;
        bool reversed = false;
        int steps = 0;
    };
    Settings settings;
    // The data extent fixed at construction; it is pickled with the settings, so an unpickled
    // scale has the same domain without the data.
    Extent extent;
    scales::QuantitativeColorScale scale;

    // Builds a fresh encoding for the column element and property, applies every setting to it,
    // then makes the scale from that encoding and the extent. Both construction and unpickling go
    // through here.
    static scales::QuantitativeColorScale Make(Settings const &settings, Extent const &extent) {
        auto const encoding = MakeRefCnt<InterpolatedColorEncoding>(StyleContext(s_columnElement), s_columnProperty);
        encoding->SetFixedMin(Bound(settings.minimum));
        encoding->SetFixedMax(Bound(settings.maximum));
        encoding->SetFixedCenter(Bound(settings.center));
        encoding->SetCenterSymmetric(settings.centerSymmetric);
        encoding->SetReversed(settings.reversed);
        // The Python constructor rejects negative steps; 0 means continuous.
        encoding->SetNumSteps(settings.steps);
        return scales::QuantitativeColorScale(*encoding, extent);
    }
    // Make is fed the parameters, not the members, so the result does not depend on member
    // initialisation order.
    ColorScale(Settings s, Extent e) : settings(s), extent(e), scale(Make(s, e)) {}
};

// The size counterpart of ColorScale: settings and extent are kept for pickling, and the scale is
// built from a fresh QuantitativeSizeEncoding.
struct SizeScale {
    struct Settings {
        std::optional<double> minimum, maximum, minToMaxRatio;
        std::optional<bool> fromZero;
        bool reversed = false;
    };
    Settings settings;
    Extent extent;
    scales::QuantitativeSizeScale scale;

    static scales::QuantitativeSizeScale Make(Settings const &settings, Extent const &extent) {
        auto const encoding = MakeRefCnt<QuantitativeSizeEncoding>(StyleContext(s_columnElement), s_columnProperty);
        encoding->SetFixedMin(Bound(settings.minimum));
        encoding->SetFixedMax(Bound(settings.maximum));
        // The ratio and from_zero are set only when given; otherwise the encoding keeps the values
        // it was constructed with.
        if (settings.minToMaxRatio)
            encoding->SetMinToMaxRatio(*settings.minToMaxRatio);
        if (settings.fromZero)
            encoding->SetFromZero(*settings.fromZero);
        encoding->SetReversed(settings.reversed);
        return scales::QuantitativeSizeScale(*encoding, extent);
    }
    SizeScale(Settings s, Extent e) : settings(s), extent(e), scale(Make(s, e)) {}
};

// Order matters. Python-side reads and the output check come first, then Unalias (it needs the
// output), and only then is the GIL released for the colouring. Values of shape (3,) give colours
// of shape (3, 4).
py::array_t<std::uint8_t> ApplyColors(ColorScale const &self, LumoraColorPalette const &palette, py::handle valuesObject,
                                      py::object const &out, py::handle missingObject) {
    ColorObject const missing = ReadColor(missingObject, "missing");
    NumberColumn values = ReadNumbers(valuesObject, "values");
    py::array_t<std::uint8_t> colors = ColorOutput(values.shape, out);
    // When out is a view of the input, writing colours would overwrite values not yet read, so the
    // column then reads from a private copy.
    Unalias(values, colors);
    std::span<ColorObject> const target = ColorSpan(colors);
    // Released after the last Python call here; the guard takes the GIL back when the scope ends,
    // before colors is returned.
    ReleasedGil const unlocked(values.size());
    if (!values.floats.empty())
        self.scale.Apply(palette, values.floats, target, missing);
    else
        self.scale.Apply(palette, values.doubles, target, missing);
    return colors;
}

// Mirrors ApplyColors, but the output is float32 of exactly values.shape, with no trailing channel
// axis, and missing is the area that NaN values get.
py::array_t<float> ApplySizes(SizeScale const &self, py::handle valuesObject, py::object const &out, float missing) {
    NumberColumn values = ReadNumbers(valuesObject, "values");
    py::array_t<float> areas = MakeOutput<float>(values.shape, std::nullopt, out);
    Unalias(values, areas);
    std::span<float> const target(areas.mutable_data(), static_cast<std::size_t>(areas.size()));
    ReleasedGil const unlocked(values.size());
    if (!values.floats.empty())
        self.scale.Apply(values.floats, target, missing);
    else
        self.scale.Apply(values.doubles, target, missing);
    return areas;
}

// table[codes] for a table of colours (uint8, shape (k, 4)) or of four-byte
// values (uint32, int32 or float32, shape (k,)).
py::array GatherByCode(py::handle tableObject, py::handle codesObject, py::handle fallback, py::object const &out) {
    // ensure converts anything NumPy accepts and gives a null array when conversion fails, which
    // becomes TypeError here.
    py::array const table = py::array::ensure(tableObject);
    if (!table)
        throw py::type_error("table must be an array");
    CodeColumn codes = ReadCodes(codesObject, "codes");
    char const kind = table.dtype().kind();
    // A one-byte unsigned table is read as colours; every other dtype takes the four-byte value
    // path and is checked two tests below. A uint8 (5, 4) table is 5 colours; an int16 (5,) table
    // passes the shape test and fails the dtype test.
    bool const colors = kind == 'u' && table.itemsize() == 1;
    // The shape is tested before the dtype, so a wrongly shaped table reports its shape even when
    // its dtype is also wrong.
    if (colors ? (table.ndim() != 2 || table.shape(1) != 4) : table.ndim() != 1)
        throw py::value_error("table must be colours of shape (k, 4) (uint8) or values of shape (k,), not shape " +
                              Text(table.attr("shape")));
    if (!colors && (table.itemsize() != 4 || (kind != 'u' && kind != 'i' && kind != 'f')))
        throw py::type_error("table must have dtype uint8 (colours), uint32, int32 or float32, not " +
                             Text(table.dtype()));
    // A contiguous native copy only when the table is not one already (it is small).
    py::array const words = py::array::ensure(table, py::array::c_style);
    // Each colour row (four uint8) or each four-byte value is read as one uint32 word, so one
    // gather routine serves both kinds. The count is rows for colours and elements for values,
    // e.g. 5 for a (5, 4) uint8 table.
    std::span<std::uint32_t const> const entries(static_cast<std::uint32_t const *>(words.data()),
                                                 static_cast<std::size_t>(colors ? table.shape(0) : table.size()));
    // Stays all-zero bits when a value table gets no fallback.
    std::uint32_t fallbackWord = 0;
    py::array result;
    if (colors) {
        ColorObject const color = ReadColor(fallback, "fallback");
        // bit_cast compiles only when ColorObject is exactly four bytes, the same size the uint32
        // view of colour rows and outputs relies on.
        fallbackWord = std::bit_cast<std::uint32_t>(color);
        result = ColorOutput(codes.shape, out);
    } else {
        if (!fallback.is_none()) {
            // A one-element array of the table's dtype converts the Python fallback by NumPy's
            // rules (1.5 into float32, -1 into int32), and its four bytes become the fallback
            // word.
            py::array const value = py::array(table.dtype(), std::vector<py::ssize_t>{1});
            value.attr("__setitem__")(0, fallback);
            std::memcpy(&fallbackWord, value.data(), sizeof fallbackWord);
        }
        // The result has the table's dtype and the codes' shape: a (k,) float32 table with codes
        // of shape (2, 3) gives a (2, 3) float32 array.
        result = MakeOutputArray(table.dtype(), codes.shape, out);
    }
    Unalias(codes, result);
    // One word per code. For colours, the (..., 4) uint8 output has four bytes per code; for
    // values, the four-byte output has one element per code.
    std::span<std::uint32_t> const target(static_cast<std::uint32_t *>(result.mutable_data()), codes.codes.size());
    ReleasedGil const unlocked(codes.codes.size());
    scales::GatherWordsByCode(entries, codes.codes, target, fallbackWord);
    return result;
}

// The palette's own colour list is the table, so code k gets the palette's colour k with no ramp
// position involved. Out-of-range codes get the fallback colour, which is the default colour for
// None.
py::array_t<std::uint8_t> CategoricalColors(py::handle codesObject, LumoraColorPalette const &palette,
                                            py::handle fallback, py::object const &out) {
    ColorObject const missing = ReadColor(fallback, "fallback");
    CodeColumn codes = ReadCodes(codesObject, "codes");
    py::array_t<std::uint8_t> colors = ColorOutput(codes.shape, out);
    Unalias(codes, colors);
    std::span<ColorObject const> const table(palette.GetColors());
    std::span<ColorObject> const target = ColorSpan(colors);
    ReleasedGil const unlocked(codes.codes.size());
    scales::GatherByCode<ColorObject>(table, codes.codes, target, missing);
    return colors;
}

} // namespace

void BindColumns(py::module_ &module) {
    module.def(
        "finite_extent",
        [](py::handle values) { return ExtentTuple(ExtentOf(values, std::nullopt)); }, py::arg("values"),
        "(min, max) of the finite values, or None when there are none.");

    // Python gets the settings-and-extent wrapper, not the library scale, so the object can
    // pickle.
    py::class_<ColorScale>(module, "QuantitativeColorScale", R"(Colours for quantitative values: a ramp position per value from a domain.

The domain is (minimum, maximum) where fixed, else the data's finite extent
(values, or extent=(lo, hi)). A center makes it diverging (center_symmetric:
equal distances from the center get equally strong colours). steps > 0 bins
the positions; reversed flips them. NaN values get the missing colour.)")
        .def(py::init([](py::handle values, std::optional<std::pair<double, double>> extent,
                         std::optional<double> minimum, std::optional<double> maximum, std::optional<double> center,
                         bool centerSymmetric, bool reversed, int steps) {
                 // Negative steps are rejected here; 0 means continuous, and a positive count bins
                 // the positions.
                 if (steps < 0)
                     throw py::value_error("steps must be 0 (continuous) or more");
                 // The extent is resolved once, at construction: later apply calls map through
                 // this fixed domain, not through each call's own data.
                 return ColorScale({minimum, maximum, center, centerSymmetric, reversed, steps},
                                   ExtentOf(values, extent));
             }),
             py::arg("values") = py::none(), py::kw_only(), py::arg("extent") = py::none(),
             py::arg("minimum") = py::none(), py::arg("maximum") = py::none(), py::arg("center") = py::none(),
             py::arg("center_symmetric") = true, py::arg("reversed") = false, py::arg("steps") = 0)
        .def_property_readonly("low", [](ColorScale const &s) { return s.scale.GetLow(); })
        .def_property_readonly("high", [](ColorScale const &s) { return s.scale.GetHigh(); })
        .def_property_readonly("is_diverging", [](ColorScale const &s) { return s.scale.IsDiverging(); })
        .def("position_of", [](ColorScale const &s, double value) { return s.scale.PositionOf(value); },
             py::arg("value"), "The ramp position of one value; NaN for NaN.")
        .def("apply", &ApplyColors, py::arg("palette"), py::arg("values"), py::kw_only(), py::arg("out") = py::none(),
             py::arg("missing") = py::none(),
             "Colours of the values on the palette's ramp: uint8, shape values.shape + (4,).")
        .def(py::pickle(
            [](ColorScale const &s) {
                // Eight items: the six settings in field order, then the extent's min and max. The
                // loader below reads them by these positions.
                return py::make_tuple(s.settings.minimum, s.settings.maximum, s.settings.center,
                                      s.settings.centerSymmetric, s.settings.reversed, s.settings.steps, s.extent.min,
                                      s.extent.max);
            },
            [](py::tuple const &t) {
                // Rebuilding goes through the constructor, so Make runs again with the stored
                // extent instead of any data.
                return ColorScale({t[0].cast<std::optional<double>>(), t[1].cast<std::optional<double>>(),
                                   t[2].cast<std::optional<double>>(), t[3].cast<bool>(), t[4].cast<bool>(),
                                   t[5].cast<int>()},
                                  Extent{t[6].cast<double>(), t[7].cast<double>()});
            }));

    py::class_<SizeScale>(module, "QuantitativeSizeScale", R"(Relative mark areas in [0, 1] for quantitative values.

Areas grow linearly with the value (multiply by the largest mark's area).
min_to_max_ratio: the smallest area against the largest; from_zero grows the
domain to include 0. NaN values get the missing area.)")
        .def(py::init([](py::handle values, std::optional<std::pair<double, double>> extent,
                         std::optional<double> minimum, std::optional<double> maximum,
                         std::optional<double> minToMaxRatio, std::optional<bool> fromZero, bool reversed) {
                 return SizeScale({minimum, maximum, minToMaxRatio, fromZero, reversed}, ExtentOf(values, extent));
             }),
             py::arg("values") = py::none(), py::kw_only(), py::arg("extent") = py::none(),
             py::arg("minimum") = py::none(), py::arg("maximum") = py::none(),
             py::arg("min_to_max_ratio") = py::none(), py::arg("from_zero") = py::none(),
             py::arg("reversed") = false)
        .def_property_readonly("low", [](SizeScale const &s) { return s.scale.GetLow(); })
        .def_property_readonly("high", [](SizeScale const &s) { return s.scale.GetHigh(); })
        .def_property_readonly("min_to_max_ratio", [](SizeScale const &s) { return s.scale.GetMinToMaxRatio(); })
        .def("area_of", [](SizeScale const &s, double value) { return s.scale.AreaOf(value); }, py::arg("value"),
             "The relative area of one value; NaN for NaN.")
        .def("apply", &ApplySizes, py::arg("values"), py::kw_only(), py::arg("out") = py::none(),
             py::arg("missing") = 0.0f, "Relative areas of the values: float32, shape values.shape.")
        .def(py::pickle(
            [](SizeScale const &s) {
                // Seven items, the settings in field order and then the extent bounds. from_zero
                // stays an optional, so None round-trips as unset.
                return py::make_tuple(s.settings.minimum, s.settings.maximum, s.settings.minToMaxRatio,
                                      s.settings.fromZero, s.settings.reversed, s.extent.min, s.extent.max);
            },
            [](py::tuple const &t) {
                return SizeScale({t[0].cast<std::optional<double>>(), t[1].cast<std::optional<double>>(),
                                  t[2].cast<std::optional<double>>(), t[3].cast<std::optional<bool>>(),
                                  t[4].cast<bool>()},
                                 Extent{t[5].cast<double>(), t[6].cast<double>()});
            }));

    module.def("gather_by_code", &GatherByCode, py::arg("table"), py::arg("codes"), py::kw_only(),
               py::arg("fallback") = py::none(), py::arg("out") = py::none(),
               R"(table[codes], with fallback where a code is out of range (negative, as pandas marks missing
values, or past the table). table: colours (uint8, shape (k, 4)) or four-byte values (uint32, int32,
float32, shape (k,)). codes: integers or a pandas Categorical / category Series (its codes).)");
    module.def("categorical_colors", &CategoricalColors, py::arg("codes"), py::arg("palette"), py::kw_only(),
               py::arg("fallback") = py::none(), py::arg("out") = py::none(),
               R"(The palette's own colour k for code k (uint8, shape codes.shape + (4,)); fallback (transparent
black unless given) where a code is out of range.)");
    module.def("column_instruction_set", &scales::ColumnInstructionSet,
               "The vector instruction set the column functions run on here (\"AVX3\", \"AVX2\", \"SSE4\", ...).");
}

} // namespace lumstylemodel::python
