/*
 * Maps each style enum to the words used when storing it. Every table is a list of value and word
 * rows, which a generated constructor copies into an EnumXMLEncoding built with that table's
 * default value. The Styles tables also get a const singleton defined here, while the palette type
 * table gets only its constructor. StylesEnumUtils converts between the single LinePattern, which
 * can be none, and the pair of a LineVisibility and a StylesLinePattern, which has no none.
 */
#include <lumstylemodel/StylesEnumEncoding.h>

#include "foundation/LoadTimeStatics.h"

#include <cstddef>

namespace {
// One table row, pairing a stored value with its word.
template <class E>
struct WordRow {
    E value;
    char16_t const *word;
};

// Assigns the words in array order, so if a value appeared twice, its later word would win. The
// row count is taken from the array type.
template <class E, std::size_t N>
void AddRows(EnumXMLEncoding<E, TString> &table, WordRow<E> const (&rows)[N]) {
    for (WordRow<E> const &row : rows)
        table[row.value] = row.word;
}

// One row per stored value, in ascending order. Numbers a table skips have no word.
// clang-format off

constexpr WordRow<AnimationOn> s_animationOnWords[] = {
    {AnimationOnOn, u"ao-on"},
    {AnimationOnOff, u"ao-off"},
    {AnimationOnInheritOn, u"ao-inherit-on"},
    {AnimationOnDefault, u"ao-default"},
};

constexpr WordRow<AnimationStyle> s_animationStyleWords[] = {
    {AnimationStyleSynced, u"as-synced"},
    {AnimationStylePhased, u"as-phased"},
    {AnimationStyleInheritStyle, u"as-inherit-style"},
};

constexpr WordRow<BodyType> s_bodyTypeWords[] = {
    {BodyTypeNone, u"none"},
    {BodyTypeBox, u"box"},
    {BodyTypeEdge, u"edge"},
};

// Of these ten styles, StyledBox maps only none, dotted, dashed and solid to line patterns.
constexpr WordRow<BorderStyle> s_borderStyleWords[] = {
    {BorderStyleNone, u"none"},
    {BorderStyleHidden, u"hidden"},
    {BorderStyleDotted, u"dotted"},
    {BorderStyleDashed, u"dashed"},
    {BorderStyleSolid, u"solid"},
    {BorderStyleDouble, u"double"},
    {BorderStyleGroove, u"groove"},
    {BorderStyleRidge, u"ridge"},
    {BorderStyleInset, u"inset"},
    {BorderStyleOutset, u"outset"},
};

constexpr WordRow<BoxplotStyle> s_boxplotStyleWords[] = {
    {BoxplotStyleModern, u"modern"},
    {BoxplotStyleGlass, u"glass"},
    {BoxplotStyleClassic, u"classic"},
    {BoxplotStyleClassicTwoTone, u"classic-two-tone"},
};

constexpr WordRow<ColorMode> s_colorModeWords[] = {
    {ColorModeUser, u"user"},
    {ColorModeAuto, u"auto"},
    {ColorModeMatch, u"match"},
};

constexpr WordRow<FontWeight> s_fontWeightWords[] = {
    {FontWeightNormal, u"normal"},
    {FontWeightBold, u"bold"},
};

constexpr WordRow<HAlign> s_hAlignWords[] = {
    {HAlignLeft, u"left"},
    {HAlignCenter, u"center"},
    {HAlignRight, u"right"},
    {HAlignAuto, u"auto"},
};

constexpr WordRow<LineEnd> s_lineEndWords[] = {
    {LineEndNone, u"none"},
    {LineEndArrow, u"arrow"},
    {LineEndOpenArrow, u"open-arrow"},
    {LineEndDot, u"dot"},
};

constexpr WordRow<LineEndSize> s_lineEndSizeWords[] = {
    {LineEndSizeSmallest, u"smallest"}, {LineEndSizeSmaller, u"smaller"}, {LineEndSizeSmall, u"small"},
    {LineEndSizeMedium, u"medium"},     {LineEndSizeLarge, u"large"},     {LineEndSizeLarger, u"larger"},
    {LineEndSizeLargest, u"largest"},
};

constexpr WordRow<LineInterpolationMode> s_lineInterpolationModeWords[] = {
    {LineInterpolationModeLinear, u"linear"},
    {LineInterpolationModeStep, u"step"},
    {LineInterpolationModeJump, u"jump"},
};

// Unlike the StylesLinePattern table below, this one has a "none" word, because an absent line is
// expressed as a pattern here and as a visibility there.
constexpr WordRow<LinePattern> s_renderLinePatternWords[] = {
    {LinePatternNone, u"none"},
    {LinePatternSolid, u"solid"},
    {LinePatternDashed, u"dashed"},
    {LinePatternDotted, u"dotted"},
};

constexpr WordRow<LineVisibility> s_lineVisibilityWords[] = {
    {LineVisibilityAutomatic, u"automatic"},
    {LineVisibilityOn, u"on"},
    {LineVisibilityOff, u"off"},
};

constexpr WordRow<MarkLabelsMode> s_markLabelsModeWords[] = {
    {MarkLabelsModeAll, u"all"},
    {MarkLabelsModeSelection, u"selection"},
    {MarkLabelsModeHighlight, u"highlight"},
    {MarkLabelsModeLineEnds, u"line-ends"},
    {MarkLabelsModeRange, u"range"},
    {MarkLabelsModeMostRecent, u"most-recent"},
};

constexpr WordRow<MarkLabelsScope> s_markLabelsScopeWords[] = {
    {MarkLabelsScopeTable, u"table"},
    {MarkLabelsScopePane, u"pane"},
    {MarkLabelsScopeCell, u"cell"},
    {MarkLabelsScopeMultiMark, u"multi-mark"},
};

constexpr WordRow<MarkMarkersMode> s_markMarkersModeWords[] = {
    {MarkMarkersModeAuto, u"auto"},
    {MarkMarkersModeAll, u"all"},
    {MarkMarkersModeNone, u"none"},
};

// Format::SetOrientation writes only "horizontal" or "vertical", never "auto".
constexpr WordRow<Orientation> s_orientationWords[] = {
    {OrientationVertical, u"vertical"},
    {OrientationHorizontal, u"horizontal"},
    {OrientationAuto, u"auto"},
};

constexpr WordRow<Rounding> s_roundingWords[] = {
    {RoundingNone, u"none"},
    {RoundingSmall, u"small"},
    {RoundingMedium, u"medium"},
    {RoundingLarge, u"large"},
};

// Words are unique only within a table: "solid", "none" and "auto" recur across tables, so a word
// means something only together with its table.
constexpr WordRow<StylesLinePattern> s_stylesLinePatternWords[] = {
    {StylesLinePatternSolid, u"solid"},
    {StylesLinePatternDashed, u"dashed"},
    {StylesLinePatternDotted, u"dotted"},
};

constexpr WordRow<LumoraFontStyle> s_lumoraFontStyleWords[] = {
    {LumoraFontStyleNormal, u"normal"},
    {LumoraFontStyleItalic, u"italic"},
};

constexpr WordRow<TextDecoration> s_textDecorationWords[] = {
    {TextDecorationNone, u"none"},
    {TextDecorationUnderline, u"underline"},
    {TextDecorationLineThrough, u"line-through"},
};

constexpr WordRow<TextWrapMode> s_textWrapModeWords[] = {
    {TextWrapModeOff, u"off"},
    {TextWrapModeOn, u"on"},
    {TextWrapModeAuto, u"auto"},
};

constexpr WordRow<VAlign> s_vAlignWords[] = {
    {VAlignBottom, u"bottom"},
    {VAlignCenter, u"center"},
    {VAlignTop, u"top"},
    {VAlignAuto, u"auto"},
};

constexpr WordRow<WhiskerEnd> s_whiskerEndWords[] = {
    {WhiskerEndNone, u"none"},
    {WhiskerEndSmall, u"small"},
    {WhiskerEndLarge, u"large"},
};

constexpr WordRow<ColorPaletteType> s_paletteTypeWords[] = {
    {ColorPaletteTypeRegular, u"regular"},
    {ColorPaletteTypeOrderedDiverging, u"ordered-diverging"},
    {ColorPaletteTypeOrderedSequential, u"ordered-sequential"},
};
// clang-format on
} // namespace

// Each table with its default value and the rows above; each singleton is
// built at load, ahead of the library's other static objects.
#define LUMSTYLEMODEL_DEFINE_TABLE(Name, defaultValue, rows)                                                           \
    Name::Name() : EnumXMLEncoding(defaultValue) { AddRows(*this, rows); }

// Defines the constructor and the shared const instance sSingleton for one table.
#define LUMSTYLEMODEL_DEFINE_STYLES_TABLE(Name, defaultValue, rows)                                                    \
    LUMSTYLEMODEL_DEFINE_TABLE(Name, defaultValue, rows)                                                               \
    Name const Name::sSingleton LUMSTYLEMODEL_LOAD_TIME_TABLE;

namespace StylesEnumEncoding {
// Defaults are not always the first row: for example, HAlign defaults to auto, MarkLabelsScope to
// pane and WhiskerEnd to large.
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(AnimationOnEncodings, AnimationOnOff, s_animationOnWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(AnimationStyleEncodings, AnimationStyleSynced, s_animationStyleWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(BodyTypeEncodings, BodyTypeBox, s_bodyTypeWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(BorderStyleEncodings, BorderStyleNone, s_borderStyleWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(BoxplotStyleEncodings, BoxplotStyleModern, s_boxplotStyleWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(ColorModeEncodings, ColorModeUser, s_colorModeWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(FontWeightEncodings, FontWeightNormal, s_fontWeightWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(HAlignEncodings, HAlignAuto, s_hAlignWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(LineEndEncodings, LineEndNone, s_lineEndWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(LineEndSizeEncodings, LineEndSizeSmall, s_lineEndSizeWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(LineInterpolationModeEncodings, LineInterpolationModeLinear,
                                  s_lineInterpolationModeWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(RenderLinePatternEncodings, LinePatternSolid, s_renderLinePatternWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(LineVisibilityEncodings, LineVisibilityAutomatic, s_lineVisibilityWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(MarkLabelsModeEncodings, MarkLabelsModeAll, s_markLabelsModeWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(MarkLabelsScopeEncodings, MarkLabelsScopePane, s_markLabelsScopeWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(MarkMarkersModeEncodings, MarkMarkersModeAuto, s_markMarkersModeWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(OrientationEncodings, OrientationAuto, s_orientationWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(RoundingEncodings, RoundingNone, s_roundingWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(StylesLinePatternEncodings, StylesLinePatternSolid, s_stylesLinePatternWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(LumoraFontStyleEncodings, LumoraFontStyleNormal, s_lumoraFontStyleWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(TextDecorationEncodings, TextDecorationNone, s_textDecorationWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(TextWrapModeEncodings, TextWrapModeOff, s_textWrapModeWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(VAlignEncodings, VAlignAuto, s_vAlignWords)
LUMSTYLEMODEL_DEFINE_STYLES_TABLE(WhiskerEndEncodings, WhiskerEndLarge, s_whiskerEndWords)
} // namespace StylesEnumEncoding

// Only the constructor is defined here, with no singleton, outside the StylesEnumEncoding
// namespace.
LUMSTYLEMODEL_DEFINE_TABLE(PaletteTypeEncodings, ColorPaletteTypeRegular, s_paletteTypeWords)

namespace StylesEnumUtils {
// Off gives none whatever the pattern, while On and Automatic both pass the pattern through; for
// example, (Automatic, Dashed) gives LinePatternDashed. A pattern outside the three cases gives
// solid.
LinePattern NewToOldPattern(LineVisibility visibility, StylesLinePattern pattern) {
    if (visibility == LineVisibilityOff)
        return LinePatternNone;
    switch (pattern) {
    case StylesLinePatternSolid: return LinePatternSolid;
    case StylesLinePatternDashed: return LinePatternDashed;
    case StylesLinePatternDotted: return LinePatternDotted;
    }
    return LinePatternSolid;
}

// None maps to solid because absence is carried by OldToNewVisibility instead. So LinePatternNone
// becomes (Off, Solid), which NewToOldPattern turns back into LinePatternNone, and dashed
// round-trips as (On, Dashed).
StylesLinePattern OldToNewPattern(LinePattern pattern) {
    switch (pattern) {
    case LinePatternDashed: return StylesLinePatternDashed;
    case LinePatternDotted: return StylesLinePatternDotted;
    case LinePatternNone:
    case LinePatternSolid: break;
    }
    return StylesLinePatternSolid;
}

// Any pattern other than none is visible, including a value outside the enum's cases.
LineVisibility OldToNewVisibility(LinePattern pattern) {
    return pattern == LinePatternNone ? LineVisibilityOff : LineVisibilityOn;
}
} // namespace StylesEnumUtils
