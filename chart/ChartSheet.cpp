#include <lumstylemodel/chart/ChartSheet.h>

#include <lumstylemodel/io/StyleDocuments.h>

#include <lumstylemodel/Format.h>

#include <algorithm>

namespace lumstylemodel::chart {

namespace {

// The numbers a document gives the chart's properties: its own names, or the
// chart's numbers when it names none.
PropertyBinding BindProperties(io::PropertyVocabulary const &vocabulary) {
    PropertyBinding binding;
    if (vocabulary.IsEmpty())
        return binding;
    for (ChartPropertyInfo const &info : GetChartPropertyTable()) {
        if (auto const number = vocabulary.FindProperty(info.word))
            binding.Bind(info.property, *number);
        else
            binding.Unbind(info.property);
    }
    return binding;
}

// Whether every property the document binds has the default sheet's number.
bool AgreesWithDefaults(PropertyBinding const &binding, PropertyBinding const &defaults) {
    for (ChartPropertyInfo const &info : GetChartPropertyTable()) {
        if (binding.IsBound(info.property) && binding.Get(info.property) != defaults.Get(info.property))
            return false;
    }
    return true;
}

// Rules of choice properties (ChoiceWords) must hold one of their words: an
// unknown one is refused where it stands, as the document reader refuses
// an unknown word.
void CheckChoices(ChartSheet const &out, std::size_t firstLayer, std::string_view documentName) {
    for (std::size_t layer = firstLayer; layer < out.sheet->GetLayerCount(); ++layer) {
        std::span<RefCntPtr<Attribute const> const> const rules = out.sheet->GetRules(layer);
        for (std::size_t index = 0; index < rules.size(); ++index) {
            std::optional<ChartProperty> const property = out.binding.Find(rules[index]->GetAttr());
            if (!property || ChoiceWords(*property).empty() || !rules[index]->IsFormat())
                continue;
            std::span<std::string_view const> const words = ChoiceWords(*property);
            std::string const value = rules[index]->AsFormat()->GetString().ToUtf8();
            if (std::find(words.begin(), words.end(), value) != words.end())
                continue;
            std::string expected;
            for (std::string_view const word : words)
                expected += (expected.empty() ? "" : ", ") + std::string(word);
            std::string const pointer =
                layer < out.rulePointers.size() && index < out.rulePointers[layer].size() ? out.rulePointers[layer][index] + "/text"
                                                                                           : std::string();
            throw io::StyleDocumentError(io::StyleDocumentError::Kind::UnknownWord, std::string(documentName), 0, 0, 0,
                                         pointer, "\"" + value + "\" is no word of " +
                                                      std::string(GetChartPropertyInfo(*property).word),
                                         "one of " + expected);
        }
    }
}

void Record(ChartSheet &out, io::StyleSheetLoadReport const &report, std::string_view document) {
    for (std::vector<std::string> const &pointers : report.rulePointers) {
        out.layerDocuments.emplace_back(document);
        out.rulePointers.push_back(pointers);
    }
}

} // namespace

std::string ChartSheet::DescribeRule(std::size_t layer, std::size_t rule) const {
    if (layer >= rulePointers.size() || rule >= rulePointers[layer].size())
        return {};
    return layerDocuments[layer] + "#" + rulePointers[layer][rule];
}

ChartSheet LoadChartSheet(std::string const *document, std::string_view documentName, ColorPaletteLookup *palettes) {
    ChartSheet out;
    out.sheet = MakeRefCnt<StyleSheet>();
    // The default sheet as a document: its vocabulary and rule places.
    io::StyleSheetDocument const defaultDocument = io::ReadStyleSheetDocument(DefaultSheetDocument(), s_defaultSheetName);
    PropertyBinding const defaultBinding = BindProperties(defaultDocument.properties);
    // The default layers come last: among rules that tie, the earlier layer
    // wins, so any rule of the caller's document beats its default.
    auto const addDefaults = [&] {
        io::StyleSheetLoadOptions append;
        append.mode = io::StyleSheetLoadOptions::Mode::Append;
        Record(out, io::LoadStyleSheet(*out.sheet, DefaultSheetDocument(), s_defaultSheetName, append),
               s_defaultSheetName);
    };
    if (!document) {
        addDefaults();
        out.binding = defaultBinding;
        out.hasDefaults = true;
        return out;
    }
    // Read the caller's document on its own first: its errors name it alone,
    // and its vocabulary decides whether the defaults may go under it.
    io::StyleSheetDocument const read = io::ReadStyleSheetDocument(*document, documentName);
    out.binding = BindProperties(read.properties);
    for (io::StyleLayerDocument const &layer : read.layers) {
        for (RefCntPtr<Attribute const> const &rule : layer.rules)
            out.documentChartRules += out.binding.Find(rule->GetAttr()) ? 1 : 0;
    }
    out.hasDefaults = AgreesWithDefaults(out.binding, defaultBinding);
    io::StyleSheetLoadOptions options;
    options.palettes = palettes;
    Record(out, io::LoadStyleSheet(*out.sheet, *document, documentName, options), documentName);
    CheckChoices(out, 0, documentName);
    if (out.hasDefaults) {
        // The document names no other number for any property: the default
        // sheet's numbers hold for the properties it does not name.
        out.binding = defaultBinding;
        addDefaults();
    } else {
        out.notes.push_back(std::string(documentName) +
                            " numbers the chart's properties differently from the default sheet, so it is used "
                            "alone; `lumstyle chart --properties` lists the numbers");
    }
    return out;
}

} // namespace lumstylemodel::chart
