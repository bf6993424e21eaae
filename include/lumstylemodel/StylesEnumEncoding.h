// The words under which the style enumerations are stored in documents, and
// the conversions between the old and new forms of a line pattern.
//
//   using StylesEnumEncoding::BorderStyleEncodings;
//   BorderStyleEncodings::sSingleton.Encode(BorderStyleSolid);          // u"solid"
//   BorderStyleEncodings::sSingleton.Decode(u"groove", true);          // BorderStyleGroove
//   BorderStyleEncodings::sSingleton.Decode(u"Solid", false);          // BorderStyleNone
//   PaletteTypeEncodings().Encode(ColorPaletteTypeOrderedDiverging);   // u"ordered-diverging"
//
// Each table class builds its full table in its default constructor. The
// sSingleton of every StylesEnumEncoding table is built when the library is
// loaded, before any other static object of the library, and never changes:
// it may be read from any thread and from other static initialisers. A value
// without a word raises XMLEnumEncodingException on Encode (for example
// BoxplotStyle 0 or TextDecoration 2).
#pragma once

#include <lumstylemodel/EnumXMLEncoding.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/PaletteDeclarations.h>
#include <lumstylemodel/StyleEnumerations.h>
#include <lumstylemodel/foundation/TString.h>

// Declares a table class over EnumXMLEncoding<Enum, TString>. The classes
// differ only in their rows, which live with the constructors.
#define LUMSTYLEMODEL_ENUM_TABLE_CLASS(Name, Enum, ...)                                                                \
    class LUMSTYLEMODEL_API Name : public EnumXMLEncoding<Enum, TString> {                                             \
    public:                                                                                                            \
        Name();                                                                                                        \
        Name(Name const &) = default;                                                                                  \
        Name(Name &&) noexcept = default;                                                                              \
        Name &operator=(Name const &) = default;                                                                       \
        Name &operator=(Name &&) noexcept = default;                                                                   \
        ~Name() = default;                                                                                             \
        __VA_ARGS__                                                                                                    \
    }

#define LUMSTYLEMODEL_STYLES_ENUM_TABLE(Name, Enum)                                                                    \
    LUMSTYLEMODEL_ENUM_TABLE_CLASS(Name, Enum, static const Name sSingleton;)

namespace StylesEnumEncoding {
LUMSTYLEMODEL_STYLES_ENUM_TABLE(AnimationOnEncodings, AnimationOn);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(AnimationStyleEncodings, AnimationStyle);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(BodyTypeEncodings, BodyType);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(BorderStyleEncodings, BorderStyle);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(BoxplotStyleEncodings, BoxplotStyle);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(ColorModeEncodings, ColorMode);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(FontWeightEncodings, FontWeight);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(HAlignEncodings, HAlign);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(LineEndEncodings, LineEnd);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(LineEndSizeEncodings, LineEndSize);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(LineInterpolationModeEncodings, LineInterpolationMode);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(RenderLinePatternEncodings, LinePattern);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(LineVisibilityEncodings, LineVisibility);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(MarkLabelsModeEncodings, MarkLabelsMode);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(MarkLabelsScopeEncodings, MarkLabelsScope);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(MarkMarkersModeEncodings, MarkMarkersMode);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(OrientationEncodings, Orientation);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(RoundingEncodings, Rounding);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(StylesLinePatternEncodings, StylesLinePattern);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(LumoraFontStyleEncodings, LumoraFontStyle);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(TextDecorationEncodings, TextDecoration);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(TextWrapModeEncodings, TextWrapMode);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(VAlignEncodings, VAlign);
LUMSTYLEMODEL_STYLES_ENUM_TABLE(WhiskerEndEncodings, WhiskerEnd);
} // namespace StylesEnumEncoding

// The palette-type table has no shared instance; callers build their own.
LUMSTYLEMODEL_ENUM_TABLE_CLASS(PaletteTypeEncodings, ColorPaletteType, );

#undef LUMSTYLEMODEL_STYLES_ENUM_TABLE
#undef LUMSTYLEMODEL_ENUM_TABLE_CLASS

// Conversions between the old single line pattern and the new pair of a
// visibility and a pattern. Splitting an old value 0 to 3 with OldToNewPattern
// and OldToNewVisibility and joining it with NewToOldPattern gives it back.
namespace StylesEnumUtils {
// Off gives none; automatic and on give the pattern, with an unknown pattern read as solid.
LUMSTYLEMODEL_API LinePattern NewToOldPattern(LineVisibility visibility, StylesLinePattern pattern);
// None and any unknown value give solid.
LUMSTYLEMODEL_API StylesLinePattern OldToNewPattern(LinePattern pattern);
// None gives off; every other value gives on, never automatic.
LUMSTYLEMODEL_API LineVisibility OldToNewVisibility(LinePattern pattern);
} // namespace StylesEnumUtils
