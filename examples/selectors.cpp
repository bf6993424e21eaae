// Builds a few selectors and rules and prints what they compare and hash to.
//
//   $ example_selectors
#include <lumstylemodel/StyleElements.h>
#include <lumstylemodel/lumstylemodel.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Property numbers are the application's; this one stands for a colour.
constexpr StyleAttribute kColor = StyleAttribute(4);

// A rule kind for the example only: the library's own kinds carry values or
// encodings, which this walk-through does not need.
class ExampleRule : public Attribute {
public:
    using Attribute::Attribute;
    // Returns a heap copy made by the copy constructor; the caller owns it, which is why main
    // wraps the result in a RefCntPtr at once.
    Attribute *Clone() const override { return new ExampleRule(*this); }
    // main's last step calls AsEncoding on one of these rules and catches LogicException, so this
    // kind must answer as a format and not as an encoding.
    bool IsFormat() const override { return true; }
    bool IsEncoding() const override { return false; }
};

// Field names are joined with commas in their stored order, so two selectors that differ only in
// order print differently; enum fields are printed as their integer values. Output longer than 255
// characters is cut off by snprintf, not overrun.
std::string Describe(StyleContext const &c) {
    std::string fields;
    for (FieldName const &name : c.GetFieldNames())
        fields += (fields.empty() ? "" : ",") + name.GetFullValue().ToUtf8();
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "element=%s fields=[%s] type=%d data-class=%d pseudo=%d scope=%d class=\"%s\" id=\"%s\"",
                  std::string(StyleElementToWord(c.GetElement())).c_str(), fields.c_str(), int(c.GetFieldType()),
                  int(c.GetDataClass()), int(c.GetPseudoClass()), int(c.GetFieldScope()), c.GetClass().ToUtf8().c_str(),
                  c.GetID().ToUtf8().c_str());
    return buffer;
}

// Hashes print as eight upper-case hex digits, so equal hashes are easy to spot across the four
// selectors.
void PrintHashes(char const *label, StyleContext const &c) {
    std::printf("%-10s %s\n           hashes: class=%08X id=%08X fields=%08X\n", label, Describe(c).c_str(),
                c.GetClassHash(), c.GetIdHash(), c.GetFieldNamesHash());
}

} // namespace

int main() {
    FieldName const region(u"[Region]");
    FieldName const sales(u"[Sales]");

    // Field types are the application's own numbers; 3 (FieldTypeAny) matches every one.
    FieldType const dimensionField = FieldType(1);
    // These are the same two fields as "swapped" below, in the opposite order; the comparisons
    // section sets operator== against AreFieldsEqual on exactly this pair.
    StyleContext const mark(StyleElementMark, std::vector<FieldName>{region, sales}, dimensionField);
    StyleContext const swapped(StyleElementMark, std::vector<FieldName>{sales, region}, dimensionField);
    // The indexed field carries duplicate index 2 on PaneAxis1; the comparisons section reads both
    // values back through GetDuplicateIndex and GetFieldAxis.
    StyleContext indexed(StyleElementView, IndexedFieldName(sales, 2), PaneAxis1, FieldTypeAny);
    StyleContext legend(StyleElementLegend);
    // The legend type is stored in the selector's ID; the comparisons section converts that ID
    // back with ConvertStyleContextIDToLegendType.
    legend.SetIDAsLegendType(LegendType::Size);

    std::printf("Selectors\n");
    PrintHashes("mark", mark);
    PrintHashes("swapped", swapped);
    PrintHashes("indexed", indexed);
    PrintHashes("legend", legend);

    std::printf("\nComparisons\n");
    std::printf("mark == swapped:            %s (field order matters)\n", mark == swapped ? "true" : "false");
    std::printf("mark fields equal swapped:  %s\n", mark.AreFieldsEqual(swapped) ? "true" : "false");
    std::printf("indexed duplicate index:    %u, axis %d\n", indexed.GetDuplicateIndex(), int(indexed.GetFieldAxis()));
    std::printf("legend ID reads back as:    %d\n",
                int(StyleContext::ConvertStyleContextIDToLegendType(legend.GetID())));

    // The two rules share selector and property and differ only in the important flag, so the
    // "plain == important" line shows whether that flag takes part in equality.
    auto plain = MakeRefCnt<ExampleRule>(mark, kColor);
    auto important = MakeRefCnt<ExampleRule>(mark, kColor);
    important->SetImportant(true);
    // Clone hands back a raw owning pointer; the RefCntPtr takes it over, so no delete is needed.
    RefCntPtr<Attribute> copy(plain->Clone());

    std::printf("\nRules\n");
    std::printf("plain == clone:             %s\n", *plain == *copy ? "true" : "false");
    std::printf("plain == important:         %s\n", *plain == *important ? "true" : "false");

    // The store holds two rules. Only the first has a selector that lists [Sales]; the legend
    // rule's selector was built with no field names.
    auto styles = MakeRefCnt<InMemoryStyles>();
    styles->AddRule(plain);
    styles->AddRule(MakeRefCnt<ExampleRule>(legend, kColor));
    IStylesAdapter adapter(*styles);
    std::printf("rules naming [Sales]:       %zu\n", adapter.FindAttributesContainingField(sales).size());

    // If AsEncoding returns without throwing, nothing is printed for this step.
    try {
        plain->AsEncoding();
    } catch (LogicException const &e) {
        std::printf("plain->AsEncoding():        %s (%s)\n", e.what(),
                    e.GetErrorInfo().GetError().GetName().ToUtf8().c_str());
    }
    return 0;
}
