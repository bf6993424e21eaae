// Random rules of every kind with random settings, for property tests of
// readers and writers: formats with every kind of value, the twelve encoding
// kinds with every setting moved from its default at random, data values of
// every form (NaN, -0, special values, tuples, null tuples), collation records
// and palettes. Texts are valid Unicode (a document cannot carry an unpaired
// surrogate).
#pragma once

#include <lumstylemodel/lumstylemodel.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace testrules {

// Draws random style rules from one Mersenne Twister seeded by the constructor, so a seed
// reproduces the same rules only while the same calls are made in the same order; adding or
// removing a draw anywhere shifts every later value. Primitive draws (Chance, Int, Int64, Int32,
// Real, Float, Color, Text) feed composite ones: Value builds nested data values, Key and Palette
// collect them, Selector builds a StyleContext, and Rule picks FormatRule or EncodingRule.
// EncodingRule fills kind-specific settings, shares ramp and quantitative settings through Ramp
// and Quantitative, and finishes every encoding with CollationRecord.
class RandomRules {
public:
    explicit RandomRules(std::uint32_t seed) : m_random(seed) {}

    // Int(0, 99) yields one of 100 values, so Chance(30) is true for 0 through 29; Chance(0) is
    // never true and Chance(100) always is.
    bool Chance(int percent) { return Int(0, 99) < percent; }
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // Each of the four cases is drawn a quarter of the time, so the extremes and small values near
    // zero turn up far more often than a uniform draw over the whole range would give them.
    std::int64_t Int64() {
        switch (Int(0, 3)) {
        case 0: return Int(-5, 5);
        case 1: return std::numeric_limits<std::int64_t>::min();
        case 2: return std::numeric_limits<std::int64_t>::max();
        default: return std::uniform_int_distribution<std::int64_t>()(m_random);
        }
    }
    std::int32_t Int32() {
        switch (Int(0, 3)) {
        case 0: return Int(-3, 3);
        case 1: return std::numeric_limits<std::int32_t>::min();
        case 2: return std::numeric_limits<std::int32_t>::max();
        default: return std::uniform_int_distribution<std::int32_t>()(m_random);
        }
    }
    double Real() {
        switch (Int(0, 7)) {
        case 0: return -0.0;
        case 1: return std::numeric_limits<double>::quiet_NaN();
        case 2: return Chance(50) ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
        case 3: return std::numeric_limits<double>::denorm_min();
        case 4: return std::numeric_limits<double>::max();
        case 5: return 0.1 * Int(-100, 100);
        default:
            // Keeps the random sign and mantissa bits and replaces the 11-bit exponent field with
            // 0 to 2046; 2047, the field value of infinity and NaN, is never drawn, and 0 gives
            // zero or a subnormal, so this case yields only finite values.
            return std::bit_cast<double>((std::uniform_int_distribution<std::uint64_t>()(m_random) & ~(0x7FFull << 52)) |
                                         (std::uint64_t(Int(0, 2046)) << 52));
        }
    }
    float Float() {
        switch (Int(0, 5)) {
        case 0: return -0.0f;
        case 1: return std::numeric_limits<float>::denorm_min();
        case 2: return std::numeric_limits<float>::max();
        case 3: return 0.1f * static_cast<float>(Int(-100, 100));
        default:
            // Same construction as Real for float: the 8-bit exponent field gets 0 to 254, never
            // 255, and no other case returns NaN or infinity, so Float never yields them.
            return std::bit_cast<float>((static_cast<std::uint32_t>(m_random()) & ~(0xFFu << 23)) |
                                        (std::uint32_t(Int(0, 254)) << 23));
        }
    }
    // Alpha is opaque 255 in 70 percent of colors and any value from 0 to 255 otherwise.
    ColorObject Color() { return ColorObject::FromRGBA(Int(0, 255), Int(0, 255), Int(0, 255), Chance(70) ? 255 : Int(0, 255)); }

    // Letters, digits, punctuation that JSON escapes, control characters, NUL,
    // accented letters and a character outside the basic plane.
    TString Text(int maxLength = 8) {
        // The 17 characters fill picks 0 to 16; index 17 would be the array's terminating zero, so
        // picks 17 and 18 are handled separately below.
        static constexpr char16_t s_alphabet[] = u"aZ09 -_./~\"\\\n\t\x01\u00e9\u4e2d";
        std::u16string text;
        // The length counts picks, not UTF-16 units: pick 18 appends a surrogate pair, so Text(4)
        // can hold up to 8 units.
        int const length = Int(0, maxLength);
        for (int i = 0; i < length; ++i) {
            int const pick = Int(0, 18);
            if (pick == 18) {
                text += u"\U0001F600";
            } else if (pick == 17) {
                text += char16_t(0);
            } else {
                text += s_alphabet[pick];
            }
        }
        return TString(std::move(text));
    }

    DataValue Value(int depth = 0) {
        // Below depth 2 the draw covers 0 to 9, so 8 and 9 reach the tuple case; from depth 2 it
        // stops at 7, so a tuple built at depth 1 holds only values from cases 0 to 7, null tuples
        // included.
        switch (Int(0, depth < 2 ? 9 : 7)) {
        // The collation name is empty in 30 percent of values, otherwise a short random text.
        case 0: return DataValue(Collation(Chance(30) ? TString() : Text(4)), Text());
        case 1: return DataValue::MakeInt(Int64());
        case 2: return DataValue::MakeReal(Real());
        case 3: return DataValue::MakeBool(Chance(50));
        case 4: return DataValue::MakeDate(Int32(), Int(-1, 13), Int(0, 31));
        case 5: return DataValue(static_cast<DataValueTypes::Special>(Int(0, 10)), static_cast<DataType>(Int(0, 9)));
        case 6: return DataValue();
        case 7: return DataValue(RefCntPtr<Tuple>());
        default: {
            std::vector<DataValue> values;
            // Zero children can be drawn, giving an empty tuple object, distinct from the null
            // pointer of case 7.
            for (int i = Int(0, 3); i > 0; --i)
                values.push_back(Value(depth + 1));
            return DataValue(MakeRefCnt<Tuple>(std::move(values)));
        }
        }
    }

    MultiBucket Key() {
        MultiBucket key;
        // Zero to three buckets, so an empty key can be drawn.
        for (int i = Int(0, 3); i > 0; --i)
            key.AddBucket(Value());
        return key;
    }

    LumoraColorPalette Palette() {
        // The string id is 0 in 70 percent of palettes and the last argument is 0 in half; zero to
        // five colors follow.
        LumoraColorPalette palette(ColorPaletteID(Text(6)), static_cast<ColorPaletteType>(Int(0, 2)),
                                   static_cast<CoreData::StringId>(Chance(70) ? 0 : Int32()),
                                   Chance(50) ? 0 : Int32());
        for (int i = Int(0, 5); i > 0; --i)
            palette.AddColor(Color());
        return palette;
    }

    StyleContext Selector() {
        // Ninety percent of elements come from 0 to 59; the rest are any int32, which may lie
        // outside that range.
        StyleContext context(static_cast<StyleElement>(Chance(90) ? Int(0, 59) : Int32()));
        if (Chance(40)) {
            std::vector<FieldName> fields;
            for (int i = Int(0, 3); i > 0; --i)
                fields.emplace_back(Chance(10) ? TString() : Text(6));
            context.SetFieldNames(fields);
        }
        // Each optional field below is set in one selector out of five, with any int32 cast to the
        // enum-typed ones.
        if (Chance(20))
            context.SetFieldType(static_cast<FieldType>(Int32()));
        if (Chance(20))
            context.SetFieldScope(static_cast<StyleFieldScope>(Int32()));
        if (Chance(20))
            context.SetDataClass(static_cast<StyleDataClass>(Int32()));
        if (Chance(20))
            context.SetPseudoClass(static_cast<StylePseudoClass>(Int32()));
        if (Chance(20))
            context.SetClass(Text());
        if (Chance(20))
            context.SetID(Text());
        return context;
    }

    // A collation record that an encoding could hold: flags, and a tree made
    // from a key with strings and the history of renderings ending with it.
    void CollationRecord(Encoding &encoding) {
        // Both flags are set on every encoding; only 30 percent go on to get a tree and history.
        encoding.SetNoCollationUpdate(Chance(20));
        encoding.SetAlreadyCheckedForNoCollationUpdate(Chance(20));
        if (!Chance(30))
            return;
        MultiBucket key;
        // The key always starts with a collated string bucket, then may add an int and a tuple
        // holding a collated string and a date.
        key.AddBucket(DataValue(Collation(Text(4)), TString(u"x")));
        if (Chance(50))
            key.AddBucket(DataValue::MakeInt(1));
        if (Chance(50))
            key.AddBucket(DataValue(MakeRefCnt<Tuple>(std::vector<DataValue>{
                DataValue(Collation(Text(3)), TString(u"y")), DataValue::MakeDate(2024, 1, 1)})));
        TypeAndCollationTree tree(key);
        std::vector<TString> history;
        for (int i = Int(0, 2); i > 0; --i)
            history.push_back(Text());
        // ToString is read before tree is moved into the encoding, so the history's last entry
        // matches the stored tree; reversing the two would read a moved-from tree.
        history.push_back(tree.ToString());
        encoding.RestoreCollationRecord(std::move(tree), std::move(history));
    }

    // The word, when given, reaches only the plain string case of FormatRule; encodings ignore it.
    // Rules are formats 45 percent of the time.
    RefCntPtr<Attribute> Rule(StyleAttribute property, char16_t const *word = nullptr) {
        StyleContext const selector = Selector();
        RefCntPtr<Attribute> rule = Chance(45) ? RefCntPtr<Attribute>(FormatRule(selector, property, word))
                                               : RefCntPtr<Attribute>(EncodingRule(selector, property));
        // Important is set after either branch, on one rule in five.
        rule->SetImportant(Chance(20));
        return rule;
    }

    RefCntPtr<Format> FormatRule(StyleContext const &selector, StyleAttribute property, char16_t const *word) {
        auto format = MakeRefCnt<Format>(selector, property);
        switch (Int(0, 7)) {
        case 0: format->SetBool(Chance(50)); break;
        case 1: format->SetInt(Int32()); break;
        case 2: format->SetFloat(Float()); break;
        case 3: format->SetColor(Color()); break;
        case 4: format->SetString(word != nullptr ? TString(word) : Text()); break;
        case 5: {
            FormattedText rich;
            for (int i = Int(0, 3); i > 0; --i)
                rich.AddRun(Text(), Chance(80) ? Int(0, 7) : Int32());
            format->SetRichText(rich);
            break;
        }
        case 6: format->SetString(TString(Chance(50) ? u"-0" : u"1e+20")); break;
        default: format->SetString(Text()); break;
        }
        return format;
    }

    RefCntPtr<Encoding> EncodingRule(StyleContext const &selector, StyleAttribute property) {
        RefCntPtr<Encoding> encoding;
        // Int(1, 12) draws a kind number matched against the encoding type constants; any number
        // no case lists builds a TextEncoding.
        switch (Int(1, 12)) {
        case StyleEncodingTypePaletteColor: {
            auto e = MakeRefCnt<PaletteColorEncoding>(selector, property);
            if (Chance(60))
                e->SetBasePalette(ColorPaletteID(Text(6)));
            for (int i = Int(0, 4); i > 0; --i)
                e->GetMapping().insert_or_assign(Key(), Color());
            for (int i = Int(0, 2); i > 0; --i)
                e->GetCategoryMapping().insert_or_assign(Value(), ColorPaletteID(Text(5)));
            e->SetCustomized(Chance(50));
            encoding = e;
            break;
        }
        case StyleEncodingTypeShape: {
            auto e = MakeRefCnt<ShapeEncoding>(selector, property);
            if (Chance(60))
                e->SetBasePalette(Text(6));
            for (int i = Int(0, 4); i > 0; --i)
                e->GetMapping().insert_or_assign(Key(), Text(5));
            e->SetCustomized(Chance(50));
            encoding = e;
            break;
        }
        case StyleEncodingTypeInterpolatedColor: {
            auto e = MakeRefCnt<InterpolatedColorEncoding>(selector, property);
            Ramp(*e);
            encoding = e;
            break;
        }
        case StyleEncodingTypeCustomInterpolatedColor: {
            auto e = MakeRefCnt<CustomInterpolatedColorEncoding>(selector, property);
            Ramp(*e);
            if (Chance(70))
                e->SetPalette(Palette());
            encoding = e;
            break;
        }
        case StyleEncodingTypeSpace: {
            auto e = MakeRefCnt<AxisTickMarkSpaceEncoding_OrSomething>(selector, property);
            if (Chance(30))
                e->SetRangeType(static_cast<AxisRangeType>(Int32()));
            if (Chance(40))
                e->SetFixedRange({Chance(50) ? Value() : DataValue(), Chance(50) ? Value() : DataValue()});
            if (Chance(40))
                e->SetMajorTickInfo(lumdatamodel::TickPlacement(Value(), Value(), static_cast<TickSpacingUnits>(Int32())));
            if (Chance(40))
                e->SetMinorOrigin(Value());
            if (Chance(40))
                e->SetMinorUnits(static_cast<TickSpacingUnits>(Int(0, 12)));
            e->SetMajorShow(Chance(70));
            e->SetMinorShow(Chance(70));
            e->SetReverse(Chance(30));
            e->SetDomainExpandIncludeZero(Chance(70));
            if (Chance(30))
                e->SetFoldAxis(static_cast<AxisFoldState>(Int32()));
            if (Chance(30))
                e->SetScaleType(static_cast<ScaleType>(Int32()));
            if (Chance(30))
                e->SetProjection(Text());
            encoding = e;
            break;
        }
        case StyleEncodingTypeCategoricalSize: {
            // The pair's first value comes from -2 to 9 and its second from 0 to 9, so the first
            // can be negative or exceed the second, as in (7, 2).
            auto e = MakeRefCnt<CategoricalSizeEncoding>(selector, property, std::pair<int, int>(Int(-2, 9), Int(0, 9)));
            if (Chance(50))
                e->SetMinToMaxRatio(Real());
            e->SetReversed(Chance(50));
            e->SetCustomized(Chance(50));
            encoding = e;
            break;
        }
        case StyleEncodingTypeQuantitativeSize: {
            auto e = MakeRefCnt<QuantitativeSizeEncoding>(selector, property);
            Quantitative(*e);
            encoding = e;
            break;
        }
        case StyleEncodingTypeRangeSize: {
            auto e = MakeRefCnt<RangeSizeEncoding>(selector, property);
            Quantitative(*e);
            e->SetCustomized(Chance(50));
            encoding = e;
            break;
        }
        case StyleEncodingTypeCenterSize: {
            auto e = MakeRefCnt<CenterSizeEncoding>(selector, property);
            Quantitative(*e);
            e->SetCustomized(Chance(50));
            encoding = e;
            break;
        }
        case StyleEncodingTypeColumnWidth: {
            auto e = MakeRefCnt<ColumnWidthEncoding>(selector, property);
            if (Chance(50))
                e->SetDefaultWidth(Int32());
            for (int i = Int(0, 4); i > 0; --i)
                e->SetWidthOverride(static_cast<unsigned int>(Int32()), Int32());
            encoding = e;
            break;
        }
        case StyleEncodingTypeCategoricalHighlight:
            // Highlight encodings get no settings beyond the collation record added below.
            encoding = MakeRefCnt<CategoricalHighlightEncoding>(selector, property);
            break;
        default: encoding = MakeRefCnt<TextEncoding>(selector, property); break;
        }
        // Runs for every kind, including the TextEncoding of the default case.
        CollationRecord(*encoding);
        return encoding;
    }

private:
    // Shared by the interpolated and custom interpolated color kinds; the custom kind adds an
    // optional palette after it.
    void Ramp(InterpolatedColorEncoding &e) {
        if (Chance(50))
            e.SetPaletteId(ColorPaletteID(Text(6)));
        e.SetReversed(Chance(30));
        if (Chance(40))
            e.SetNumSteps(Int32());
        if (Chance(40))
            e.SetFixedMin(Value());
        if (Chance(40))
            e.SetFixedMax(Value());
        if (Chance(40))
            e.SetFixedCenter(Value());
        e.SetCenterSymmetric(Chance(70));
        if (Chance(30))
            e.SetTotalsInclusion(static_cast<TotalsInclusion>(Int32()));
    }

    // Used by the quantitative, range and center size kinds.
    void Quantitative(QuantitativeSizeEncoding &e) {
        if (Chance(50))
            e.SetMinToMaxRatio(Real());
        e.SetReversed(Chance(40));
        if (Chance(40))
            e.SetFixedMin(Value());
        if (Chance(40))
            e.SetFixedMax(Value());
        e.SetFromZero(Chance(40));
        // The qualified call runs QuantitativeSizeEncoding's own SetCustomized even when e is a
        // range or center size encoding; those callers then draw a second flag through their own
        // SetCustomized.
        e.QuantitativeSizeEncoding::SetCustomized(Chance(50));
    }

    // mt19937's raw output is fixed by the C++ standard, but uniform_int_distribution's mapping is
    // not, so one seed can yield different rules on another standard library.
    std::mt19937 m_random;
};

} // namespace testrules
