// A style sheet as Python holds it: the C++ sheet, the vocabulary and
// palettes of the document it was read from, and a resolver for queries.
#pragma once

#include "python/src/Arrays.h"

#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/StyleElements.h>
#include <lumstylemodel/StyleResolver.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/io/CascadeJson.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumstylemodel::python {

// The name rules given from Python have in error messages.
inline constexpr char const *s_ruleDocumentName = "rule";

// Parses the text with Python's json module. Passing bytes rather than str lets json.loads decode
// the UTF-8 itself, so the C++ text never has to be converted to a Python str first.
inline py::object JsonLoads(std::string const &text) {
    return py::module_::import("json").attr("loads")(py::bytes(text));
}

// A rule as a dict (or JSON text) becomes JSON text for the document reader.
inline std::string RuleText(py::handle rule) {
    // Text is passed through unchanged and is not checked here; the document reader reports any
    // malformed JSON. Any other type that is not a dict, such as a list, raises TypeError.
    if (py::isinstance<py::str>(rule) || py::isinstance<py::bytes>(rule))
        return rule.cast<std::string>();
    if (!py::isinstance<py::dict>(rule))
        throw py::type_error("a rule must be a dict (or its JSON text), as a style sheet document's rules are");
    return py::module_::import("json").attr("dumps")(rule).cast<std::string>();
}

// Wraps a reference-counted StyleSheet together with the property vocabulary and palettes of the
// document it came from. m_sheet becomes null after Release(), and every path to the sheet goes
// through Get(), which then raises ValueError. The resolver is built lazily over the sheet and is
// kept between queries.
class PySheet {
public:
    PySheet() : m_sheet(MakeRefCnt<StyleSheet>()) {}

    // The load report gives back the document's vocabulary and palettes. They are kept so that
    // later rules and queries can use the declared names, and so that ToJson writes them out
    // again. The document name is passed to the loader and stored for later use.
    static std::unique_ptr<PySheet> FromJson(std::string const &text, std::string const &documentName) {
        auto result = std::make_unique<PySheet>();
        io::StyleSheetLoadReport report = io::LoadStyleSheet(*result->m_sheet, text, documentName);
        result->m_properties = std::move(report.properties);
        result->m_palettes = std::move(report.palettes);
        result->m_documentName = documentName;
        return result;
    }

    // The vocabulary is passed by address, so the options must not outlive this call. Get() raises
    // ValueError on a released sheet before anything is written.
    std::string ToJson() {
        io::StyleSheetSaveOptions const options{.properties = &m_properties, .palettes = m_palettes};
        return io::SaveStyleSheet(Get(), options);
    }

    // The StyleSheet is built from the current one, while the vocabulary, palettes and document
    // name are copied. The resolver is not carried over, so the copy builds its own on its first
    // query. Copying a released sheet raises ValueError through Get().
    std::unique_ptr<PySheet> Copy() {
        auto copy = std::make_unique<PySheet>();
        copy->m_sheet = MakeRefCnt<StyleSheet>(Get());
        copy->m_properties = m_properties;
        copy->m_palettes = m_palettes;
        copy->m_documentName = m_documentName;
        return copy;
    }

    // The resolver was built from the sheet, so it is dropped first and never outlives it. After
    // this call, IsReleased() is true and Get() raises ValueError.
    void Release() {
        m_resolver.reset();
        m_sheet.reset();
    }
    bool IsReleased() const { return !m_sheet; }
    // Goes through Get(), so reading it on a released sheet raises ValueError rather than
    // dereferencing null.
    int ReferenceCount() { return Get().GetReferenceCount(); }

    // This is the single check that turns use after release() into a Python ValueError. Every
    // method that touches the sheet calls it first.
    StyleSheet &Get() {
        if (!m_sheet)
            throw py::value_error("the style sheet was released");
        return *m_sheet;
    }

    io::PropertyVocabulary const &GetProperties() const { return m_properties; }
    std::vector<LumoraColorPalette> const &GetDocumentPalettes() const { return m_palettes; }
    // The name the sheet's document was read under ("<string>" for text,
    // "(new sheet)" for a sheet made in Python).
    std::string const &GetDocumentName() const { return m_documentName; }

    // ---- Properties and palettes of the document ----
    py::dict Properties() const {
        // Maps each declared name to its property number as an int, for example {"color": 12},
        // where 12 is simply whatever number was declared.
        py::dict names;
        for (io::PropertyName const &name : m_properties.GetNames())
            names[py::str(name.name)] = static_cast<int>(name.property);
        return names;
    }
    // Get() is called only for its check, so a released sheet raises ValueError before the
    // vocabulary changes. The number is cast to StyleAttribute without any range check.
    void DeclareProperty(std::string const &name, int number, std::string const &wordTable) {
        Get();
        m_properties.Add(name, static_cast<StyleAttribute>(number), wordTable);
    }
    // Each palette is copied into a new shared_ptr. Python therefore receives independent objects,
    // and changing them leaves the sheet's own m_palettes untouched.
    std::vector<std::shared_ptr<LumoraColorPalette>> Palettes() const {
        std::vector<std::shared_ptr<LumoraColorPalette>> copies;
        for (LumoraColorPalette const &palette : m_palettes)
            copies.push_back(std::make_shared<LumoraColorPalette>(palette));
        return copies;
    }

    // ---- Rules ----
    py::object Rule(std::size_t layer, std::size_t rule) {
        // The rule is written with the document's vocabulary, so declared property names appear
        // instead of numbers. The JSON is then parsed back into a Python dict.
        return JsonLoads(io::WriteRuleJson(*Get().GetRule(layer, rule), m_properties));
    }
    py::list Rules(std::size_t layer) {
        py::list rules;
        for (RefCntPtr<Attribute const> const &rule : Get().GetRules(layer))
            rules.append(JsonLoads(io::WriteRuleJson(*rule, m_properties)));
        return rules;
    }
    // The rule text is parsed under the name "rule", which appears in error messages. The
    // vocabulary is used so that declared property names in the rule resolve to numbers.
    RefCntPtr<Attribute const> ReadRule(py::handle rule) {
        return io::ReadRuleJson(RuleText(rule), s_ruleDocumentName, m_properties);
    }

    // ---- Queries ----
    struct Query {
        StyleContext context;
        StyleAttribute property;
    };
    // Builds the cascade context from the Python arguments. When field is None, no field names are
    // set. A str becomes one name, and any other iterable becomes one name per item. Only the
    // optional arguments actually given are set, and their ints are cast to the enums without
    // range checks. This method is const and does not check for release, so callers check first.
    Query MakeQuery(py::handle element, py::handle property, py::handle field, std::optional<int> fieldType,
                    std::optional<int> fieldScope, std::optional<int> dataClass, std::optional<int> pseudoClass,
                    std::optional<std::string> const &className, std::optional<std::string> const &id) const {
        StyleContext context(ReadElement(element));
        if (!field.is_none()) {
            std::vector<FieldName> fields;
            // A str is tested before iterating because a str is itself iterable. Without this
            // test, "sales" would turn into five one-letter field names.
            if (py::isinstance<py::str>(field))
                fields.emplace_back(TString::FromUtf8(field.cast<std::string>()));
            else
                for (py::handle name : field)
                    fields.emplace_back(TString::FromUtf8(Text(name)));
            context.SetFieldNames(fields);
        }
        if (fieldType)
            context.SetFieldType(static_cast<FieldType>(*fieldType));
        if (fieldScope)
            context.SetFieldScope(static_cast<StyleFieldScope>(*fieldScope));
        if (dataClass)
            context.SetDataClass(static_cast<StyleDataClass>(*dataClass));
        if (pseudoClass)
            context.SetPseudoClass(static_cast<StylePseudoClass>(*pseudoClass));
        if (className)
            context.SetClass(TString::FromUtf8(*className));
        if (id)
            context.SetID(TString::FromUtf8(*id));
        return {std::move(context), ReadProperty(property)};
    }

    // Resolve and Explain run the same Explain call on the resolver and differ only in the writer.
    // Resolve reports just the winner, while Explain also lists the ranked candidates and the
    // rejected rules.
    py::object Resolve(Query const &query) {
        StyleExplanation const explanation = Resolver().Explain(query.context, query.property);
        return JsonLoads(io::WriteResolutionJson(Get(), m_properties, query.context, query.property, explanation));
    }
    py::object Explain(Query const &query) {
        StyleExplanation const explanation = Resolver().Explain(query.context, query.property);
        return JsonLoads(io::WriteExplanationJson(Get(), m_properties, query.context, query.property, explanation));
    }

private:
    // Get() runs first, so a released sheet raises ValueError before a resolver is built. Once
    // created, the resolver is reused for every later query on this PySheet.
    StyleResolver &Resolver() {
        StyleSheet &sheet = Get();
        if (!m_resolver)
            m_resolver = std::make_unique<StyleResolver>(sheet);
        return *m_resolver;
    }

    // A str is looked up as an element word. Anything else is cast to int, and a value that is not
    // an int raises pybind11's cast error. A number counts as valid only when FindStyleElementInfo
    // knows it.
    static StyleElement ReadElement(py::handle element) {
        if (py::isinstance<py::str>(element)) {
            std::string const word = element.cast<std::string>();
            if (std::optional<StyleElement> const found = StyleElementFromWord(word))
                return *found;
            throw py::value_error("unknown element '" + word + "'; expected an element word (mark, pane, axis, ...) "
                                  "or a number from 0 to 59");
        }
        int const number = element.cast<int>();
        if (FindStyleElementInfo(static_cast<StyleElement>(number)) == nullptr)
            throw py::value_error("element " + std::to_string(number) + " is out of range; expected 0 to 59");
        return static_cast<StyleElement>(number);
    }

    // A str must be a name the vocabulary declares. A number is cast to StyleAttribute without any
    // check.
    StyleAttribute ReadProperty(py::handle property) const {
        if (py::isinstance<py::str>(property)) {
            std::string const name = property.cast<std::string>();
            if (std::optional<StyleAttribute> const found = m_properties.FindProperty(name))
                return *found;
            // The error lists the declared names joined with ", ". For example, with "color" and
            // "width" declared, the message ends with "color, width". With no declarations, that
            // tail is left off.
            std::string known;
            for (io::PropertyName const &entry : m_properties.GetNames())
                known += (known.empty() ? "" : ", ") + entry.name;
            throw py::value_error("unknown property '" + name + "'; expected a property number" +
                                  (known.empty() ? std::string() : " or a name the sheet declares: " + known));
        }
        return static_cast<StyleAttribute>(property.cast<int>());
    }

    // Null after Release(). Every access to the sheet goes through Get().
    RefCntPtr<StyleSheet> m_sheet;
    io::PropertyVocabulary m_properties;
    std::vector<LumoraColorPalette> m_palettes;
    // Built from m_sheet on the first query and dropped by Release() before the sheet.
    std::unique_ptr<StyleResolver> m_resolver;
    // Kept as "(new sheet)" unless FromJson or Copy replaces it.
    std::string m_documentName = "(new sheet)";
};

} // namespace lumstylemodel::python
