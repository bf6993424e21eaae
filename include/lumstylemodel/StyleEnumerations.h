// The stored style enumerations. Their words for documents are in
// StylesEnumEncoding.h. Values without a word are still valid 32-bit values.
#pragma once

#include <lumstylemodel/PaletteDeclarations.h>

#include <cstdint>

// Each of these enums is stored as its 32-bit number, so renumbering an enumerator changes what
// values already stored mean.
enum AnimationOn : std::int32_t {
    AnimationOnOn = 0,
    AnimationOnOff = 1,
    AnimationOnInheritOn = 2,
    AnimationOnDefault = 3
};
enum AnimationStyle : std::int32_t {
    AnimationStyleSynced = 0,
    AnimationStylePhased = 1,
    AnimationStyleInheritStyle = 2
};
enum BodyType : std::int32_t {
    BodyTypeNone = 0,
    BodyTypeBox = 1,
    BodyTypeEdge = 2
};
enum BorderStyle : std::int32_t {
    BorderStyleNone = 0,
    BorderStyleHidden = 1,
    BorderStyleDotted = 2,
    BorderStyleDashed = 3,
    BorderStyleSolid = 4,
    BorderStyleDouble = 5,
    BorderStyleGroove = 6,
    BorderStyleRidge = 7,
    BorderStyleInset = 8,
    BorderStyleOutset = 9
};
// The numbers start at 3 and skip 5, so 0, 1, 2 and 5 have no name here, though they can still be
// stored.
enum BoxplotStyle : std::int32_t {
    BoxplotStyleModern = 3,
    BoxplotStyleGlass = 4,
    BoxplotStyleClassic = 6,
    BoxplotStyleClassicTwoTone = 7
};
// No enumerator is 0, so a zero-initialized ColorMode names none of these modes.
enum ColorMode : std::int32_t {
    ColorModeUser = 1,
    ColorModeAuto = 2,
    ColorModeMatch = 4
};
enum FontWeight : std::int32_t {
    FontWeightNormal = 0,
    FontWeightBold = 1
};
// HAlign and VAlign share Center = 1 and Auto = 3, but their 0 and 2 are mirrored (Left and Bottom
// are 0, Right and Top are 2).
enum HAlign : std::int32_t {
    HAlignLeft = 0,
    HAlignCenter = 1,
    HAlignRight = 2,
    HAlignAuto = 3
};
enum LineEnd : std::int32_t {
    LineEndNone = 0,
    LineEndArrow = 1,
    LineEndOpenArrow = 2,
    LineEndDot = 3
};
// The values rise with the size, from 0 to 6, so ordered comparisons follow size order.
enum LineEndSize : std::int32_t {
    LineEndSizeSmallest = 0,
    LineEndSizeSmaller = 1,
    LineEndSizeSmall = 2,
    LineEndSizeMedium = 3,
    LineEndSizeLarge = 4,
    LineEndSizeLarger = 5,
    LineEndSizeLargest = 6
};
enum LineInterpolationMode : std::int32_t {
    LineInterpolationModeLinear = 0,
    LineInterpolationModeStep = 1,
    LineInterpolationModeJump = 2
};
// Unlike StylesLinePattern below, 0 here is None and Solid is 1, so casting one enum to the other
// shifts the meaning: LinePatternSolid (1) read as a StylesLinePattern is Dashed.
enum LinePattern : std::int32_t {
    LinePatternNone = 0,
    LinePatternSolid = 1,
    LinePatternDashed = 2,
    LinePatternDotted = 3
};
enum LineVisibility : std::int32_t {
    LineVisibilityAutomatic = 0,
    LineVisibilityOn = 1,
    LineVisibilityOff = 2
};
enum MarkLabelsMode : std::int32_t {
    MarkLabelsModeAll = 0,
    MarkLabelsModeSelection = 1,
    MarkLabelsModeHighlight = 2,
    MarkLabelsModeLineEnds = 3,
    MarkLabelsModeRange = 4,
    MarkLabelsModeMostRecent = 5
};
enum MarkLabelsScope : std::int32_t {
    MarkLabelsScopeTable = 0,
    MarkLabelsScopePane = 1,
    MarkLabelsScopeCell = 2,
    MarkLabelsScopeMultiMark = 3
};
enum MarkMarkersMode : std::int32_t {
    MarkMarkersModeAuto = 0,
    MarkMarkersModeAll = 1,
    MarkMarkersModeNone = 2
};
enum Orientation : std::int32_t {
    OrientationVertical = 0,
    OrientationHorizontal = 1,
    OrientationAuto = 2
};
// The values rise from no rounding to the largest, so a larger number means more rounding.
enum Rounding : std::int32_t {
    RoundingNone = 0,
    RoundingSmall = 1,
    RoundingMedium = 2,
    RoundingLarge = 3
};
enum StylesLinePattern : std::int32_t {
    StylesLinePatternSolid = 0,
    StylesLinePatternDashed = 1,
    StylesLinePatternDotted = 2
};
enum LumoraFontStyle : std::int32_t {
    LumoraFontStyleNormal = 0,
    LumoraFontStyleItalic = 1
};
// The numbers skip 2, so LineThrough is 3.
enum TextDecoration : std::int32_t {
    TextDecorationNone = 0,
    TextDecorationUnderline = 1,
    TextDecorationLineThrough = 3
};
// The numbers skip 1, so On is 2 and Auto is 3.
enum TextWrapMode : std::int32_t {
    TextWrapModeOff = 0,
    TextWrapModeOn = 2,
    TextWrapModeAuto = 3
};
enum VAlign : std::int32_t {
    VAlignBottom = 0,
    VAlignCenter = 1,
    VAlignTop = 2,
    VAlignAuto = 3
};
enum WhiskerEnd : std::int32_t {
    WhiskerEndNone = 0,
    WhiskerEndSmall = 1,
    WhiskerEndLarge = 2
};
