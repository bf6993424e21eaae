/*
 * Reads and writes the style rules of a JSON style document. Each rule is a selector, a property,
 * an optional "important" flag and exactly one value: either a plain Format value or an Encoding
 * with settings that depend on its kind. ReadRule checks the value keys, then reads the selector
 * and property, then builds a Format, or builds an Encoding through MakeEncoding and a per-kind
 * reader function run by EncodingReader. Writing runs the other way. WriteRuleWith classifies a
 * Format's text into word, bool, int, float, colour or text. EncodingWriter writes only the
 * encoding settings that differ from a new encoding of the same kind and property. Map entries are
 * sorted with CompareDataValues or CompareMultiBuckets, so the output does not depend on map
 * iteration order.
 */
#include "io/Rules.h"
#include "io/ElementWords.h"
#include "io/Values.h"

#include <lumstylemodel/AxisSpaceEncoding.h>
#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/ColumnWidthEncoding.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/HighlightAndTextEncodings.h>
#include <lumstylemodel/InterpolatedColorEncodings.h>
#include <lumstylemodel/SizeEncodings.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace lumstylemodel::io::detail {

using Kind = StyleDocumentError::Kind;
using Layout = JsonWriter::Layout;

// ---- Orders of data values, for writing map entries in one order ----

namespace {

// The form of a value, in the order values of different forms sort.
int FormOf(DataValue const &value) {
    // Values for which IsKindOnly holds take form 0 whatever their data type, so they sort before
    // every other form.
    if (IsKindOnly(value))
        return 0;
    switch (value.GetDataType()) {
    case DataTypeBool: return 1;
    case DataTypeInteger: return 2;
    case DataTypeReal: return 3;
    case DataTypeDate: return 4;
    case DataTypeString: return 5;
    // Any other data type is treated as a tuple by CompareDataValues; it takes form 6 and so sorts
    // last.
    default: return 6;
    }
}

// Gives -1, 0 or 1 using only operator<, so any type with a strict order works. Two values where
// neither is less than the other count as equal.
template <class T>
int Compare3(T const &a, T const &b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// A total order on data values: first by form (FormOf), then by content within the form. Every
// path returns exactly -1, 0 or 1. For example, false sorts before true, which sorts before any
// integer, because bool is form 1 and integer form 2. SortedEntries repeats the string fast path
// of this function, so the two must change together.
int CompareDataValues(DataValue const &a, DataValue const &b) {
    // Map keys are mostly texts: two non-empty ones (so of the string form)
    // compare with one read of each.
    if (a.GetDataType() == DataTypeString && b.GetDataType() == DataTypeString && !a.IsSpecial() && !b.IsSpecial()) {
        TString const &x = a.GetString();
        TString const &y = b.GetString();
        if (!x.IsEmpty() && !y.IsEmpty()) {
            // Texts compare by their str() contents. Only on a tie does the collation name decide,
            // so equal texts under different collations still sort apart instead of colliding as
            // map keys.
            if (int const c = x.str().compare(y.str()))
                return c < 0 ? -1 : 1;
            return Compare3(a.GetCollation().GetName().str(), b.GetCollation().GetName().str());
        }
    }
    int const form = FormOf(a);
    if (int const c = Compare3(form, FormOf(b)))
        return c;
    switch (form) {
    case 0:
        // Two form-0 values compare by special code, then by data type, so kind-only values of
        // different types do not tie.
        if (int const c = Compare3<std::int32_t>(a.GetSpecial(), b.GetSpecial()))
            return c;
        return Compare3<std::int32_t>(a.GetDataType(), b.GetDataType());
    case 1: return Compare3(a.GetBool(), b.GetBool());
    case 2: return Compare3(a.GetInt(), b.GetInt());
    // Reals compare by their bit patterns, not numerically. This gives a strict order even for NaN
    // and tells 0.0 from -0.0. Negative numbers do not sort below positive ones: -1.0 has the sign
    // bit set, so its pattern is larger than that of 2.0.
    case 3: return Compare3(std::bit_cast<std::uint64_t>(a.GetReal()), std::bit_cast<std::uint64_t>(b.GetReal()));
    case 4: {
        // Dates compare field by field: year first, then month, then day.
        DataValue::Date const x = a.GetDate();
        DataValue::Date const y = b.GetDate();
        if (int const c = Compare3(x.year, y.year))
            return c;
        if (int const c = Compare3(x.month, y.month))
            return c;
        return Compare3(x.day, y.day);
    }
    case 5:
        if (int const c = a.GetString().str().compare(b.GetString().str()))
            return c < 0 ? -1 : 1;
        return Compare3(a.GetCollation().GetName().str(), b.GetCollation().GetName().str());
    default: {
        // A null tuple sorts before a non-null one, and two nulls tie. Otherwise values compare
        // element by element, recursively, and a tuple that is a prefix of another sorts first;
        // for example, (1, 2) sorts before (1, 2, 0).
        RefCntPtr<Tuple> const &x = a.GetTuple();
        RefCntPtr<Tuple> const &y = b.GetTuple();
        if (!x || !y)
            return Compare3(bool(x), bool(y));
        auto const &left = x->GetValues();
        auto const &right = y->GetValues();
        for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
            if (int const c = CompareDataValues(left[i], right[i]))
                return c;
        }
        return Compare3(left.size(), right.size());
    }
    }
}

// Lexicographic over the bucket values, compared with CompareDataValues. A key that is a prefix of
// a longer key sorts first.
int CompareMultiBuckets(MultiBucket const &a, MultiBucket const &b) {
    auto const &left = a.GetBuckets();
    auto const &right = b.GetBuckets();
    for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
        if (int const c = CompareDataValues(left[i], right[i]))
            return c;
    }
    return Compare3(left.size(), right.size());
}

namespace {

// ---- Encodings: construction, shared by the reader and the writer's defaults ----

RefCntPtr<Encoding> MakeEncoding(StyleEncodingType type, StyleContext const &context, StyleAttribute property) {
    // Makes a new encoding of the given kind for the selector and property. The reader fills it
    // from the document, and the writer uses one as the baseline for omitted settings, so both
    // sides start from the same values. A type value outside these cases gives a null pointer.
    switch (type) {
    case StyleEncodingTypePaletteColor: return MakeRefCnt<PaletteColorEncoding>(context, property);
    case StyleEncodingTypeInterpolatedColor: return MakeRefCnt<InterpolatedColorEncoding>(context, property);
    case StyleEncodingTypeShape: return MakeRefCnt<ShapeEncoding>(context, property);
    case StyleEncodingTypeSpace: return MakeRefCnt<AxisTickMarkSpaceEncoding_OrSomething>(context, property);
    case StyleEncodingTypeCategoricalSize:
        // The range only sets the starting ratio, which documents always give
        // or leave at this default.
        return MakeRefCnt<CategoricalSizeEncoding>(context, property, std::pair<int, int>(0, 0));
    case StyleEncodingTypeCategoricalHighlight: return MakeRefCnt<CategoricalHighlightEncoding>(context, property);
    case StyleEncodingTypeQuantitativeSize: return MakeRefCnt<QuantitativeSizeEncoding>(context, property);
    case StyleEncodingTypeRangeSize: return MakeRefCnt<RangeSizeEncoding>(context, property);
    case StyleEncodingTypeCenterSize: return MakeRefCnt<CenterSizeEncoding>(context, property);
    case StyleEncodingTypeText: return MakeRefCnt<TextEncoding>(context, property);
    case StyleEncodingTypeCustomInterpolatedColor:
        return MakeRefCnt<CustomInterpolatedColorEncoding>(context, property);
    case StyleEncodingTypeColumnWidth: return MakeRefCnt<ColumnWidthEncoding>(context, property);
    }
    return {};
}

// ---- Reading ----

constexpr std::array<std::string_view, 18> s_ruleKeys{
    "element",  "fields", "fieldType", "fieldScope", "dataClass", "pseudoClass", "class",    "id",      "important",
    "property", "bool",   "int",       "float",      "color",     "text",        "word",     "richText", "encoding"};
// The positions of s_ruleKeys, in the same order. ObjectMembers<18> finds members by these
// indices, so the enum and the array must change together. The value keys run contiguously from
// BoolValue to EncodingValue, and ReadRule loops over that span.
enum RuleKey {
    Element,
    Fields,
    FieldTypeKey,
    FieldScopeKey,
    DataClassKey,
    PseudoClassKey,
    ClassKey,
    IdKey,
    Important,
    Property,
    BoolValue,
    IntValue,
    FloatValue,
    ColorValue,
    TextValue,
    WordValue,
    RichTextValue,
    EncodingValue,
};
// The expected text used when a rule has no value key, or more than one.
constexpr std::string_view s_valueChoice =
    "exactly one of \"bool\", \"int\", \"float\", \"color\", \"text\", \"word\", \"richText\", \"encoding\"";

// A string must be a known element word. Objects, arrays, booleans and null are type errors. A
// number is read as an int32 and cast to StyleElement as given, so element numbers without a word
// still read back.
StyleElement ReadElement(DocumentReader const &reader, std::uint32_t node) {
    if (reader[node].kind == JsonKind::String) {
        std::string_view const word = reader.Text(node);
        if (auto const element = ElementFromWord(word))
            return *element;
        reader.Fail(node, Kind::UnknownWord, "no element is named \"" + std::string(word) + "\"",
                    "an element word or number");
    }
    if (reader[node].kind == JsonKind::Object || reader[node].kind == JsonKind::Array ||
        reader[node].kind == JsonKind::Boolean || reader[node].kind == JsonKind::Null)
        reader.FailType(node, "an element word or number");
    return static_cast<StyleElement>(reader.ReadInt32(node));
}

// Works like ReadElement, except that names resolve through the vocabulary's declared properties,
// so a name is only known if the document declared it.
StyleAttribute ReadProperty(DocumentReader const &reader, std::uint32_t node, PropertyVocabulary const &vocabulary) {
    if (reader[node].kind == JsonKind::String) {
        std::string_view const name = reader.Text(node);
        if (auto const property = vocabulary.FindProperty(name))
            return *property;
        reader.Fail(node, Kind::UnknownWord, "no property is named \"" + std::string(name) + "\"",
                    "a name declared under \"properties\", or a property number");
    }
    if (reader[node].kind == JsonKind::Object || reader[node].kind == JsonKind::Array ||
        reader[node].kind == JsonKind::Boolean || reader[node].kind == JsonKind::Null)
        reader.FailType(node, "a property name or number");
    return static_cast<StyleAttribute>(reader.ReadInt32(node));
}

// The element is required. Every other part of the selector is set only when its key is present,
// so absent keys keep whatever the StyleContext constructor gave. WriteSelector leaves a part out
// when it is FieldTypeAny, zero or empty.
StyleContext ReadSelector(DocumentReader const &reader, ObjectMembers<18> const &members) {
    StyleContext context(ReadElement(reader, members.Require(Element)));
    if (members.Has(Fields)) {
        std::uint32_t const list = members.Get(Fields);
        reader.ExpectArray(list, "the field names of the selector");
        std::vector<FieldName> fields;
        // The array's length is known up front, so the vector is reserved once and field names
        // keep their document order.
        fields.reserve(reader[list].length);
        JsonTree const &tree = reader.GetTree();
        for (std::uint32_t field = tree.FirstChild(list); field != JsonTree::sm_none; field = tree.NextSibling(field))
            fields.emplace_back(reader.ReadText(field, "a field name"));
        context.SetFieldNames(fields);
    }
    if (members.Has(FieldTypeKey))
        context.SetFieldType(static_cast<FieldType>(reader.ReadInt32(members.Get(FieldTypeKey))));
    if (members.Has(FieldScopeKey))
        context.SetFieldScope(static_cast<StyleFieldScope>(reader.ReadInt32(members.Get(FieldScopeKey))));
    if (members.Has(DataClassKey))
        context.SetDataClass(static_cast<StyleDataClass>(reader.ReadInt32(members.Get(DataClassKey))));
    if (members.Has(PseudoClassKey))
        context.SetPseudoClass(static_cast<StylePseudoClass>(reader.ReadInt32(members.Get(PseudoClassKey))));
    if (members.Has(ClassKey))
        context.SetClass(reader.ReadText(members.Get(ClassKey), "the class text"));
    if (members.Has(IdKey))
        context.SetID(reader.ReadText(members.Get(IdKey), "the ID text"));
    return context;
}

// The node must be an array of run objects, each with a required "text" and an optional
// "emphasis". Emphasis is either an array of words whose bits are ORed together, or an integer
// taken as is. With no emphasis the run is Plain.
FormattedText ReadRichText(DocumentReader const &reader, std::uint32_t node) {
    static constexpr std::array<std::string_view, 2> s_runKeys{"text", "emphasis"};
    reader.ExpectArray(node, "the runs of a rich text");
    FormattedText text;
    JsonTree const &tree = reader.GetTree();
    for (std::uint32_t run = tree.FirstChild(node); run != JsonTree::sm_none; run = tree.NextSibling(run)) {
        ObjectMembers<2> const members(reader, run, s_runKeys, "a run of rich text");
        TString runText = reader.ReadText(members.Require(0));
        std::int32_t emphasis = FormattedText::Plain;
        if (members.Has(1)) {
            std::uint32_t const words = members.Get(1);
            if (reader[words].kind == JsonKind::Array) {
                for (std::uint32_t word = tree.FirstChild(words); word != JsonTree::sm_none;
                     word = tree.NextSibling(word)) {
                    std::int32_t const bit = reader.ReadWord(word, EmphasisWords());
                    // A word whose bit is already set is reported as a duplicate. Without this
                    // check, repeating a word would be silently absorbed by the OR.
                    if ((emphasis & bit) != 0)
                        reader.Fail(word, Kind::Duplicate, "the emphasis \"" + std::string(reader.Text(word)) +
                                                               "\" appears twice",
                                    "each emphasis once");
                    emphasis |= bit;
                }
            } else if (reader[words].kind == JsonKind::String || reader[words].kind == JsonKind::Object ||
                       reader[words].kind == JsonKind::Boolean || reader[words].kind == JsonKind::Null) {
                reader.FailType(words, "an array of emphasis words (bold, italic, underline), or an integer");
            } else {
                emphasis = reader.ReadInt32(words);
            }
        }
        text.AddRun(std::move(runText), emphasis);
    }
    return text;
}

// valueKey is the single value key that ReadRule found present. name is null when the property was
// given by number or has no declared name.
void ReadFormatValue(DocumentReader const &reader, ObjectMembers<18> const &members, int valueKey, Format &format,
                     PropertyName const *name) {
    std::uint32_t const value = members.Get(static_cast<std::size_t>(valueKey));
    switch (valueKey) {
    case BoolValue: format.SetBool(reader.ReadBool(value)); break;
    case IntValue: format.SetInt(reader.ReadInt32(value)); break;
    case FloatValue: format.SetFloat(reader.ReadFloat(value)); break;
    case ColorValue: format.SetColor(reader.ReadColor(value)); break;
    case TextValue: format.SetString(reader.ReadText(value)); break;
    // A word must appear in the property's word table. ReadWord checks it, but the Format stores
    // the word's text rather than the number ReadWord returns. WriteFormatValue later recognises
    // the word by looking up that text.
    case WordValue: {
        WordTable const *table = name != nullptr ? FindWordTable(name->wordTable) : nullptr;
        if (table == nullptr)
            reader.Fail(value, Kind::Invalid, "a word for a property declared without a word table",
                        "\"text\", or a property declared with \"words\"");
        reader.ReadWord(value, *table);
        format.SetString(TString::FromUtf8(reader.Text(value)));
        break;
    }
    // Only RichTextValue reaches this case, because ReadRule reads EncodingValue itself and never
    // calls this function with it.
    default: format.SetRichText(ReadRichText(reader, value)); break;
    }
}

// ---- Encoding settings ----

constexpr std::array<std::string_view, 4> s_collationKeys{"tree", "history", "noUpdate", "alreadyChecked"};

// The two flags are read on their own. "tree" and "history" must come together, the history must
// be non-empty, and its last rendering must equal tree.ToString(). For example, a tree whose
// rendering is R needs a history ending in R. The record is then handed over as one unit through
// RestoreCollationRecord.
void ReadCollationRecord(DocumentReader const &reader, std::uint32_t node, Encoding &encoding) {
    ObjectMembers<4> const members(reader, node, s_collationKeys, "a collation record");
    if (members.Has(2))
        encoding.SetNoCollationUpdate(reader.ReadBool(members.Get(2)));
    if (members.Has(3))
        encoding.SetAlreadyCheckedForNoCollationUpdate(reader.ReadBool(members.Get(3)));
    if (!members.Has(0) && !members.Has(1))
        return;
    if (!members.Has(0) || !members.Has(1))
        reader.Fail(node, Kind::MissingField, "a collation record with only one of \"tree\" and \"history\"",
                    "both, or neither");
    TypeAndCollationTree tree = ReadCollationTree(reader, members.Get(0));
    std::uint32_t const list = members.Get(1);
    reader.ExpectArray(list, "the collation history: renderings, oldest first");
    // This check must come before history.back() is read below, since back() on an empty vector is
    // not defined.
    if (reader[list].length == 0)
        reader.Fail(list, Kind::Invalid, "an empty collation history beside a tree",
                    "the renderings accepted, ending with the tree's");
    std::vector<TString> history;
    history.reserve(reader[list].length);
    JsonTree const &json = reader.GetTree();
    std::uint32_t last = JsonTree::sm_none;
    for (std::uint32_t entry = json.FirstChild(list); entry != JsonTree::sm_none; entry = json.NextSibling(entry)) {
        history.push_back(reader.ReadText(entry, "a collation rendering"));
        last = entry;
    }
    // The tree's own rendering is compared with the last history entry, so a history that does not
    // end at the tree is reported at that entry's node.
    TString const rendering = tree.ToString();
    if (!(history.back() == rendering))
        reader.Fail(last, Kind::Invalid, "the last collation rendering is not the tree's",
                    "\"" + rendering.ToUtf8() + "\"");
    encoding.RestoreCollationRecord(std::move(tree), std::move(history));
}

// Reads the keys of one encoding kind. Each kind lists its keys after the two
// that every kind has.
class EncodingReader {
public:
    // Holds the encoding object's node. The DocumentReader is held by reference and must outlive
    // this object.
    EncodingReader(DocumentReader const &reader, std::uint32_t node) : m_reader(reader), m_node(node) {}

    // Checks the object's members against the kind's key list, passes them to the kind's function,
    // and reads the collation record last. Every list has "kind" at 0 and "collation" at 1.
    // ReadEncoding has already read "kind", but it is listed so that it is among the known keys. N
    // ties the key array to the function's ObjectMembers size at compile time.
    template <std::size_t N>
    void Read(Encoding &encoding, std::array<std::string_view, N> const &keys,
              void (*read)(DocumentReader const &, ObjectMembers<N> const &, Encoding &)) const {
        ObjectMembers<N> const members(m_reader, m_node, keys, "an encoding of this kind");
        read(m_reader, members, encoding);
        if (members.Has(1))
            ReadCollationRecord(m_reader, members.Get(1), encoding);
    }

private:
    DocumentReader const &m_reader;
    std::uint32_t m_node;
};

// Each entry is an object {"key": multibucket, valueKey: value}, and readValue turns the value
// node into the mapped type. Both the key and the value are read before insertion. A key already
// in the map makes emplace fail, and the error is reported at that key's node.
template <class Map, class ReadValue>
void ReadEntries(DocumentReader const &reader, std::uint32_t node, std::string_view valueKey, Map &map,
                 ReadValue readValue) {
    reader.ExpectArray(node, "the entries of the map");
    std::array<std::string_view, 2> const keys{"key", valueKey};
    JsonTree const &tree = reader.GetTree();
    map.reserve(reader[node].length);
    for (std::uint32_t entry = tree.FirstChild(node); entry != JsonTree::sm_none; entry = tree.NextSibling(entry)) {
        ObjectMembers<2> const members(reader, entry, keys, "a map entry");
        std::uint32_t const keyNode = members.Require(0);
        auto key = ReadMultiBucket(reader, keyNode);
        if (!map.emplace(std::move(key), readValue(members.Require(1))).second)
            reader.Fail(keyNode, Kind::Duplicate, "the map has another entry with this key", "each key once");
    }
}

// Keys are positions in s_paletteColorKeys: 2 is basePalette, 3 entries, 4 categories and 5
// customized.
void ReadPaletteColor(DocumentReader const &reader, ObjectMembers<6> const &m, Encoding &base) {
    auto &encoding = static_cast<PaletteColorEncoding &>(base);
    if (m.Has(2))
        encoding.SetBasePalette(ColorPaletteID(reader.ReadText(m.Get(2), "a palette identifier")));
    if (m.Has(3))
        ReadEntries(reader, m.Get(3), "color", encoding.GetMapping(),
                    [&](std::uint32_t value) { return reader.ReadColor(value); });
    if (m.Has(4)) {
        std::uint32_t const list = m.Get(4);
        reader.ExpectArray(list, "the palettes per category");
        static constexpr std::array<std::string_view, 2> s_keys{"value", "palette"};
        JsonTree const &tree = reader.GetTree();
        auto &categories = encoding.GetCategoryMapping();
        for (std::uint32_t entry = tree.FirstChild(list); entry != JsonTree::sm_none;
             entry = tree.NextSibling(entry)) {
            ObjectMembers<2> const members(reader, entry, s_keys, "a category entry");
            std::uint32_t const valueNode = members.Require(0);
            DataValue value = ReadDataValue(reader, valueNode);
            ColorPaletteID palette(reader.ReadText(members.Require(1), "a palette identifier"));
            // Category values are single data values, not multibuckets, so duplicates are found
            // here rather than by ReadEntries.
            if (!categories.emplace(std::move(value), std::move(palette)).second)
                reader.Fail(valueNode, Kind::Duplicate, "the category map has another entry for this value",
                            "each value once");
        }
    }
    // Called unconditionally, so an absent "customized" sets false. This matches the writer, which
    // compares this flag with false.
    encoding.SetCustomized(m.Has(5) && reader.ReadBool(m.Get(5)));
}

// Keys: 2 is basePalette, 3 entries (values are shape names) and 4 customized, which is false when
// absent, as for palette colours.
void ReadShape(DocumentReader const &reader, ObjectMembers<5> const &m, Encoding &base) {
    auto &encoding = static_cast<ShapeEncoding &>(base);
    if (m.Has(2))
        encoding.SetBasePalette(reader.ReadText(m.Get(2), "a shape palette name"));
    if (m.Has(3))
        ReadEntries(reader, m.Get(3), "shape", encoding.GetMapping(),
                    [&](std::uint32_t value) { return reader.ReadText(value, "a shape name"); });
    encoding.SetCustomized(m.Has(4) && reader.ReadBool(m.Get(4)));
}

// The settings of both ramp kinds, keys 2 to 9.
void ReadRampSettings(DocumentReader const &reader, std::uint32_t const *found, InterpolatedColorEncoding &encoding) {
    // found[i] holds the node of key i + 2, or sm_none when that key is absent. found[0] is
    // "palette" and found[7] is "totalsInclusion", the same order in both ramp key lists.
    if (found[0] != JsonTree::sm_none)
        encoding.SetPaletteId(ColorPaletteID(reader.ReadText(found[0], "a palette identifier")));
    if (found[1] != JsonTree::sm_none)
        encoding.SetReversed(reader.ReadBool(found[1]));
    if (found[2] != JsonTree::sm_none)
        encoding.SetNumSteps(reader.ReadInt32(found[2]));
    if (found[3] != JsonTree::sm_none)
        encoding.SetFixedMin(ReadDataValue(reader, found[3]));
    if (found[4] != JsonTree::sm_none)
        encoding.SetFixedMax(ReadDataValue(reader, found[4]));
    if (found[5] != JsonTree::sm_none)
        encoding.SetFixedCenter(ReadDataValue(reader, found[5]));
    if (found[6] != JsonTree::sm_none)
        encoding.SetCenterSymmetric(reader.ReadBool(found[6]));
    if (found[7] != JsonTree::sm_none)
        encoding.SetTotalsInclusion(static_cast<TotalsInclusion>(reader.ReadInt32(found[7])));
}

void ReadInterpolated(DocumentReader const &reader, ObjectMembers<10> const &m, Encoding &base) {
    // Copies members 2 to 9 by position. Absent members come back as sm_none, which
    // ReadRampSettings tests for.
    std::uint32_t found[8];
    for (std::size_t i = 0; i < 8; ++i)
        found[i] = m.Get(i + 2);
    ReadRampSettings(reader, found, static_cast<InterpolatedColorEncoding &>(base));
}

// The custom kind shares keys 2 to 9 with the plain ramp and adds key 10, "ramp", holding its own
// palette.
void ReadCustomInterpolated(DocumentReader const &reader, ObjectMembers<11> const &m, Encoding &base) {
    auto &encoding = static_cast<CustomInterpolatedColorEncoding &>(base);
    std::uint32_t found[8];
    for (std::size_t i = 0; i < 8; ++i)
        found[i] = m.Get(i + 2);
    ReadRampSettings(reader, found, encoding);
    if (m.Has(10))
        encoding.SetPalette(ReadPalette(reader, m.Get(10)));
}

// Each tick member is optional. Absent ones keep the value of a default-constructed TickPlacement.
lumdatamodel::TickPlacement ReadTicks(DocumentReader const &reader, std::uint32_t node) {
    static constexpr std::array<std::string_view, 3> s_keys{"origin", "spacing", "units"};
    ObjectMembers<3> const members(reader, node, s_keys, "a tick placement");
    lumdatamodel::TickPlacement ticks;
    if (members.Has(0))
        ticks.origin = ReadDataValue(reader, members.Get(0));
    if (members.Has(1))
        ticks.spacing = ReadDataValue(reader, members.Get(1));
    if (members.Has(2))
        ticks.units = static_cast<TickSpacingUnits>(reader.ReadInt32(members.Get(2)));
    return ticks;
}

// Keys follow s_axisKeys: 2 rangeType, 3 and 4 the range ends, 5 and 6 the tick placements, 7 to
// 10 flags, 11 fold, 12 scaleType and 13 projection.
void ReadAxis(DocumentReader const &reader, ObjectMembers<14> const &m, Encoding &base) {
    auto &encoding = static_cast<AxisTickMarkSpaceEncoding_OrSomething &>(base);
    if (m.Has(2))
        encoding.SetRangeType(static_cast<AxisRangeType>(reader.ReadInt32(m.Get(2))));
    // Either range end may appear alone. The pair is read from the encoding, patched and set back,
    // so the missing end keeps its current value.
    if (m.Has(3) || m.Has(4)) {
        auto range = encoding.GetFixedRange();
        if (m.Has(3))
            range.first = ReadDataValue(reader, m.Get(3));
        if (m.Has(4))
            range.second = ReadDataValue(reader, m.Get(4));
        encoding.SetFixedRange(range);
    }
    if (m.Has(5))
        encoding.SetMajorTickInfo(ReadTicks(reader, m.Get(5)));
    if (m.Has(6))
        encoding.SetMinorTickInfo(ReadTicks(reader, m.Get(6)));
    if (m.Has(7))
        encoding.SetMajorShow(reader.ReadBool(m.Get(7)));
    if (m.Has(8))
        encoding.SetMinorShow(reader.ReadBool(m.Get(8)));
    if (m.Has(9))
        encoding.SetReverse(reader.ReadBool(m.Get(9)));
    if (m.Has(10))
        encoding.SetDomainExpandIncludeZero(reader.ReadBool(m.Get(10)));
    if (m.Has(11))
        encoding.SetFoldAxis(static_cast<AxisFoldState>(reader.ReadInt32(m.Get(11))));
    if (m.Has(12))
        encoding.SetScaleType(static_cast<ScaleType>(reader.ReadInt32(m.Get(12))));
    if (m.Has(13))
        encoding.SetProjection(reader.ReadText(m.Get(13), "a projection name"));
}

// Keys: 2 ratio, 3 reversed, 4 customized. Unlike the palette kinds, an absent "customized" leaves
// the current value.
void ReadCategoricalSize(DocumentReader const &reader, ObjectMembers<5> const &m, Encoding &base) {
    auto &encoding = static_cast<CategoricalSizeEncoding &>(base);
    if (m.Has(2))
        encoding.SetMinToMaxRatio(reader.ReadDouble(m.Get(2)));
    if (m.Has(3))
        encoding.SetReversed(reader.ReadBool(m.Get(3)));
    if (m.Has(4))
        encoding.SetCustomized(reader.ReadBool(m.Get(4)));
}

// Keys 2 to 7 of the three continuous size kinds.
void ReadQuantitativeSettings(DocumentReader const &reader, std::uint32_t const *found,
                              QuantitativeSizeEncoding &encoding) {
    // found[0] to found[5] are keys 2 to 7: ratio, reversed, min, max, fromZero, and the base
    // customized flag.
    if (found[0] != JsonTree::sm_none)
        encoding.SetMinToMaxRatio(reader.ReadDouble(found[0]));
    if (found[1] != JsonTree::sm_none)
        encoding.SetReversed(reader.ReadBool(found[1]));
    if (found[2] != JsonTree::sm_none)
        encoding.SetFixedMin(ReadDataValue(reader, found[2]));
    if (found[3] != JsonTree::sm_none)
        encoding.SetFixedMax(ReadDataValue(reader, found[3]));
    if (found[4] != JsonTree::sm_none)
        encoding.SetFromZero(reader.ReadBool(found[4]));
    // The flag of QuantitativeSizeEncoding itself (the range and centre kinds
    // keep a second one of their own).
    if (found[5] != JsonTree::sm_none)
        encoding.QuantitativeSizeEncoding::SetCustomized(reader.ReadBool(found[5]));
}

// For the plain quantitative kind, key 7 is named "customized", and it sets the same base flag.
void ReadQuantitativeSize(DocumentReader const &reader, ObjectMembers<8> const &m, Encoding &base) {
    std::uint32_t found[6];
    for (std::size_t i = 0; i < 6; ++i)
        found[i] = m.Get(i + 2);
    ReadQuantitativeSettings(reader, found, static_cast<QuantitativeSizeEncoding &>(base));
}

// Used for the range and centre kinds. Key 7, "quantitativeCustomized", goes to the base class's
// flag, and key 8, "customized", goes to the kind's own SetCustomized. WriteQuantitative and the
// derived visitors write the same split.
template <class Derived>
void ReadDerivedSize(DocumentReader const &reader, ObjectMembers<9> const &m, Encoding &base) {
    auto &encoding = static_cast<Derived &>(base);
    std::uint32_t found[6];
    for (std::size_t i = 0; i < 6; ++i)
        found[i] = m.Get(i + 2);
    ReadQuantitativeSettings(reader, found, encoding);
    if (m.Has(8))
        encoding.SetCustomized(reader.ReadBool(m.Get(8)));
}

// For kinds with no settings of their own; EncodingReader still reads their collation record.
void ReadNothing(DocumentReader const &, ObjectMembers<2> const &, Encoding &) {}

// Keys: 2 defaultWidth, 3 widths. Each width entry is {"column": unsigned, "width": int}.
void ReadColumnWidth(DocumentReader const &reader, ObjectMembers<4> const &m, Encoding &base) {
    auto &encoding = static_cast<ColumnWidthEncoding &>(base);
    if (m.Has(2))
        encoding.SetDefaultWidth(reader.ReadInt32(m.Get(2)));
    if (!m.Has(3))
        return;
    std::uint32_t const list = m.Get(3);
    reader.ExpectArray(list, "the widths per column");
    static constexpr std::array<std::string_view, 2> s_keys{"column", "width"};
    JsonTree const &tree = reader.GetTree();
    for (std::uint32_t entry = tree.FirstChild(list); entry != JsonTree::sm_none; entry = tree.NextSibling(entry)) {
        ObjectMembers<2> const members(reader, entry, s_keys, "a column width");
        std::uint32_t const columnNode = members.Require(0);
        unsigned int const column = reader.ReadUInt32(columnNode);
        int const width = reader.ReadInt32(members.Require(1));
        // A repeated column is caught with HasWidthOverride before it is set, since
        // SetWidthOverride alone would just replace the earlier width.
        if (encoding.HasWidthOverride(column))
            reader.Fail(columnNode, Kind::Duplicate, "column " + std::to_string(column) + " has another width",
                        "each column once");
        encoding.SetWidthOverride(column, width);
    }
}

// In every list, positions 0 and 1 are "kind" and "collation". The remaining positions are the
// numbers each Read function indexes by, so reordering a list changes the meaning of those
// indices.
constexpr std::array<std::string_view, 6> s_paletteColorKeys{"kind",    "collation",  "basePalette",
                                                             "entries", "categories", "customized"};
constexpr std::array<std::string_view, 5> s_shapeKeys{"kind", "collation", "basePalette", "entries", "customized"};
constexpr std::array<std::string_view, 10> s_interpolatedKeys{"kind", "collation", "palette", "reversed",
                                                              "steps", "min",       "max",     "center",
                                                              "centerSymmetric", "totalsInclusion"};
constexpr std::array<std::string_view, 11> s_customInterpolatedKeys{
    "kind", "collation", "palette", "reversed", "steps", "min", "max", "center", "centerSymmetric",
    "totalsInclusion", "ramp"};
constexpr std::array<std::string_view, 14> s_axisKeys{
    "kind",      "collation", "rangeType", "rangeStart",  "rangeEnd", "majorTicks", "minorTicks",
    "majorShow", "minorShow", "reverse",   "includeZero", "fold",     "scaleType",  "projection"};
constexpr std::array<std::string_view, 5> s_categoricalSizeKeys{"kind", "collation", "ratio", "reversed",
                                                                "customized"};
constexpr std::array<std::string_view, 8> s_quantitativeSizeKeys{"kind", "collation", "ratio", "reversed",
                                                                 "min",  "max",       "fromZero", "customized"};
constexpr std::array<std::string_view, 9> s_derivedSizeKeys{
    "kind", "collation", "ratio", "reversed", "min", "max", "fromZero", "quantitativeCustomized", "customized"};
constexpr std::array<std::string_view, 2> s_plainKeys{"kind", "collation"};
constexpr std::array<std::string_view, 4> s_columnWidthKeys{"kind", "collation", "defaultWidth", "widths"};

// The key set depends on the kind, so "kind" is found by scanning the members before any
// ObjectMembers is built. The encoding is then made with MakeEncoding and filled by the matching
// reader. When more than one member is named "kind", this scan keeps the last one.
RefCntPtr<Encoding> ReadEncoding(DocumentReader const &reader, std::uint32_t node, StyleContext const &context,
                                 StyleAttribute property) {
    reader.ExpectObject(node, "an encoding");
    std::uint32_t kindNode = JsonTree::sm_none;
    JsonTree const &tree = reader.GetTree();
    for (std::uint32_t member = tree.FirstChild(node); member != JsonTree::sm_none;
         member = tree.NextSibling(member)) {
        if (reader.Key(member) == "kind")
            kindNode = member;
    }
    if (kindNode == JsonTree::sm_none)
        reader.Fail(node, Kind::MissingField, "an encoding lacks the key \"kind\"",
                    "one of " + EncodingKindWords().ListWords());
    // ReadWord returns the number listed for the word in EncodingKindWords, and that number is
    // cast to the encoding type.
    auto const type = static_cast<StyleEncodingType>(reader.ReadWord(kindNode, EncodingKindWords()));
    RefCntPtr<Encoding> encoding = MakeEncoding(type, context, property);
    EncodingReader const read(reader, node);
    switch (type) {
    case StyleEncodingTypePaletteColor: read.Read(*encoding, s_paletteColorKeys, ReadPaletteColor); break;
    case StyleEncodingTypeShape: read.Read(*encoding, s_shapeKeys, ReadShape); break;
    case StyleEncodingTypeInterpolatedColor: read.Read(*encoding, s_interpolatedKeys, ReadInterpolated); break;
    case StyleEncodingTypeCustomInterpolatedColor:
        read.Read(*encoding, s_customInterpolatedKeys, ReadCustomInterpolated);
        break;
    case StyleEncodingTypeSpace: read.Read(*encoding, s_axisKeys, ReadAxis); break;
    case StyleEncodingTypeCategoricalSize: read.Read(*encoding, s_categoricalSizeKeys, ReadCategoricalSize); break;
    case StyleEncodingTypeQuantitativeSize:
        read.Read(*encoding, s_quantitativeSizeKeys, ReadQuantitativeSize);
        break;
    case StyleEncodingTypeRangeSize:
        read.Read(*encoding, s_derivedSizeKeys, ReadDerivedSize<RangeSizeEncoding>);
        break;
    case StyleEncodingTypeCenterSize:
        read.Read(*encoding, s_derivedSizeKeys, ReadDerivedSize<CenterSizeEncoding>);
        break;
    case StyleEncodingTypeColumnWidth: read.Read(*encoding, s_columnWidthKeys, ReadColumnWidth); break;
    case StyleEncodingTypeCategoricalHighlight:
    case StyleEncodingTypeText: read.Read(*encoding, s_plainKeys, ReadNothing); break;
    }
    return encoding;
}

} // namespace

// Reads one rule object. The loop finds the first value key and reports a second one by naming
// both. The selector and property are then read, and only after that is a missing value reported.
// The result is either a Format or an Encoding, and "important" is set on it last.
RefCntPtr<Attribute> ReadRule(DocumentReader const &reader, std::uint32_t node, PropertyVocabulary const &vocabulary) {
    ObjectMembers<18> const members(reader, node, s_ruleKeys, "a rule");
    int valueKey = -1;
    for (int key = BoolValue; key <= EncodingValue; ++key) {
        if (!members.Has(static_cast<std::size_t>(key)))
            continue;
        if (valueKey >= 0)
            reader.Fail(members.Get(static_cast<std::size_t>(key)), Kind::Invalid,
                        "a rule with both \"" + std::string(s_ruleKeys[static_cast<std::size_t>(valueKey)]) +
                            "\" and \"" + std::string(s_ruleKeys[static_cast<std::size_t>(key)]) + "\"",
                        std::string(s_valueChoice));
        valueKey = key;
    }
    StyleContext const context = ReadSelector(reader, members);
    std::uint32_t const propertyNode = members.Require(Property);
    StyleAttribute const property = ReadProperty(reader, propertyNode, vocabulary);
    if (valueKey < 0)
        reader.Fail(node, Kind::MissingField, "a rule without a value", std::string(s_valueChoice));
    // An absent "important" means false, which is also the value WriteRuleWith leaves out.
    bool const important = members.Has(Important) && reader.ReadBool(members.Get(Important));

    RefCntPtr<Attribute> rule;
    if (valueKey == EncodingValue) {
        rule = ReadEncoding(reader, members.Get(EncodingValue), context, property);
    } else {
        auto format = MakeRefCnt<Format>(context, property);
        ReadFormatValue(reader, members, valueKey, *format, vocabulary.FindName(property));
        rule = std::move(format);
    }
    rule->SetImportant(important);
    return rule;
}

// ---- Writing ----

namespace {

// The text of SetInt: "-"? and digits without leading zeros, in int range.
bool IsIntText(std::u16string_view text) {
    // Accepts exactly the texts an int32 prints as: an optional '-', 1 to 10 digits, no leading
    // zero and no "-0". "42", "0" and "-2147483648" pass. "007", "-0", "+1" and "2147483648" fail,
    // so those stay text.
    std::size_t i = text.size() > 0 && text[0] == u'-' ? 1 : 0;
    std::size_t const digits = text.size() - i;
    // Limiting the digits to 10 keeps the int64 accumulator below overflow before the range test
    // at the end. The first-digit test rejects "0" followed by more digits, and "-0".
    if (digits == 0 || digits > 10 || (text[i] == u'0' && (digits > 1 || i == 1)))
        return false;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        value = value * 10 + (text[i] - u'0');
    }
    // Negative texts are checked as -value against the minimum, so "-2147483648" fits even though
    // 2147483648 does not fit as a positive value.
    return text[0] == u'-' ? -value >= std::numeric_limits<std::int32_t>::min()
                           : value <= std::numeric_limits<std::int32_t>::max();
}

// Whether the text is what SetFloat writes for some float, and which.
bool IsFloatText(TString const &text, float &value) {
    // Accepts text only when it is exactly the 17-digit general form of the float it parses to.
    // For example, "0.1" parses to a float whose form is "0.10000000149011612", so "0.1" stays
    // text. The first-character test rejects a leading '+', '.', spaces and words before parsing.
    // The length cap keeps any match within the 40-byte buffer.
    if (text.size() == 0 || text.size() > 32)
        return false;
    char16_t const first = text[0];
    if (first != u'-' && (first < u'0' || first > u'9'))
        return false;
    bool ok = false;
    value = text.toFloat(&ok);
    if (!ok)
        return false;
    // As printf's "%.17g" writes it (to_chars keeps printf's form, without
    // the locale and the formatting machinery).
    char buffer[40];
    auto const written =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::general, 17);
    int const length = static_cast<int>(written.ptr - buffer);
    if (length != text.size())
        return false;
    for (int i = 0; i < length; ++i) {
        if (static_cast<char16_t>(buffer[i]) != text[i])
            return false;
    }
    return true;
}

// Accepts only text that PutColorText reproduces character for character from the parsed colour.
// Any other spelling of the same colour stays text, so it reads back unchanged.
bool IsColorText(TString const &text, ColorObject &color) {
    if (text.size() != 7 && text.size() != 9)
        return false;
    color = ColorObjectParser::Parse(text);
    char canonical[sm_maxColorTextLength];
    if (PutColorText(canonical, color) != static_cast<std::size_t>(text.size()))
        return false;
    for (int i = 0; i < text.size(); ++i) {
        if (static_cast<char16_t>(canonical[static_cast<std::size_t>(i)]) != text[i])
            return false;
    }
    return true;
}

} // namespace

// Writes the declared name when there is one, otherwise the property number, which ReadProperty
// accepts in either form.
void WriteProperty(JsonWriter &writer, StyleAttribute property, PropertyName const *name) {
    writer.Key("property");
    if (name != nullptr)
        writer.String(std::string_view(name->name));
    else
        writer.Int(property);
}

// Writes only the parts that differ from FieldTypeAny, zero or empty, under the keys ReadSelector
// reads. The element is written as its word when ElementWord knows one, and otherwise as a number.
void WriteSelector(JsonWriter &writer, StyleContext const &context) {
    writer.Key("element");
    std::string_view const word = ElementWord(context.GetElement());
    if (word.empty())
        writer.Int(context.GetElement());
    else
        writer.String(word);
    if (!context.GetFieldNames().empty()) {
        writer.Key("fields");
        writer.BeginArray(Layout::Inline);
        for (FieldName const &field : context.GetFieldNames())
            writer.String(std::u16string_view(field.GetFullValue()));
        writer.EndArray();
    }
    if (context.GetFieldType() != FieldTypeAny) {
        writer.Key("fieldType");
        writer.Int(context.GetFieldType());
    }
    if (context.GetFieldScope() != 0) {
        writer.Key("fieldScope");
        writer.Int(context.GetFieldScope());
    }
    if (context.GetDataClass() != 0) {
        writer.Key("dataClass");
        writer.Int(context.GetDataClass());
    }
    if (context.GetPseudoClass() != 0) {
        writer.Key("pseudoClass");
        writer.Int(context.GetPseudoClass());
    }
    if (!context.GetClass().IsEmpty()) {
        writer.Key("class");
        writer.String(std::u16string_view(context.GetClass()));
    }
    if (!context.GetID().IsEmpty()) {
        writer.Key("id");
        writer.String(std::u16string_view(context.GetID()));
    }
}

namespace {

// Plain runs leave out "emphasis". When only known bits are set, the words are written in Bold,
// Italic, Underline order; for example, Bold|Underline gives two words. Any other bit makes the
// whole value an integer, so unknown bits survive a round trip.
void WriteRichText(JsonWriter &writer, FormattedText const &text) {
    writer.BeginArray(Layout::Expanded);
    for (FormattedText::Run const &run : text.GetRuns()) {
        writer.BeginObject(Layout::Inline);
        writer.Key("text");
        writer.String(std::u16string_view(run.text));
        if (run.emphasis != FormattedText::Plain) {
            writer.Key("emphasis");
            std::int32_t const known = FormattedText::Bold | FormattedText::Italic | FormattedText::Underline;
            if ((run.emphasis & ~known) != 0) {
                writer.Int(run.emphasis);
            } else {
                writer.BeginArray(Layout::Inline);
                for (std::int32_t const bit : {FormattedText::Bold, FormattedText::Italic, FormattedText::Underline}) {
                    if ((run.emphasis & bit) != 0)
                        writer.String(EmphasisWords().WordOf(bit));
                }
                writer.EndArray();
            }
        }
        writer.EndObject();
    }
    writer.EndArray();
}

// words: the word table of the rule's property, or null.
void WriteFormatValue(JsonWriter &writer, Format const &format, WordTable const *words) {
    // The first matching form wins: rich text, then a word of the property, then bool, int, float,
    // colour and finally plain text. Each test accepts only text that reads back to the same
    // string, so every value round-trips. Putting words first means a word such as "true" in the
    // property's table is written as a word.
    if (format.HasRichText()) {
        writer.Key("richText");
        WriteRichText(writer, format.GetRichText());
        return;
    }
    TString const &text = format.GetString();
    std::u16string_view const view(text);
    if (words != nullptr) {
        std::string utf8;
        // A view that AppendUtf8 cannot convert is not a word, and falls through to the other
        // forms.
        if (JsonWriter::AppendUtf8(utf8, view) && words->Find(utf8)) {
            writer.Key("word");
            writer.String(std::string_view(utf8));
            return;
        }
    }
    if (view == u"true" || view == u"false") {
        writer.Key("bool");
        writer.Bool(view == u"true");
        return;
    }
    if (IsIntText(view)) {
        writer.Key("int");
        writer.Int(text.toInt());
        return;
    }
    float floatValue = 0;
    if (IsFloatText(text, floatValue)) {
        writer.Key("float");
        writer.Float(floatValue);
        return;
    }
    ColorObject color;
    if (IsColorText(text, color)) {
        writer.Key("color");
        WriteColor(writer, color);
        return;
    }
    writer.Key("text");
    writer.String(view);
}

// Setting writers that leave out what a new encoding already has.
void WriteBool(JsonWriter &writer, std::string_view key, bool value, bool fresh) {
    // These helpers write a setting only when it differs from the new encoding's value, passed as
    // fresh. When the key is omitted, the reader leaves that same value in place.
    if (value == fresh)
        return;
    writer.Key(key);
    writer.Bool(value);
}

void WriteInt(JsonWriter &writer, std::string_view key, std::int64_t value, std::int64_t fresh) {
    if (value == fresh)
        return;
    writer.Key(key);
    writer.Int(value);
}

void WriteDouble(JsonWriter &writer, std::string_view key, double value, double fresh) {
    // Bitwise equality writes a value that differs from fresh only in sign, such as -0.0 against
    // 0.0. Two NaNs count as equal even when their payloads differ, so NaN is not written against
    // a NaN default.
    if (std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(fresh) ||
        (std::isnan(value) && std::isnan(fresh)))
        return;
    writer.Key(key);
    writer.Double(value);
}

void WriteValue(JsonWriter &writer, std::string_view key, DataValue const &value, DataValue const &fresh) {
    // IdenticalDataValues decides whether the value differs from the default; only then is it
    // written.
    if (IdenticalDataValues(value, fresh))
        return;
    writer.Key(key);
    WriteDataValue(writer, value);
}

// There is no fresh comparison here: text settings are written exactly when non-empty.
void WriteText(JsonWriter &writer, std::string_view key, TString const &value) {
    if (value.IsEmpty())
        return;
    writer.Key(key);
    writer.String(std::u16string_view(value));
}

// The record is left out when there is no history and both flags are false. When there is a
// history, the tree and the history are always written together, which the reader requires. The
// flags are written only when true, since an absent flag leaves the encoding's value.
void WriteCollationRecord(JsonWriter &writer, Encoding const &encoding) {
    bool const hasHistory = !encoding.GetCollationHistory().empty();
    if (!hasHistory && !encoding.GetNoCollationUpdate() && !encoding.GetAlreadyCheckedForNoCollationUpdate())
        return;
    writer.Key("collation");
    writer.BeginObject(Layout::Expanded);
    if (hasHistory) {
        writer.Key("tree");
        WriteCollationTree(writer, encoding.GetCollationTree());
        writer.Key("history");
        writer.BeginArray(Layout::Inline);
        for (TString const &rendering : encoding.GetCollationHistory())
            writer.String(std::u16string_view(rendering));
        writer.EndArray();
    }
    WriteBool(writer, "noUpdate", encoding.GetNoCollationUpdate(), false);
    WriteBool(writer, "alreadyChecked", encoding.GetAlreadyCheckedForNoCollationUpdate(), false);
    writer.EndObject();
}

// The text of a value that is a non-empty string (so of the string form,
// whose values sort by text, then collation name), or null.
struct ValueText {
    // Both pointers are null, or both point into the value itself; they are valid only while that
    // value lives.
    TString const *text = nullptr;
    TString const *collation = nullptr;
};

// Mirrors the fast-path test of CompareDataValues: only a non-special string with non-empty text
// yields a text.
ValueText TextOf(DataValue const &value) {
    if (value.IsSpecial() || value.GetDataType() != DataTypeString)
        return {};
    TString const &text = value.GetString();
    if (text.IsEmpty())
        return {};
    return {&text, &value.GetCollation().GetName()};
}

// A multibucket key has a text only when it has exactly one bucket, and that bucket has one. Keys
// with more buckets use the full comparison.
ValueText TextOf(MultiBucket const &key) { return key.GetBuckets().size() == 1 ? TextOf(key.GetBuckets()[0]) : ValueText(); }

// A map's entries in the writers' order (CompareDataValues or
// CompareMultiBuckets of their keys), as pointers on the stack for the usual
// small maps, so that writing one allocates nothing. Keys that are one text
// each (a colour or shape per field value) are read once, not at every
// comparison of the sort, and compare as those functions would compare them.
template <class Entry>
class SortedEntries {
    // The entry pointer into the map, with the key's text read once before sorting.
    struct Item {
        Entry const *entry;
        ValueText key;
    };

public:
    template <class Map, class Compare>
    SortedEntries(Map const &map, Compare compareKeys) {
        std::size_t const count = map.size();
        Item *items = m_small.data();
        if (count > m_small.size()) {
            m_large.resize(count);
            items = m_large.data();
        }
        for (auto const &entry : map)
            items[m_size++] = Item{&entry, TextOf(entry.first)};
        std::sort(items, items + m_size, [&](Item const &a, Item const &b) {
            if (a.key.text != nullptr && b.key.text != nullptr) {
                if (int const c = a.key.text->str().compare(b.key.text->str()))
                    return c < 0;
                return a.key.collation->str() < b.key.collation->str();
            }
            return compareKeys(a.entry->first, b.entry->first) < 0;
        });
    }

    // Yields the entry pointers in sorted order.
    class Iterator {
    public:
        explicit Iterator(Item const *item) : m_item(item) {}
        Entry const *operator*() const { return m_item->entry; }
        Iterator &operator++() {
            ++m_item;
            return *this;
        }
        bool operator!=(Iterator const &other) const { return m_item != other.m_item; }

    private:
        Item const *m_item;
    };
    Iterator begin() const { return Iterator(Items()); }
    Iterator end() const { return Iterator(Items() + m_size); }

private:
    // m_large is only non-empty when the map exceeded the small capacity, so its emptiness tells
    // which storage holds the items.
    Item const *Items() const { return m_large.empty() ? m_small.data() : m_large.data(); }

    // The capacity of the stack array; larger maps allocate.
    static constexpr std::size_t sm_smallCount = 16;
    std::array<Item, sm_smallCount> m_small{};
    std::size_t m_size = 0;
    std::vector<Item> m_large;
};

// Empty maps write nothing, which the reader treats the same as no "entries" key. Otherwise each
// entry is written as {"key", valueKey} in sorted key order.
template <class Map, class WriteValueOf>
void WriteEntries(JsonWriter &writer, std::string_view valueKey, Map const &map, WriteValueOf writeValue) {
    if (map.empty())
        return;
    SortedEntries<typename Map::value_type> const entries(map, CompareMultiBuckets);
    writer.Key("entries");
    writer.BeginArray(Layout::Expanded);
    for (auto const *entry : entries) {
        writer.BeginObject(Layout::Inline);
        writer.Key("key");
        WriteMultiBucket(writer, entry->first);
        writer.Key(valueKey);
        writeValue(entry->second);
        writer.EndObject();
    }
    writer.EndArray();
}

// The whole tick object is left out when origin, spacing and units all match the default. Inside
// it, each member is also left out when it matches.
void WriteTicks(JsonWriter &writer, std::string_view key, lumdatamodel::TickPlacement const &ticks,
                lumdatamodel::TickPlacement const &fresh) {
    bool const origin = !IdenticalDataValues(ticks.origin, fresh.origin);
    bool const spacing = !IdenticalDataValues(ticks.spacing, fresh.spacing);
    if (!origin && !spacing && ticks.units == fresh.units)
        return;
    writer.Key(key);
    writer.BeginObject(Layout::Inline);
    WriteValue(writer, "origin", ticks.origin, fresh.origin);
    WriteValue(writer, "spacing", ticks.spacing, fresh.spacing);
    WriteInt(writer, "units", ticks.units, fresh.units);
    writer.EndObject();
}

// Writes the settings of each kind after "kind", comparing with a new
// encoding of the same kind, selector and property.
class EncodingWriter final : public ConstEncodingVisitor {
public:
    // fresh must be a new encoding of the same kind as the one visited, since the visitors cast
    // m_fresh to that kind with static_cast.
    EncodingWriter(JsonWriter &writer, Encoding const &fresh) : m_writer(writer), m_fresh(fresh) {}

    // basePalette is written when non-empty, and "customized" when true, matching the reader's
    // defaults. Category entries are sorted with CompareDataValues because their keys are single
    // values.
    void VisitPaletteColor(PaletteColorEncoding const &e) override {
        WriteText(m_writer, "basePalette", e.GetBasePalette().AsString());
        WriteEntries(m_writer, "color", e.GetMapping(), [this](ColorObject const &c) { WriteColor(m_writer, c); });
        if (!e.GetCategoryMapping().empty()) {
            SortedEntries<PaletteColorEncoding::CategoryMapping::value_type> const entries(e.GetCategoryMapping(),
                                                                                           CompareDataValues);
            m_writer.Key("categories");
            m_writer.BeginArray(Layout::Expanded);
            for (auto const *entry : entries) {
                m_writer.BeginObject(Layout::Inline);
                m_writer.Key("value");
                WriteDataValue(m_writer, entry->first);
                m_writer.Key("palette");
                m_writer.String(std::u16string_view(entry->second.AsString()));
                m_writer.EndObject();
            }
            m_writer.EndArray();
        }
        WriteBool(m_writer, "customized", e.IsCustomized(), false);
    }

    // Written the same way as palette colours: the base palette when non-empty, the entries
    // sorted, and "customized" only when true.
    void VisitShape(ShapeEncoding const &e) override {
        WriteText(m_writer, "basePalette", e.GetBasePalette());
        WriteEntries(m_writer, "shape", e.GetMapping(),
                     [this](TString const &shape) { m_writer.String(std::u16string_view(shape)); });
        WriteBool(m_writer, "customized", e.IsCustomized(), false);
    }

    void VisitInterpolatedColor(InterpolatedColorEncoding const &e) override { WriteRamp(e); }

    // "ramp" is written only when the palette is not the default one, and ReadCustomInterpolated
    // reads it only when present.
    void VisitCustomInterpolatedColor(CustomInterpolatedColorEncoding const &e) override {
        WriteRamp(e);
        if (!IsDefaultPalette(e.GetPalette())) {
            m_writer.Key("ramp");
            WritePalette(m_writer, e.GetPalette());
        }
    }

    // Every setting is compared with the new encoding except projection, which is written whenever
    // it is non-empty. The range ends are compared separately, so one end can be written alone.
    void VisitSpace(AxisTickMarkSpaceEncoding_OrSomething const &e) override {
        auto const &fresh = static_cast<AxisTickMarkSpaceEncoding_OrSomething const &>(m_fresh);
        WriteInt(m_writer, "rangeType", e.GetRangeType(), fresh.GetRangeType());
        auto const range = e.GetFixedRange();
        auto const freshRange = fresh.GetFixedRange();
        WriteValue(m_writer, "rangeStart", range.first, freshRange.first);
        WriteValue(m_writer, "rangeEnd", range.second, freshRange.second);
        WriteTicks(m_writer, "majorTicks", e.GetMajorTickInfo(), fresh.GetMajorTickInfo());
        WriteTicks(m_writer, "minorTicks", e.GetMinorTickInfo(), fresh.GetMinorTickInfo());
        WriteBool(m_writer, "majorShow", e.GetMajorShow(), fresh.GetMajorShow());
        WriteBool(m_writer, "minorShow", e.GetMinorShow(), fresh.GetMinorShow());
        WriteBool(m_writer, "reverse", e.GetReverse(), fresh.GetReverse());
        WriteBool(m_writer, "includeZero", e.GetDomainExpandIncludeZero(), fresh.GetDomainExpandIncludeZero());
        WriteInt(m_writer, "fold", e.GetFoldAxis(), fresh.GetFoldAxis());
        WriteInt(m_writer, "scaleType", e.GetScaleType(), fresh.GetScaleType());
        WriteText(m_writer, "projection", e.GetProjection());
    }

    // These kinds have no settings of their own; only "kind" and the collation record are written
    // for them.
    void VisitText(TextEncoding const &) override {}
    void VisitCategoricalHighlight(CategoricalHighlightEncoding const &) override {}

    void VisitCategoricalSize(CategoricalSizeEncoding const &e) override {
        auto const &fresh = static_cast<CategoricalSizeEncoding const &>(m_fresh);
        WriteDouble(m_writer, "ratio", e.GetMinToMaxRatio(), fresh.GetMinToMaxRatio());
        WriteBool(m_writer, "reversed", e.IsReversed(), fresh.IsReversed());
        WriteBool(m_writer, "customized", e.IsCustomized(), fresh.IsCustomized());
    }

    void VisitQuantitativeSize(QuantitativeSizeEncoding const &e) override { WriteQuantitative(e); }

    // WriteQuantitative writes the base class's flag as "quantitativeCustomized". Here the kind's
    // own flag goes under "customized", compared through the Encoding interface with the new
    // encoding.
    void VisitRangeSize(RangeSizeEncoding const &e) override {
        WriteQuantitative(e);
        WriteBool(m_writer, "customized", e.IsCustomized(), m_fresh.IsCustomized());
    }

    void VisitCenterSize(CenterSizeEncoding const &e) override {
        WriteQuantitative(e);
        WriteBool(m_writer, "customized", e.IsCustomized(), m_fresh.IsCustomized());
    }

    // Overrides are copied and sorted by column. Columns are unique, so the output order is fixed
    // whatever the order of GetWidthOverrides.
    void VisitColumnWidth(ColumnWidthEncoding const &e) override {
        auto const &fresh = static_cast<ColumnWidthEncoding const &>(m_fresh);
        WriteInt(m_writer, "defaultWidth", e.GetDefaultWidth(), fresh.GetDefaultWidth());
        if (!e.HasAnyWidthOverride())
            return;
        std::vector<std::pair<unsigned int, int>> widths(e.GetWidthOverrides().begin(), e.GetWidthOverrides().end());
        std::sort(widths.begin(), widths.end());
        m_writer.Key("widths");
        m_writer.BeginArray(Layout::Expanded);
        for (auto const &[column, width] : widths) {
            m_writer.BeginObject(Layout::Inline);
            m_writer.Key("column");
            m_writer.UInt(column);
            m_writer.Key("width");
            m_writer.Int(width);
            m_writer.EndObject();
        }
        m_writer.EndArray();
    }

private:
    // Shared by both ramp kinds, whose settings line up with keys 2 to 9 of the reader. The
    // palette id is written whenever it is non-empty.
    void WriteRamp(InterpolatedColorEncoding const &e) {
        auto const &fresh = static_cast<InterpolatedColorEncoding const &>(m_fresh);
        WriteText(m_writer, "palette", e.GetPaletteId().AsString());
        WriteBool(m_writer, "reversed", e.IsReversed(), fresh.IsReversed());
        WriteInt(m_writer, "steps", e.GetNumSteps(), fresh.GetNumSteps());
        WriteValue(m_writer, "min", e.GetMin(), fresh.GetMin());
        WriteValue(m_writer, "max", e.GetMax(), fresh.GetMax());
        WriteValue(m_writer, "center", e.GetCenter(), fresh.GetCenter());
        WriteBool(m_writer, "centerSymmetric", e.IsCenterSymmetric(), fresh.IsCenterSymmetric());
        WriteInt(m_writer, "totalsInclusion", e.GetTotalsInclusion(), fresh.GetTotalsInclusion());
    }

    // The base class's customized flag is named "customized" for the plain kind and
    // "quantitativeCustomized" for the derived kinds, matching their key lists in the reader.
    void WriteQuantitative(QuantitativeSizeEncoding const &e) {
        auto const &fresh = static_cast<QuantitativeSizeEncoding const &>(m_fresh);
        WriteDouble(m_writer, "ratio", e.GetMinToMaxRatio(), fresh.GetMinToMaxRatio());
        WriteBool(m_writer, "reversed", e.IsReversed(), fresh.IsReversed());
        WriteValue(m_writer, "min", e.GetFixedMin(), fresh.GetFixedMin());
        WriteValue(m_writer, "max", e.GetFixedMax(), fresh.GetFixedMax());
        WriteBool(m_writer, "fromZero", e.IsFromZero(), fresh.IsFromZero());
        // The qualified calls read the base class's flag even when a derived kind has its own
        // IsCustomized.
        bool const own = e.QuantitativeSizeEncoding::IsCustomized();
        bool const freshOwn = fresh.QuantitativeSizeEncoding::IsCustomized();
        bool const derived = e.GetType() != StyleEncodingTypeQuantitativeSize;
        WriteBool(m_writer, derived ? "quantitativeCustomized" : "customized", own, freshOwn);
    }

    // Both are references, and the caller keeps the writer and the new encoding alive while
    // visiting.
    JsonWriter &m_writer;
    Encoding const &m_fresh;
};

} // namespace

// Renders each declared name once as a quoted JSON string, so Write can emit it raw instead of
// escaping it again for every rule. Each word table is looked up once here. The entries are sorted
// by property so FindProperty can search them.
RuleWriter::RuleWriter(JsonWriter &writer, PropertyVocabulary const &vocabulary) : m_writer(writer) {
    m_properties.reserve(vocabulary.GetNames().size());
    for (PropertyName const &name : vocabulary.GetNames()) {
        JsonWriter quoted(name.name.size() + 2);
        quoted.String(std::string_view(name.name));
        m_properties.push_back(NamedProperty{name.property, quoted.Take(),
                                             name.wordTable.empty() ? nullptr : FindWordTable(name.wordTable)});
    }
    std::sort(m_properties.begin(), m_properties.end(),
              [](NamedProperty const &a, NamedProperty const &b) { return a.property < b.property; });
}

RuleWriter::~RuleWriter() = default;

// Binary search over the sorted entries; returns null for a property with no declared name.
RuleWriter::NamedProperty const *RuleWriter::FindProperty(StyleAttribute property) const {
    auto const found =
        std::lower_bound(m_properties.begin(), m_properties.end(), property,
                         [](NamedProperty const &entry, StyleAttribute wanted) { return entry.property < wanted; });
    return found != m_properties.end() && found->property == property ? &*found : nullptr;
}

// The settings a new encoding starts with depend on its kind and property
// alone (no constructor reads the selector), so one new encoding of each kind
// and property serves every rule; the round trip of random sheets, whose
// rules of one kind and property have many selectors, would show otherwise.
Encoding const &RuleWriter::FreshEncoding(Attribute const &rule, StyleEncodingType type) {
    // A linear search keyed by kind and property. The encoding is made with the selector of the
    // first rule that asks for it and is reused for all later rules.
    for (FreshEntry const &entry : m_freshEncodings) {
        if (entry.type == type && entry.property == rule.GetAttr())
            return *entry.encoding;
    }
    RefCntPtr<Encoding> fresh = MakeEncoding(type, rule.GetStyleContext(), rule.GetAttr());
    return *m_freshEncodings.emplace_back(FreshEntry{type, rule.GetAttr(), std::move(fresh)}).encoding;
}

namespace {

// How a rule's property is written: by its quoted name (made once per
// document), by its name, or (neither) by number.
struct PropertyText {
    // quotedName is already quoted JSON and is used first. name is escaped when written. When both
    // are empty, the number is written.
    std::string_view quotedName;
    std::string_view name;
    WordTable const *words = nullptr;
};

// fresh(): a new encoding of the rule's kind and property (for an encoding).
template <class FreshEncoding>
void WriteRuleWith(JsonWriter &writer, Attribute const &rule, PropertyText const &property, FreshEncoding fresh) {
    // Formats without rich text are written inline; encodings and rich text are expanded. fresh is
    // called only for an encoding, so writing a Format never makes a new encoding.
    Format const *format = rule.IsFormat() ? rule.AsFormat() : nullptr;
    bool const expanded = format == nullptr || format->HasRichText();
    writer.BeginObject(expanded ? Layout::Expanded : Layout::Inline);
    WriteSelector(writer, rule.GetStyleContext());
    WriteBool(writer, "important", rule.GetImportant(), false);
    writer.Key("property");
    // The stored text is already valid quoted JSON, so it is written raw.
    if (!property.quotedName.empty())
        writer.Raw(property.quotedName);
    else if (!property.name.empty())
        writer.String(property.name);
    else
        writer.Int(rule.GetAttr());
    if (format != nullptr) {
        WriteFormatValue(writer, *format, property.words);
    } else {
        Encoding const &encoding = *rule.AsEncoding();
        writer.Key("encoding");
        writer.BeginObject(Layout::Expanded);
        writer.Key("kind");
        writer.String(EncodingKindWords().WordOf(encoding.GetType()));
        // fresh() is called here, only on the encoding path, and its result must stay alive until
        // the visit ends.
        EncodingWriter settings(writer, fresh());
        encoding.Accept(settings);
        // The collation record follows the kind's settings inside the encoding object; the reader
        // finds it by key whatever its position.
        WriteCollationRecord(writer, encoding);
        writer.EndObject();
    }
    writer.EndObject();
}

} // namespace

// Uses the quoted name and word table prepared by the constructor, and new encodings cached across
// this writer's rules.
void RuleWriter::Write(Attribute const &rule) {
    PropertyText property;
    if (NamedProperty const *named = FindProperty(rule.GetAttr())) {
        property.quotedName = named->quotedName;
        property.words = named->words;
    }
    WriteRuleWith(m_writer, rule, property,
                  [&]() -> Encoding const & { return FreshEncoding(rule, rule.AsEncoding()->GetType()); });
}

// Writes one rule without a RuleWriter. The name and word table are looked up on every call, and a
// new encoding is made each time with the rule's own selector.
void WriteRule(JsonWriter &writer, Attribute const &rule, PropertyVocabulary const &vocabulary) {
    PropertyText property;
    if (PropertyName const *named = vocabulary.FindName(rule.GetAttr())) {
        property.name = named->name;
        property.words = named->wordTable.empty() ? nullptr : FindWordTable(named->wordTable);
    }
    // Declared outside the lambda so the new encoding outlives the call that returns a reference
    // to it, through the whole visit.
    RefCntPtr<Encoding> fresh;
    WriteRuleWith(writer, rule, property, [&]() -> Encoding const & {
        fresh = MakeEncoding(rule.AsEncoding()->GetType(), rule.GetStyleContext(), rule.GetAttr());
        return *fresh;
    });
}

} // namespace lumstylemodel::io::detail
