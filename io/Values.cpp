/*
 * Reads and writes the JSON form of style values: data values, multi-bucket keys, colours,
 * palettes and collation trees. Each Read function takes a DocumentReader and a node index into
 * its JsonTree, looks up object members by position through ObjectMembers, and reports malformed
 * input through reader.Fail with a description and what was expected. Each Write function emits
 * the shape its reader accepts through a JsonWriter, leaving out members whose value equals the
 * reader's default. Tuples, keys and collation trees recurse element by element, and enum values
 * go out as words from their word tables or as plain integers when a value has no word.
 */
#include "io/Values.h"

#include <bit>
#include <cmath>

namespace lumstylemodel::io::detail {

using Kind = StyleDocumentError::Kind;
using Layout = JsonWriter::Layout;

namespace {

// Positions must match ValueKey: ObjectMembers looks members up by index into this array, so
// reordering one without the other reads the wrong member.
constexpr std::array<std::string_view, 9> s_valueKeys{"string", "collation", "int",     "real", "bool",
                                                      "date",   "tuple",     "special", "type"};
enum ValueKey { String, CollationKey, Int, Real, Bool, Date, TupleKey, Special, Type };

} // namespace

DataValue ReadDataValue(DocumentReader const &reader, std::uint32_t node) {
    ObjectMembers<9> const members(reader, node, s_valueKeys, "a data value");
    int forms = 0;
    int form = -1;
    // Only the seven payload members count; "collation" and "type" qualify a payload and are
    // checked next. For example {"string": "a", "int": 1} counts two forms and fails.
    for (int key : {String, Int, Real, Bool, Date, TupleKey, Special}) {
        if (members.Has(static_cast<std::size_t>(key))) {
            ++forms;
            form = key;
        }
    }
    if (forms != 1)
        reader.Fail(node, Kind::Invalid,
                    forms == 0 ? "a data value without its value" : "a data value with more than one value",
                    "exactly one of \"string\", \"int\", \"real\", \"bool\", \"date\", \"tuple\", \"special\"");
    if (members.Has(CollationKey) && form != String)
        reader.Fail(members.Get(CollationKey), Kind::Invalid, "only a string value has a collation",
                    "\"collation\" beside \"string\"");
    if (members.Has(Type) && form != Special)
        reader.Fail(members.Get(Type), Kind::Invalid, "only a special value names its data type",
                    "\"type\" beside \"special\"");

    // A ValueKey doubles as the member index, so the chosen form fetches its own member.
    std::uint32_t const value = members.Get(static_cast<std::size_t>(form));
    switch (form) {
    case String: {
        // Without a "collation" member the string keeps a default-constructed Collation.
        Collation collation;
        if (members.Has(CollationKey))
            collation = Collation(reader.ReadText(members.Get(CollationKey), "a collation name"));
        return DataValue(std::move(collation), reader.ReadText(value));
    }
    case Int:
        // The full int64 range is accepted, so no integer the writer emits is rejected.
        return DataValue::MakeInt(
            reader.ReadInteger(value, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()));
    case Real: return DataValue::MakeReal(reader.ReadDouble(value));
    case Bool: return DataValue::MakeBool(reader.ReadBool(value));
    case Date: {
        reader.ExpectArray(value, "a date [year, month, day]");
        // Exactly three elements are required before the three sibling steps below walk them.
        if (reader[value].length != 3)
            reader.Fail(value, Kind::Invalid, "a date of " + std::to_string(reader[value].length) + " numbers",
                        "[year, month, day]");
        JsonTree const &tree = reader.GetTree();
        std::uint32_t const year = tree.FirstChild(value);
        std::uint32_t const month = tree.NextSibling(year);
        std::uint32_t const day = tree.NextSibling(month);
        return DataValue::MakeDate(reader.ReadInt32(year), reader.ReadInt32(month), reader.ReadInt32(day));
    }
    case TupleKey: {
        // A null tuple reads back as a null pointer, which differs from [] giving an empty tuple;
        // WriteDataValue writes a null tuple as null, so the round trip keeps the difference.
        if (reader[value].kind == JsonKind::Null)
            return DataValue(RefCntPtr<Tuple>());
        reader.ExpectArray(value, "the values of a tuple, or null");
        std::vector<DataValue> values;
        values.reserve(reader[value].length);
        JsonTree const &tree = reader.GetTree();
        for (std::uint32_t element = tree.FirstChild(value); element != JsonTree::sm_none;
             element = tree.NextSibling(element))
            values.push_back(ReadDataValue(reader, element));
        return DataValue(MakeRefCnt<Tuple>(std::move(values)));
    }
    // The form check above leaves Special as the only form reaching here; its kind and optional
    // type are each read as a word or an int32, and a missing type stays DataTypeUnknown, which is
    // what the writer omits.
    default: {
        auto const special = static_cast<DataValueTypes::Special>(reader.ReadWordOrInt32(value, SpecialValueWords()));
        DataType type = DataTypeUnknown;
        if (members.Has(Type))
            type = static_cast<DataType>(reader.ReadWordOrInt32(members.Get(Type), DataTypeWords()));
        return DataValue(special, type);
    }
    }
}

// Stricter than operator==: it also tells 0 from -0 among reals and applies the same rule to each
// tuple element.
bool IdenticalDataValues(DataValue const &a, DataValue const &b) {
    // What operator== compares first, without the call: most values a writer
    // compares with a default differ from it here.
    if (a.GetSpecial() != b.GetSpecial() || a.GetDataType() != b.GetDataType())
        return false;
    if (!(a == b))
        return false;
    // Equal values share kind, special kind, type and payload; only reals
    // (-0 equals 0) and tuple elements need a closer look.
    if (a.IsSpecial())
        return true;
    // Only a value that compares equal to a real rebuilt from its own payload gets the sign check.
    if (a.GetDataType() == DataTypeReal && a == DataValue::MakeReal(a.GetReal())) {
        double const x = a.GetReal();
        double const y = b.GetReal();
        // NaN payloads count as identical; otherwise signs must agree, so 0.0 and -0.0 give false
        // even though they compare equal.
        return std::isnan(x) || std::signbit(x) == std::signbit(y);
    }
    if (a.GetDataType() == DataTypeTuple && a.GetTuple() && b.GetTuple()) {
        auto const &left = a.GetTuple()->GetValues();
        auto const &right = b.GetTuple()->GetValues();
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (!IdenticalDataValues(left[i], right[i]))
                return false;
        }
    }
    return true;
}

namespace {

// WordOf yields an empty view for a value with no word, and the number is written instead; the
// matching readers accept either form.
void WriteWordOrInt(JsonWriter &writer, WordTable const &table, std::int32_t value) {
    std::string_view const word = table.WordOf(value);
    if (word.empty())
        writer.Int(value);
    else
        writer.String(word);
}

} // namespace

// True when the value carries nothing beyond its special kind and data type, i.e. it equals
// DataValue(SpecialNone, type); WriteDataValue then writes it as "special" and "type" only.
bool IsKindOnly(DataValue const &value) {
    if (value.IsSpecial())
        return true;
    // A payload other than its kind's zero shows through the value's reader,
    // which spares building a value to compare with; only zeros need that.
    switch (value.GetDataType()) {
    case DataTypeString:
        if (!value.GetString().IsEmpty() || !value.GetCollation().GetName().IsEmpty())
            return false;
        break;
    case DataTypeInteger:
        if (value.GetInt() != 0)
            return false;
        break;
    case DataTypeReal:
        // Comparing bits rather than doubles makes -0.0, whose sign bit is set, a non-zero
        // payload, so it is written as {"real": -0} and keeps its sign.
        if (std::bit_cast<std::uint64_t>(value.GetReal()) != 0)
            return false;
        break;
    case DataTypeBool:
        if (value.GetBool())
            return false;
        break;
    case DataTypeDate:
        if (value.GetDate() != DataValue::Date{})
            return false;
        break;
    case DataTypeTuple:
        if (value.GetTuple())
            return false;
        break;
    default: break;
    }
    // Every payload that reaches here is its kind's zero, so this one comparison decides.
    return value == DataValue(DataValueTypes::SpecialNone, value.GetDataType());
}

void WriteDataValue(JsonWriter &writer, DataValue const &value) {
    writer.BeginObject(Layout::Inline);
    // Texts first, the common case, with one read of the text.
    if (value.GetDataType() == DataTypeString && !value.IsSpecial()) {
        if (TString const &text = value.GetString(); !text.IsEmpty()) {
            writer.Key("string");
            writer.String(std::u16string_view(text));
            // An empty collation name is left out, matching the default Collation the reader uses
            // when "collation" is absent.
            if (TString const &collation = value.GetCollation().GetName(); !collation.IsEmpty()) {
                writer.Key("collation");
                writer.String(std::u16string_view(collation));
            }
            writer.EndObject();
            return;
        }
    }
    // An empty string with no collation may land here and be written as a special value with type
    // string rather than as "string": "".
    if (IsKindOnly(value)) {
        writer.Key("special");
        WriteWordOrInt(writer, SpecialValueWords(), value.GetSpecial());
        // DataTypeUnknown is the reader's default for a missing "type", so it need not be written.
        if (value.GetDataType() != DataTypeUnknown) {
            writer.Key("type");
            WriteWordOrInt(writer, DataTypeWords(), value.GetDataType());
        }
        writer.EndObject();
        return;
    }
    switch (value.GetDataType()) {
    // Reached by empty text that is not kind-only, e.g. empty text with a collation, written as
    // "string": "" plus its collation.
    case DataTypeString:
        writer.Key("string");
        writer.String(std::u16string_view(value.GetString()));
        if (!value.GetCollation().GetName().IsEmpty()) {
            writer.Key("collation");
            writer.String(std::u16string_view(value.GetCollation().GetName()));
        }
        break;
    case DataTypeInteger:
        writer.Key("int");
        writer.Int(value.GetInt());
        break;
    case DataTypeReal:
        writer.Key("real");
        writer.Double(value.GetReal());
        break;
    case DataTypeBool:
        writer.Key("bool");
        writer.Bool(value.GetBool());
        break;
    // Written as [year, month, day], the three-number array ReadDataValue requires.
    case DataTypeDate: {
        DataValue::Date const date = value.GetDate();
        writer.Key("date");
        writer.BeginArray(Layout::Inline);
        writer.Int(date.year);
        writer.Int(date.month);
        writer.Int(date.day);
        writer.EndArray();
        break;
    }
    default: {
        // Only tuples remain: every other payload comes with its own data type.
        RefCntPtr<Tuple> const &tuple = value.GetTuple();
        writer.Key("tuple");
        if (!tuple) {
            writer.Null();
            break;
        }
        writer.BeginArray(Layout::Inline);
        // Each element is a full data value object, read back through ReadDataValue's recursion.
        for (DataValue const &element : tuple->GetValues())
            WriteDataValue(writer, element);
        writer.EndArray();
        break;
    }
    }
    writer.EndObject();
}

// Each array element becomes one bucket, in array order; an empty array gives a key with no
// buckets.
MultiBucket ReadMultiBucket(DocumentReader const &reader, std::uint32_t node) {
    reader.ExpectArray(node, "a key: an array of data values");
    MultiBucket key;
    JsonTree const &tree = reader.GetTree();
    for (std::uint32_t element = tree.FirstChild(node); element != JsonTree::sm_none;
         element = tree.NextSibling(element))
        key.AddBucket(ReadDataValue(reader, element));
    return key;
}

void WriteMultiBucket(JsonWriter &writer, MultiBucket const &key) {
    writer.BeginArray(Layout::Inline);
    for (DataValue const &value : key.GetBuckets())
        WriteDataValue(writer, value);
    writer.EndArray();
}

// Writes "#RRGGBB" when alpha is 255 and "#RRGGBBAA" otherwise, returning 7 or 9; no terminating
// null is written. For example red 255, green 128, blue 0, alpha 255 gives "#FF8000".
std::size_t PutColorText(char (&text)[sm_maxColorTextLength], ColorObject const &color) {
    static char const hex[] = "0123456789ABCDEF";
    unsigned char const channels[4] = {color.Red(), color.Green(), color.Blue(), color.Alpha()};
    // Opaque colours drop the alpha pair, so only the first three channels are written.
    std::size_t const count = color.Alpha() == 255 ? 3 : 4;
    text[0] = '#';
    for (std::size_t i = 0; i < count; ++i) {
        // High nibble then low nibble: a channel of 0x80 becomes '8' then '0' at positions 1+2i
        // and 2+2i.
        text[1 + 2 * i] = hex[channels[i] >> 4];
        text[2 + 2 * i] = hex[channels[i] & 0xF];
    }
    return 1 + 2 * count;
}

std::string ColorText(ColorObject const &color) {
    char text[sm_maxColorTextLength];
    // The length comes from PutColorText because the buffer has no terminator.
    return std::string(text, PutColorText(text, color));
}

void WriteColor(JsonWriter &writer, ColorObject const &color) {
    char text[sm_maxColorTextLength];
    writer.String(std::string_view(text, PutColorText(text, color)));
}

namespace {

// Positions must match PaletteKey for the same reason as s_valueKeys.
constexpr std::array<std::string_view, 5> s_paletteKeys{"id", "type", "name", "flags", "colors"};
enum PaletteKey { Id, PaletteType, Name, Flags, Colors };

} // namespace

// "id" and "colors" are required; type, name and flags fall back to regular, StringIdNone and 0,
// the values WritePalette omits. The requirements only add rejection of an empty identifier or an
// empty colour list.
LumoraColorPalette ReadPalette(DocumentReader const &reader, std::uint32_t node, PaletteRequirements requirements) {
    ObjectMembers<5> const members(reader, node, s_paletteKeys, "a palette");
    ColorPaletteID const id(reader.ReadText(members.Require(Id), "a palette identifier"));
    if (requirements.requireIdentifier && id.AsString().IsEmpty())
        reader.Fail(members.Get(Id), Kind::Invalid, "the palette identifier is empty",
                    "a non-empty identifier (an empty choice means the theme's default)");
    ColorPaletteType type = ColorPaletteTypeRegular;
    if (members.Has(PaletteType))
        type = static_cast<ColorPaletteType>(reader.ReadWord(members.Get(PaletteType), PaletteTypeWords()));
    CoreData::StringId name = CoreData::StringIdNone;
    if (members.Has(Name))
        name = static_cast<CoreData::StringId>(reader.ReadInt32(members.Get(Name)));
    int flags = 0;
    if (members.Has(Flags))
        flags = reader.ReadInt32(members.Get(Flags));
    // The palette is built from its header fields first; its colours are set once the list is
    // read.
    LumoraColorPalette palette(id, type, name, flags);
    std::uint32_t const colors = members.Require(Colors);
    reader.ExpectArray(colors, "the colours of a palette");
    if (requirements.requireColors && reader[colors].length == 0)
        reader.Fail(colors, Kind::Invalid, "the palette has no colours", "at least one colour");
    std::vector<ColorObject> list;
    list.reserve(reader[colors].length);
    JsonTree const &tree = reader.GetTree();
    // Colours are read one by one in array order through reader.ReadColor.
    for (std::uint32_t color = tree.FirstChild(colors); color != JsonTree::sm_none; color = tree.NextSibling(color))
        list.push_back(reader.ReadColor(color));
    palette.SetColors(std::move(list));
    return palette;
}

// Id, type and colours are always written; name and flags only when they differ from the reader's
// defaults.
void WritePalette(JsonWriter &writer, LumoraColorPalette const &palette) {
    writer.BeginObject(Layout::Expanded);
    writer.Key("id");
    writer.String(std::u16string_view(palette.GetPaletteId().AsString()));
    writer.Key("type");
    WriteWordOrInt(writer, PaletteTypeWords(), palette.GetType());
    if (palette.GetNameId() != CoreData::StringIdNone) {
        writer.Key("name");
        writer.Int(palette.GetNameId());
    }
    if (palette.GetFlags() != 0) {
        writer.Key("flags");
        writer.Int(palette.GetFlags());
    }
    writer.Key("colors");
    writer.BeginArray(Layout::Inline);
    for (ColorObject const &color : palette.GetColors())
        WriteColor(writer, color);
    writer.EndArray();
    writer.EndObject();
}

// True only when every field holds the value of a palette with no identifier, regular type, no
// name, no flags and no colours.
bool IsDefaultPalette(LumoraColorPalette const &palette) {
    return palette.GetPaletteId().IsEmpty() && palette.GetType() == ColorPaletteTypeRegular &&
           palette.GetNameId() == CoreData::StringIdNone && palette.GetFlags() == 0 && palette.GetNumColors() == 0;
}

namespace {

constexpr std::array<std::string_view, 3> s_treeKeys{"collation", "tuple", "type"};

// A value that builds the node: the tree is made from a key, as the
// encoding made it.
DataValue ReadTreeNode(DocumentReader const &reader, std::uint32_t node) {
    ObjectMembers<3> const members(reader, node, s_treeKeys, "a collation tree node");
    // Members are counted by index: 0 is "collation", 1 is "tuple", 2 is "type", as in s_treeKeys.
    int const forms = int(members.Has(0)) + int(members.Has(1)) + int(members.Has(2));
    if (forms != 1)
        reader.Fail(node, Kind::Invalid, "a collation tree node names one collation, tuple or type",
                    "exactly one of \"collation\", \"tuple\", \"type\"");
    if (members.Has(0))
        return DataValue(Collation(reader.ReadText(members.Get(0), "a collation name")), TString(u"x"));
    // A tuple node recurses, so nested tuples give nested tuple values in element order.
    if (members.Has(1)) {
        std::uint32_t const elements = members.Get(1);
        reader.ExpectArray(elements, "the nodes of a tuple");
        std::vector<DataValue> values;
        JsonTree const &tree = reader.GetTree();
        for (std::uint32_t element = tree.FirstChild(elements); element != JsonTree::sm_none;
             element = tree.NextSibling(element))
            values.push_back(ReadTreeNode(reader, element));
        return DataValue(MakeRefCnt<Tuple>(std::move(values)));
    }
    auto const type = static_cast<DataType>(reader.ReadWordOrInt32(members.Get(2), DataTypeWords()));
    // Strings and tuples must use their own node forms, so each string node read carries a
    // collation name and each tuple its children.
    if (type == DataTypeString || type == DataTypeTuple)
        reader.Fail(members.Get(2), Kind::Invalid, "a string or tuple node given by its type alone",
                    "{\"collation\": ...} for a string, {\"tuple\": [...]} for a tuple");
    // Any other type becomes a kind-only value of that type.
    return DataValue(DataValueTypes::SpecialNone, type);
}

// Mirrors ReadTreeNode: strings go out as their collation, tuples as nested nodes, and all other
// types by word or number.
void WriteTreeNode(JsonWriter &writer, TypeAndCollation const &node) {
    writer.BeginObject(Layout::Inline);
    if (node.type == DataTypeString) {
        writer.Key("collation");
        writer.String(std::u16string_view(node.collation.GetName()));
    } else if (node.type == DataTypeTuple) {
        writer.Key("tuple");
        writer.BeginArray(Layout::Inline);
        for (TypeAndCollation const &child : node.tuple)
            WriteTreeNode(writer, child);
        writer.EndArray();
    } else {
        writer.Key("type");
        WriteWordOrInt(writer, DataTypeWords(), node.type);
    }
    writer.EndObject();
}

} // namespace

// Nodes are gathered as the buckets of a key, from which the tree is built; the tree must contain
// a string somewhere or the document is rejected.
TypeAndCollationTree ReadCollationTree(DocumentReader const &reader, std::uint32_t node) {
    reader.ExpectArray(node, "a collation tree: an array of nodes");
    MultiBucket key;
    JsonTree const &tree = reader.GetTree();
    for (std::uint32_t element = tree.FirstChild(node); element != JsonTree::sm_none;
         element = tree.NextSibling(element))
        key.AddBucket(ReadTreeNode(reader, element));
    TypeAndCollationTree result(key);
    if (!result.HasStrings())
        reader.Fail(node, Kind::Invalid, "a collation tree without a string collation",
                    "at least one {\"collation\": ...} node");
    return result;
}

// Writes the root's nodes in order as the array ReadCollationTree expects.
void WriteCollationTree(JsonWriter &writer, TypeAndCollationTree const &tree) {
    writer.BeginArray(Layout::Inline);
    for (TypeAndCollation const &node : tree.GetRoot())
        WriteTreeNode(writer, node);
    writer.EndArray();
}

} // namespace lumstylemodel::io::detail
