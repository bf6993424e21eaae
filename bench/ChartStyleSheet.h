// The style sheet of documents_bench: 20,000 rules in four layers as a chart
// application keeps them (formats for colours, sizes, strokes and words;
// colour, shape, size and axis encodings keyed by field values). The tests
// write it too, to check that its canonical text does not change. Drawn from
// std::mt19937's raw output, which the standard fixes, so the sheet is the
// same with every compiler and library.
#pragma once

#include <lumstylemodel/io/StyleDocuments.h>
#include <lumstylemodel/lumstylemodel.h>

#include <random>

namespace benchsheets {

using namespace lumstylemodel::io;

// The total rule count; each of the four layers takes a quarter of it (5,000), so a value not
// divisible by four would give the sheet fewer rules than it states.
inline constexpr int s_chartSheetRules = 20000;

// Every rule comes from one seeded stream (seed 2024), and each pick consumes one draw, so adding,
// removing or reordering a pick changes every rule after it and so changes the canonical text the
// tests compare.
inline StyleSheetDocument MakeChartSheet() {
    std::mt19937 random(2024);
    // Returns a value in [0, n); n must be positive.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // One draw per statement: the order in which a call's arguments are
    // evaluated differs between compilers.
    auto color = [&] {
        int const red = pick(256);
        int const green = pick(256);
        int const blue = pick(256);
        return ColorObject(red, green, blue);
    };
    StyleSheetDocument sheet;
    char const *names[] = {"color",     "size",    "shape",       "stroke-width", "stroke-color",
                           "font-size", "opacity", "show-labels", "axis-scale",   "column-width"};
    // The ten names get attributes 4 to 13 in their listed order: colour is 4, size 5, shape 6 and
    // axis-scale 12, which are the numbers the encodings below use.
    for (int i = 0; i < 10; ++i)
        sheet.properties.Add(names[i], StyleAttribute(4 + i));
    // These two get attributes 32 and 41, the ones that format values 5 and 6 below are written
    // to.
    sheet.properties.Add("stroke-pattern", StyleAttribute(32), "line-pattern");
    sheet.properties.Add("font-weight", StyleAttribute(41), "font-weight");

    StyleElement const elements[] = {StyleElementMark,   StyleElementPane,     StyleElementAxis,     StyleElementView,
                                     StyleElementLegend, StyleElementGridline, StyleElementMarkLabel};
    char16_t const *fields[] = {u"[Region]", u"[Category]", u"[Sales]", u"[Profit]", u"[Order Date]", u"[Segment]"};
    char16_t const *regions[] = {u"Central", u"East", u"South", u"West", u"North", u"Overseas", u"Online", u"Other"};
    char16_t const *shapes[] = {u"circle", u"square", u"triangle", u"diamond", u"cross"};
    char16_t const *patterns[] = {u"solid", u"dashed", u"dotted"};

    // Layers are named "layer 0" to "layer 3", and each styles level equals its index.
    for (int layerIndex = 0; layerIndex < 4; ++layerIndex) {
        StyleLayerDocument &layer = sheet.layers.emplace_back();
        layer.name = TString(u"layer ") + TString::number(layerIndex);
        layer.stylesLevel = layerIndex;
        for (int i = 0; i < s_chartSheetRules / 4; ++i) {
            // The element is one of seven; two selectors in three get one field, and one in ten
            // gets the class.
            StyleContext selector(elements[pick(7)]);
            if (pick(3) != 0)
                selector.SetFieldNames({FieldName(fields[pick(6)])});
            if (pick(10) == 0)
                selector.SetClass(u"highlighted");
            // The kind splits the 100 draws: below 65 a format, 65 to 79 a palette, 80 to 86 a
            // ramp, 87 to 91 a size encoding, 92 to 95 an axis encoding and 96 to 99 a shape
            // encoding.
            int const kind = pick(100);
            RefCntPtr<Attribute> rule;
            if (kind < 65) {
                int const value = pick(7);
                // Value 5 writes a stroke pattern to attribute 32 and value 6 a weight to 41. For
                // values 0 to 4 only, the extra pick(10) chooses any of the ten properties, so the
                // property and the value's type need not agree. Because pick(10) is drawn only in
                // that case, the number of draws per rule varies.
                StyleAttribute const property = StyleAttribute(value == 5 ? 32 : value == 6 ? 41 : 4 + pick(10));
                auto format = MakeRefCnt<Format>(selector, property);
                switch (value) {
                case 0: format->SetColor(color()); break;
                case 1: format->SetInt(pick(40)); break;
                // pick(1000) / 8 gives multiples of 0.125 from 0 to 124.875, all exact in float,
                // so the written numbers do not depend on rounding.
                case 2: format->SetFloat(static_cast<float>(pick(1000)) / 8.0f); break;
                case 3: format->SetBool(pick(2) == 0); break;
                case 4: format->SetString(u"Sales by region"); break;
                case 5: format->SetString(patterns[pick(3)]); break;
                default: format->SetString(pick(2) == 0 ? u"bold" : u"normal"); break;
                }
                rule = format;
            } else if (kind < 80) {
                auto colors = MakeRefCnt<PaletteColorEncoding>(selector, StyleAttribute(4));
                colors->SetBasePalette(ColorPaletteID(u"lumora10_10_0"));
                // n is drawn once and lies in 3 to 8, so regions[k] stays within its eight
                // entries. Each entry then takes three draws for its colour.
                for (int k = 0, n = 3 + pick(6); k < n; ++k)
                    colors->GetMapping().emplace(MultiBucket{DataValue(Collation(u"en_US"), regions[k])}, color());
                rule = colors;
            } else if (kind < 87) {
                auto ramp = MakeRefCnt<InterpolatedColorEncoding>(selector, StyleAttribute(4));
                ramp->SetPaletteId(ColorPaletteID(u"blue_10_0"));
                // The minimum lies in -99 to 0 and the maximum in 0 to 333 (999 / 3), so the
                // maximum can be below the minimum or equal to it.
                ramp->SetFixedMin(DataValue::MakeReal(-static_cast<double>(pick(100))));
                ramp->SetFixedMax(DataValue::MakeReal(static_cast<double>(pick(1000)) / 3.0));
                rule = ramp;
            } else if (kind < 92) {
                auto sizes = MakeRefCnt<QuantitativeSizeEncoding>(selector, StyleAttribute(5));
                // The ratio is one of 0.05, 0.10 … 0.50.
                sizes->SetMinToMaxRatio(0.05 * (1 + pick(10)));
                sizes->SetFromZero(true);
                rule = sizes;
            } else if (kind < 96) {
                auto axis = MakeRefCnt<AxisTickMarkSpaceEncoding_OrSomething>(selector, StyleAttribute(12));
                // The upper bound is a multiple of 1,000 from 0 to 99,000; a draw of 0 gives the
                // range [0, 0].
                axis->SetFixedRange({DataValue::MakeInt(0), DataValue::MakeInt(1000 * pick(100))});
                axis->SetMajorSpacing(DataValue::MakeInt(50000));
                rule = axis;
            } else {
                auto shape = MakeRefCnt<ShapeEncoding>(selector, StyleAttribute(6));
                // Only the first four regions are mapped, each to one of the five shapes.
                for (int k = 0; k < 4; ++k)
                    shape->GetMapping().emplace(MultiBucket{DataValue(Collation(u"en_US"), regions[k])},
                                                TString(shapes[pick(5)]));
                shape->SetCustomized(true);
                rule = shape;
            }
            // One rule in fifty is important. This draw comes after the kind's own draws, so it
            // too depends on how many draws they took.
            rule->SetImportant(pick(50) == 0);
            layer.rules.push_back(rule);
        }
    }
    return sheet;
}

} // namespace benchsheets
