// The colour and size of every mark, from the rules the cascade chose and the
// data, and the colour legend that explains them.
//
//   MarkColors colors = EncodeColors({colorRule, baseColorRule, table.Find("region"), lookup, StyleTheme1});
//   colors.perRow[i];            // the fill of row i's mark
//   colors.legend.labels;        // the categories, in order of first appearance
//
// Colour. Without a colour field every mark takes the base rule's colour (a
// Format), or the first colour of the theme's default nominal palette. With a
// text field, the categories (in order of first appearance) take the entry of
// a PaletteColorEncoding for their value (a one-value key in the collation of
// the encoding's own keys), else the colour at their index in its base
// palette, else in the theme's default nominal palette for that many
// categories; a Format gives every category its colour; the rows then gather
// their category's colour (lumstylemodel::scales::GatherByCode). With a
// number or date field, an InterpolatedColorEncoding (or its custom kind)
// places each value on its ramp through the scales component's
// QuantitativeColorScale (fixed or data minimum and maximum, centre, steps,
// reversal; see Scales.h); without one, a new encoding's settings apply with
// the theme's default sequential ramp (diverging when a centre is fixed).
//
// Size. Point sizes are areas in square pixels. The base rule (a Format) gives
// the largest size; a QuantitativeSizeEncoding (QuantitativeSizeScale) or a
// CategoricalSizeEncoding (CategoricalAreas, categories in order of first
// appearance) gives each row a relative area in [ratio, 1] of it.
//
// A rule of the wrong kind for the field (a palette encoding for numbers, an
// interpolated one for text) raises MarkEncodingError naming both.
#pragma once

#include <lumstylemodel/chart/Export.h>

#include <lumstylemodel/chart/DataTable.h>
#include <lumstylemodel/chart/Scales.h>

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/PaletteDeclarations.h>
#include <lumstylemodel/foundation/Color.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::chart {

class LUMSTYLEMODEL_CHART_API MarkEncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LUMSTYLEMODEL_CHART_API Legend {
    enum class Kind { None, Categories, Ramp, Sizes };
    Kind kind = Kind::None;
    std::string title;
    // Categories: one label and colour per category. Ramp: colours evenly
    // spaced from the low end to the high end of `domain`.
    std::vector<std::string> labels;
    std::vector<ColorObject> colors;
    Interval domain;
    bool dates = false;
    // Categories: how many colours the palette has; categories beyond them
    // take its colours again from the first (0: no palette, one colour).
    std::size_t paletteColors = 0;
    // Sizes: one label and mark area (square pixels) per entry.
    std::vector<double> sizes;
};

struct LUMSTYLEMODEL_CHART_API MarkColors {
    // One colour per row; a row without a value takes the missing colour.
    std::vector<ColorObject> perRow;
    // Text fields: the category index of each row (categories index
    // legend.labels); empty otherwise.
    std::vector<std::size_t> categoryOfRow;
    Legend legend;
};

// The order of a text field's categories (the sheet's category-order):
// natural (NaturalLess, the default), the order of first appearance in the
// data, or a given list, whose categories come first in its order and the
// rest after them in natural order.
struct LUMSTYLEMODEL_CHART_API CategoryOrder {
    enum class Kind { Natural, Data, Given };
    Kind kind = Kind::Natural;
    std::vector<std::string> given;
};
inline constexpr std::string_view s_orderNatural = "natural";
inline constexpr std::string_view s_orderData = "data";
// "natural", "data", or the categories separated by commas (blanks around
// each are dropped; a single category is written with a trailing comma).
LUMSTYLEMODEL_CHART_API CategoryOrder ParseCategoryOrder(std::string_view text);

struct LUMSTYLEMODEL_CHART_API ColorInputs {
    Attribute const *rule = nullptr;     // the winner for the marks with the colour field
    Attribute const *baseRule = nullptr; // the winner for the marks without it
    Column const *field = nullptr;       // null: no colour field
    ColorPaletteLookup const *lookup = nullptr;
    StyleTheme theme = StyleTheme1;
    std::size_t rowCount = 0;
    CategoryOrder order; // of a text field's categories
};
LUMSTYLEMODEL_CHART_API MarkColors EncodeColors(ColorInputs const &inputs);

struct LUMSTYLEMODEL_CHART_API SizeInputs {
    Attribute const *rule = nullptr;
    Attribute const *baseRule = nullptr;
    Column const *field = nullptr;
    double fallback = 0; // the base size when no Format gives one
    std::size_t rowCount = 0;
    CategoryOrder order; // of a text field's categories
};
// One size per row (every row the base size without a field).
LUMSTYLEMODEL_CHART_API std::vector<double> EncodeSizes(SizeInputs const &inputs);

// The size legend of a size field: for a number or date field, round values
// across its extent with the areas the rows have there (interpolated between
// rows); for a text field, each category with its area. No legend when every
// row has the same size.
LUMSTYLEMODEL_CHART_API Legend MakeSizeLegend(Column const &field, std::vector<double> const &sizes,
                                              CategoryOrder const &order = {});

// The categories of a text column in natural order (NaturalLess), never in
// the order of the rows, so that the same data in any row order gets the
// same colours, bands and legend; and the index of each row's category
// (blank fields are a category of their own, first).
LUMSTYLEMODEL_CHART_API std::vector<std::string> FindCategories(Column const &column, std::vector<std::size_t> &categoryOfRow,
                                                                CategoryOrder const &order = {});

// The collation of categories: ASCII letters compared without case, runs of
// digits by their value ("Item 2" before "Item 10", "007" with "7"), other
// bytes by value (so UTF-8 text in code point order); texts equal by those
// rules fall back to their bytes ("a" before "A" never ties).
LUMSTYLEMODEL_CHART_API bool NaturalLess(std::string_view a, std::string_view b);

} // namespace lumstylemodel::chart
