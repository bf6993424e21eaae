// Palettes: the catalog and custom palettes of one process-wide lookup, and
// each palette's colours at NumPy positions.
#include "python/src/Arrays.h"
#include "python/src/Palettes.h"

#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/ColorPalettePreferences.h>
#include <lumstylemodel/Scales.h>
#include <lumstylemodel/StylesEnumEncoding.h>
#include <lumstylemodel/foundation/Preferences.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <pybind11/stl.h>

#include <memory>
#include <string>

namespace lumstylemodel::python {

namespace {

using PalettePtr = std::shared_ptr<LumoraColorPalette>;

// Built once on first use (a function-local static is initialised once, even across threads) and
// shared by TypeWord and ParseType, so both use the same words.
PaletteTypeEncodings const &TypeWords() {
    static PaletteTypeEncodings const words;
    return words;
}

// Python holds copies: a custom palette removed from the lookup stays valid.
PalettePtr Copy(LumoraColorPalette const *palette) { return std::make_shared<LumoraColorPalette>(*palette); }

// One independent copy per palette, in the lookup's order, so the Python objects never point into
// the lookup.
std::vector<PalettePtr> Copies(ColorPaletteLookup::PaletteList const &list) {
    std::vector<PalettePtr> copies;
    copies.reserve(list.size());
    for (LumoraColorPalette const *palette : list)
        copies.push_back(Copy(palette));
    return copies;
}

// Each kind word picks one list of the process lookup; "all" takes the lookup's whole list, and
// any other word raises ValueError listing the six kinds.
std::vector<PalettePtr> ListPalettes(std::string const &kind) {
    ColorPaletteLookup const &lookup = Lookup();
    if (kind == "all")
        return Copies(lookup.GetLumoraPalettes());
    if (kind == "categorical")
        return Copies(lookup.GetCategoricalPalettes());
    if (kind == "quantitative")
        return Copies(lookup.GetQuantitativePalettes());
    if (kind == "heatmap")
        return Copies(lookup.GetHeatmapPalettes());
    if (kind == "map")
        return Copies(lookup.GetMapPalettes());
    if (kind == "custom")
        return Copies(lookup.GetCustomPalettes());
    throw py::value_error("unknown palette kind '" + kind +
                          "'; expected all, categorical, quantitative, heatmap, map or custom");
}

PalettePtr FindPalette(std::string const &id) {
    LumoraColorPalette const *palette = Lookup().GetPalette(ColorPaletteID(TString::FromUtf8(id)), 0);
    // A null result means no palette has this id; otherwise the caller gets a copy, never the
    // lookup's own object.
    if (palette == nullptr)
        throw py::key_error("no palette '" + id + "'; lumstylemodel.palettes() lists them");
    return Copy(palette);
}

// Writes the word for the palette's type with the same table that ParseType reads.
std::string TypeWord(LumoraColorPalette const &palette) {
    return TypeWords().Encode(palette.GetType()).ToUtf8();
}

// Encodes each of the three types and compares, so the words accepted are exactly those TypeWord
// writes; that is what lets a pickled type word read back.
ColorPaletteType ParseType(std::string const &word) {
    for (ColorPaletteType const type :
         {ColorPaletteTypeRegular, ColorPaletteTypeOrderedDiverging, ColorPaletteTypeOrderedSequential}) {
        if (TypeWords().Encode(type).ToUtf8() == word)
            return type;
    }
    throw py::value_error("unknown palette type '" + word +
                          "'; expected regular, ordered-diverging or ordered-sequential");
}

// Colours from "#RRGGBB"/"#RRGGBBAA" texts or a uint8 (n, 3) or (n, 4) array.
std::vector<ColorObject> ReadColors(py::handle colors) {
    std::vector<ColorObject> result;
    // forcecast converts any numeric dtype to C-contiguous uint8, so a float array is cast rather
    // than refused. The shape check then needs (n, 3) or (n, 4).
    if (py::isinstance<py::array>(colors)) {
        auto const rows = py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>::ensure(colors);
        if (!rows || rows.ndim() != 2 || (rows.shape(1) != 3 && rows.shape(1) != 4))
            throw py::value_error("colors must be hex texts or a uint8 array of shape (n, 3) or (n, 4)");
        // Three-column rows get alpha 255: the row (10, 20, 30) becomes FromRGBA(10, 20, 30, 255).
        for (py::ssize_t i = 0; i < rows.shape(0); ++i)
            result.push_back(ColorObject::FromRGBA(rows.at(i, 0), rows.at(i, 1), rows.at(i, 2),
                                                   rows.shape(1) == 4 ? rows.at(i, 3) : 255));
        return result;
    }
    // Any other iterable: each item goes through str(), so a non-string item becomes its text and
    // must still parse as a hex colour.
    for (py::handle item : colors) {
        std::string const text = Text(item);
        TString const hex = TString::FromUtf8(text);
        ColorObject const color = ColorObjectParser::Parse(hex);
        // The parser gives transparent black for bad text; only "#00000000" means it.
        if (color == ColorObject() && text != "#00000000")
            throw py::value_error("bad colour '" + text + "'; expected #RRGGBB or #RRGGBBAA");
        result.push_back(color);
    }
    return result;
}

// The id is checked first, then the type word (ParseType raises on an unknown one). The colours
// are set after construction, so a bad colour raises after the palette object exists but before
// Python sees it.
PalettePtr MakePalette(std::string const &id, py::handle colors, std::string const &type, int flags,
                       int nameId) {
    if (id.empty())
        throw py::value_error("a palette needs a non-empty id");
    auto palette = std::make_shared<LumoraColorPalette>(ColorPaletteID(TString::FromUtf8(id)), ParseType(type),
                                                        CoreData::StringId(nameId), flags);
    palette->SetColors(ReadColors(colors));
    return palette;
}

// A fresh (n, 4) uint8 array filled through the colour view of its rows; an empty palette gives
// shape (0, 4).
py::array_t<std::uint8_t> OwnColors(LumoraColorPalette const &palette) {
    std::vector<ColorObject> const &colors = palette.GetColors();
    py::array_t<std::uint8_t> rows({static_cast<py::ssize_t>(colors.size()), py::ssize_t(4)});
    std::copy(colors.begin(), colors.end(), ColorSpan(rows).begin());
    return rows;
}

// Same order as the scale apply functions: read the positions, make or check the (..., 4) output,
// unalias, then release the GIL for large columns only.
py::array_t<std::uint8_t> ColorsAt(LumoraColorPalette const &palette, py::handle positionsObject,
                                   py::object const &out) {
    NumberColumn positions = ReadNumbers(positionsObject, "positions");
    py::array_t<std::uint8_t> colors = ColorOutput(positions.shape, out);
    Unalias(positions, colors);
    std::span<ColorObject> const target = ColorSpan(colors);
    ReleasedGil const unlocked(positions.size());
    if (!positions.floats.empty())
        scales::ColorsAtPositions(palette, positions.floats, target);
    else
        scales::ColorsAtPositions(palette, positions.doubles, target);
    return colors;
}

py::array_t<std::uint32_t> PackedAt(LumoraColorPalette const &palette, py::handle positionsObject,
                                    py::object const &out) {
    NumberColumn positions = ReadNumbers(positionsObject, "positions");
    // uint32 output of exactly the positions' shape, with one packed word per position.
    py::array_t<std::uint32_t> packed = MakeOutput<std::uint32_t>(positions.shape, std::nullopt, out);
    Unalias(positions, packed);
    std::span<std::uint32_t> const target(packed.mutable_data(), static_cast<std::size_t>(packed.size()));
    ReleasedGil const unlocked(positions.size());
    if (!positions.floats.empty())
        scales::PackedColorsAtPositions(palette, positions.floats, target);
    else
        scales::PackedColorsAtPositions(palette, positions.doubles, target);
    return packed;
}

// n evenly spaced colours from 0 to 1, as `lumstyle palette --steps n` gives.
py::array_t<std::uint8_t> EvenlySpaced(LumoraColorPalette const &palette, int count) {
    if (count < 1)
        throw py::value_error("colors(n) needs n >= 1, not " + std::to_string(count));
    std::vector<double> positions(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        positions[static_cast<std::size_t>(i)] = count == 1 ? 0.0 : static_cast<double>(i) / (count - 1);
    py::array_t<std::uint8_t> colors({static_cast<py::ssize_t>(count), py::ssize_t(4)});
    // Computed with the GIL held, whatever n is.
    scales::ColorsAtPositions(palette, positions, ColorSpan(colors));
    return colors;
}

// Counts the custom palettes before the load, lists every custom id after it, and drops the first
// `before`. With 2 custom palettes before and 5 after, the ids at positions 2 to 4 are returned. A
// load that throws returns nothing.
std::vector<std::string> LoadPalettes(std::string const &text, std::string const &documentName) {
    std::size_t const before = Lookup().GetCustomPalettes().size();
    io::LoadPaletteDocument(Lookup(), text, documentName);
    std::vector<std::string> ids;
    for (LumoraColorPalette const *palette : Lookup().GetCustomPalettes())
        ids.push_back(palette->GetPaletteId().AsString().ToUtf8());
    ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(before));
    return ids;
}

// The id is checked against the lookup first; the lookup then gets its own copy, separate from the
// Python object.
void AddCustomPalette(LumoraColorPalette const &palette) {
    if (Lookup().HasPalette(palette.GetPaletteId()))
        throw py::value_error("a palette '" + palette.GetPaletteId().AsString().ToUtf8() + "' exists already");
    Lookup().AddCustomColorPalette(std::make_unique<LumoraColorPalette>(palette));
}

} // namespace

// Created on the first call from any binding; every later call returns the same lookup.
ColorPaletteLookup &Lookup() {
    // Never destroyed, so no exit-time order can leave a palette pointer dangling.
    static ColorPaletteLookup *const lookup =
        new ColorPaletteLookup(std::make_unique<SimpleColorPalettePreferenceProvider>());
    return *lookup;
}

// A fresh lookup holding copies of the process's custom palettes plus `palettes`. The chart and
// theme code pass it to their loaders, so whatever those loaders add never reaches the process
// lookup.
std::unique_ptr<ColorPaletteLookup> CopyOfLookup(std::vector<LumoraColorPalette> const &palettes,
                                                 std::string const &documentName) {
    auto copy = std::make_unique<ColorPaletteLookup>(std::make_unique<SimpleColorPalettePreferenceProvider>());
    for (LumoraColorPalette const *palette : Lookup().GetCustomPalettes())
        copy->AddCustomColorPalette(std::make_unique<LumoraColorPalette>(*palette));
    for (LumoraColorPalette const &palette : palettes) {
        // A palette in `palettes` whose id the copy already has raises ValueError naming
        // documentName, so two entries with the same id also raise.
        if (copy->HasPalette(palette.GetPaletteId()))
            throw py::value_error(documentName + ": the palette '" + palette.GetPaletteId().AsString().ToUtf8() +
                                  "' is already defined");
        copy->AddCustomColorPalette(std::make_unique<LumoraColorPalette>(palette));
    }
    return copy;
}

void BindPalettes(py::module_ &module) {
    // The session's preferences, which styled boxes and palette defaults read
    // (as `lumstyle` sets them up): empty, with the process's lookup. Kept
    // when the embedding program set its own.
    if (!SessionContext::Get().GetIPreferences()) {
        auto const preferences = MakeRefCnt<InMemoryPreferences>();
        preferences->SetColorPaletteLookup(&Lookup());
        SessionContext::Get().SetIPreferences(preferences);
    }
    // The shared_ptr holder matches PalettePtr, so the copies the functions return are handed to
    // Python as they are.
    py::class_<LumoraColorPalette, PalettePtr>(module, "Palette", R"(A named, ordered list of colours.

Palettes from palettes() and palette() are copies: they stay valid when a
custom palette is removed from the lookup. Palettes pickle (so they travel to
the worker processes of a distributed engine).)")
        .def(py::init(&MakePalette), py::arg("id"), py::arg("colors"), py::arg("type") = "regular",
             py::arg("flags") = 0, py::arg("name_id") = 0,
             R"(A palette of your own: colours as "#RRGGBB"/"#RRGGBBAA" texts or a uint8 (n, 3) or (n, 4)
array; type "regular", "ordered-diverging" or "ordered-sequential".)")
        .def_property_readonly("id", [](LumoraColorPalette const &p) { return p.GetPaletteId().AsString().ToUtf8(); })
        .def_property_readonly("name", [](LumoraColorPalette const &p) { return p.GetPaletteName().ToUtf8(); },
                               "The display name, or the id when the palette has none.")
        .def_property_readonly("type", &TypeWord,
                               "\"regular\", \"ordered-diverging\" or \"ordered-sequential\".")
        .def_property_readonly("flags", &LumoraColorPalette::GetFlags)
        .def_property_readonly("name_id", [](LumoraColorPalette const &p) { return static_cast<int>(p.GetNameId()); })
        .def("__len__", &LumoraColorPalette::GetNumColors)
        .def_property_readonly("rgba", &OwnColors, "The palette's own colours as a uint8 array of shape (n, 4).")
        .def_property_readonly(
            "hex",
            [](LumoraColorPalette const &p) {
                std::vector<std::string> texts;
                for (ColorObject const &color : p.GetColors())
                    texts.push_back(color.String().ToUtf8());
                return texts;
            },
            "The palette's own colours as \"#RRGGBB\" (or \"#RRGGBBAA\") texts.")
        .def("at", &ColorsAt, py::arg("positions"), py::kw_only(), py::arg("out") = py::none(),
             R"(Colours at ramp positions: a uint8 array of shape positions.shape + (4,), RGBA.

positions: float32 or float64 (integers are converted), any shape and
stride; read in place when C-contiguous. Positions are clamped to [0, 1]
and NaN reads as 0. out: a C-contiguous uint8 array of the result's shape to
write into.)")
        .def("packed_at", &PackedAt, py::arg("positions"), py::kw_only(), py::arg("out") = py::none(),
             "The same colours as uint32 words, red in the top byte (0xRRGGBBAA).")
        .def("colors", &EvenlySpaced, py::arg("n"),
             "n colours evenly spaced from position 0 to 1 (uint8, shape (n, 4)).")
        .def("__eq__", [](LumoraColorPalette const &a, LumoraColorPalette const &b) { return a == b; })
        .def("__hash__", [](LumoraColorPalette const &p) { return py::hash(py::str(p.GetPaletteId().AsString().ToUtf8())); })
        .def("__repr__",
             [](LumoraColorPalette const &p) {
                 // Shows the id, the type word and the colour count, e.g. "<Palette p: regular, 3
                 // colours>".
                 return "<Palette " + p.GetPaletteId().AsString().ToUtf8() + ": " + TypeWord(p) + ", " +
                        std::to_string(p.GetNumColors()) + " colours>";
             })
        .def(py::pickle(
            [](LumoraColorPalette const &p) {
                // Five items: id, colours as an (n, 4) array, type word, flags and name id. The
                // loader rebuilds through MakePalette, so the array branch of ReadColors reads the
                // colours back and the same checks apply.
                return py::make_tuple(p.GetPaletteId().AsString().ToUtf8(), OwnColors(p), TypeWord(p), p.GetFlags(),
                                      static_cast<int>(p.GetNameId()));
            },
            [](py::tuple const &state) {
                // Any other item count raises ValueError before the items are read.
                if (state.size() != 5)
                    throw py::value_error("bad pickled Palette");
                return MakePalette(state[0].cast<std::string>(), state[1], state[2].cast<std::string>(),
                                   state[3].cast<int>(), state[4].cast<int>());
            }));

    module.def("palettes", &ListPalettes, py::arg("kind") = "all",
               R"(The palettes of the lookup: "all" (the built-in catalog, then custom palettes),
"categorical", "quantitative", "heatmap", "map" or "custom".)");
    module.def("palette", &FindPalette, py::arg("id"), "The palette with this id; KeyError when there is none.");
    module.def("_load_palettes", &LoadPalettes, py::arg("text"), py::arg("document_name"));
    module.def("add_custom_palette", &AddCustomPalette, py::arg("palette"),
               "Adds a copy of the palette to the lookup as a custom palette; ValueError when its id is taken.");
    // Works on the process lookup directly; palettes Python already holds stay valid because they
    // are copies.
    module.def(
        "remove_custom_palette",
        [](std::string const &id) { Lookup().RemoveCustomPalette(ColorPaletteID(TString::FromUtf8(id))); },
        py::arg("id"), "Removes the custom palette with this id (built-in palettes stay).");
    module.def(
        "save_custom_palettes", []() { return io::SaveCustomPalettes(Lookup()); },
        "The custom palettes as a palettes document (JSON text).");
}

} // namespace lumstylemodel::python
