// Style sheets: documents read and written by lumstylemodel::io, layers and
// rules edited in place, and cascade queries answered by a StyleResolver,
// with the answers as the JSON of lumstylemodel/io/CascadeJson.h (the
// content of `lumstyle resolve --json` and `lumstyle explain --json`).
#include "python/src/Arrays.h"

#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/StyleElements.h>
#include <lumstylemodel/StyleResolver.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/io/CascadeJson.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumstylemodel::python {

namespace {

// The name rules given from Python have in error messages.
constexpr char const *s_ruleDocumentName = "rule";

py::object JsonLoads(std::string const &text) {
    return py::module_::import("json").attr("loads")(py::bytes(text));
}

// A rule as a dict (or JSON text) becomes JSON text for the document reader.
std::string RuleText(py::handle rule) {
    if (py::isinstance<py::str>(rule) || py::isinstance<py::bytes>(rule))
        return rule.cast<std::string>();
    if (!py::isinstance<py::dict>(rule))
        throw py::type_error("a rule must be a dict (or its JSON text), as a style sheet document's rules are");
    return py::module_::import("json").attr("dumps")(rule).cast<std::string>();
}

class PySheet {
public:
    PySheet() : m_sheet(MakeRefCnt<StyleSheet>()) {}

    static std::unique_ptr<PySheet> FromJson(std::string const &text, std::string const &documentName) {
        auto result = std::make_unique<PySheet>();
        io::StyleSheetLoadReport report = io::LoadStyleSheet(*result->m_sheet, text, documentName);
        result->m_properties = std::move(report.properties);
        result->m_palettes = std::move(report.palettes);
        return result;
    }

    std::string ToJson() {
        io::StyleSheetSaveOptions const options{.properties = &m_properties, .palettes = m_palettes};
        return io::SaveStyleSheet(Get(), options);
    }

    std::unique_ptr<PySheet> Copy() {
        auto copy = std::make_unique<PySheet>();
        copy->m_sheet = MakeRefCnt<StyleSheet>(Get());
        copy->m_properties = m_properties;
        copy->m_palettes = m_palettes;
        return copy;
    }

    void Release() {
        m_resolver.reset();
        m_sheet.reset();
    }
    bool IsReleased() const { return !m_sheet; }
    int ReferenceCount() { return Get().GetReferenceCount(); }

    StyleSheet &Get() {
        if (!m_sheet)
            throw py::value_error("the style sheet was released");
        return *m_sheet;
    }

    // ---- Properties and palettes of the document ----
    py::dict Properties() const {
        py::dict names;
        for (io::PropertyName const &name : m_properties.GetNames())
            names[py::str(name.name)] = static_cast<int>(name.property);
        return names;
    }
    void DeclareProperty(std::string const &name, int number, std::string const &wordTable) {
        Get();
        m_properties.Add(name, static_cast<StyleAttribute>(number), wordTable);
    }
    std::vector<std::shared_ptr<LumoraColorPalette>> Palettes() const {
        std::vector<std::shared_ptr<LumoraColorPalette>> copies;
        for (LumoraColorPalette const &palette : m_palettes)
            copies.push_back(std::make_shared<LumoraColorPalette>(palette));
        return copies;
    }

    // ---- Rules ----
    py::object Rule(std::size_t layer, std::size_t rule) {
        return JsonLoads(io::WriteRuleJson(*Get().GetRule(layer, rule), m_properties));
    }
    py::list Rules(std::size_t layer) {
        py::list rules;
        for (RefCntPtr<Attribute const> const &rule : Get().GetRules(layer))
            rules.append(JsonLoads(io::WriteRuleJson(*rule, m_properties)));
        return rules;
    }
    RefCntPtr<Attribute const> ReadRule(py::handle rule) {
        return io::ReadRuleJson(RuleText(rule), s_ruleDocumentName, m_properties);
    }

    // ---- Queries ----
    struct Query {
        StyleContext context;
        StyleAttribute property;
    };
    Query MakeQuery(py::handle element, py::handle property, py::handle field, std::optional<int> fieldType,
                    std::optional<int> fieldScope, std::optional<int> dataClass, std::optional<int> pseudoClass,
                    std::optional<std::string> const &className, std::optional<std::string> const &id) const {
        StyleContext context(ReadElement(element));
        if (!field.is_none()) {
            std::vector<FieldName> fields;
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

    py::object Resolve(Query const &query) {
        StyleExplanation const explanation = Resolver().Explain(query.context, query.property);
        return JsonLoads(io::WriteResolutionJson(Get(), m_properties, query.context, query.property, explanation));
    }
    py::object Explain(Query const &query) {
        StyleExplanation const explanation = Resolver().Explain(query.context, query.property);
        return JsonLoads(io::WriteExplanationJson(Get(), m_properties, query.context, query.property, explanation));
    }

private:
    StyleResolver &Resolver() {
        StyleSheet &sheet = Get();
        if (!m_resolver)
            m_resolver = std::make_unique<StyleResolver>(sheet);
        return *m_resolver;
    }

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

    StyleAttribute ReadProperty(py::handle property) const {
        if (py::isinstance<py::str>(property)) {
            std::string const name = property.cast<std::string>();
            if (std::optional<StyleAttribute> const found = m_properties.FindProperty(name))
                return *found;
            std::string known;
            for (io::PropertyName const &entry : m_properties.GetNames())
                known += (known.empty() ? "" : ", ") + entry.name;
            throw py::value_error("unknown property '" + name + "'; expected a property number" +
                                  (known.empty() ? std::string() : " or a name the sheet declares: " + known));
        }
        return static_cast<StyleAttribute>(property.cast<int>());
    }

    RefCntPtr<StyleSheet> m_sheet;
    io::PropertyVocabulary m_properties;
    std::vector<LumoraColorPalette> m_palettes;
    std::unique_ptr<StyleResolver> m_resolver;
};

// The keyword arguments every query takes, after element and property.
#define LUMSTYLEMODEL_QUERY_ARGS                                                                                       \
    py::arg("element"), py::arg("property"), py::kw_only(), py::arg("field") = py::none(),                             \
        py::arg("field_type") = py::none(), py::arg("field_scope") = py::none(), py::arg("data_class") = py::none(), \
        py::arg("pseudo_class") = py::none(), py::arg("class_name") = py::none(), py::arg("id") = py::none()

template <py::object (PySheet::*answer)(PySheet::Query const &)>
py::object Ask(PySheet &sheet, py::handle element, py::handle property, py::handle field,
               std::optional<int> fieldType, std::optional<int> fieldScope, std::optional<int> dataClass,
               std::optional<int> pseudoClass, std::optional<std::string> const &className,
               std::optional<std::string> const &id) {
    sheet.Get();
    return (sheet.*answer)(
        sheet.MakeQuery(element, property, field, fieldType, fieldScope, dataClass, pseudoClass, className, id));
}

} // namespace

void BindStyleSheets(py::module_ &module) {
    module.def(
        "_read_document_file", [](std::string const &path) { return py::bytes(io::ReadDocumentFile(path)); },
        py::arg("path"));

    py::class_<PySheet>(module, "StyleSheet", R"(A style sheet: ordered layers of rules, and the cascade over them.

Load one with StyleSheet.load(path or file) or StyleSheet.from_json(text);
save it with save() or to_json(). Rules are dicts in the form a style sheet
document writes them ({"element": "pane", "property": "color", "color":
"#FFFFFF"}). resolve() and explain() answer cascade queries with dicts of
the same content as `lumstyle resolve --json` and `lumstyle explain --json`.
release() (or leaving a `with` block) frees the C++ sheet at once; any later
use raises ValueError.)")
        .def(py::init<>(), "An empty sheet: no layers, no rules.")
        .def_static("_from_json", &PySheet::FromJson, py::arg("text"), py::arg("document_name"))
        .def("to_json", &PySheet::ToJson, "The sheet as a style sheet document (canonical JSON text).")
        .def("copy", &PySheet::Copy, "A new sheet with the same layers (the rules, which never change, are shared).")
        .def("release", &PySheet::Release, "Frees the C++ sheet now; later calls raise ValueError.")
        .def_property_readonly("released", &PySheet::IsReleased)
        .def_property_readonly("_reference_count", &PySheet::ReferenceCount)
        .def_property_readonly("properties", &PySheet::Properties,
                               "The document's property names: {name: number}.")
        .def("declare_property", &PySheet::DeclareProperty, py::arg("name"), py::arg("number"),
             py::arg("word_table") = "", "Names a property number for rules, queries and saving.")
        .def_property_readonly("palettes", &PySheet::Palettes, "The palettes the document carries.")
        // Layers
        .def_property_readonly("layer_count", [](PySheet &s) { return s.Get().GetLayerCount(); })
        .def("layer_name", [](PySheet &s, std::size_t layer) { return s.Get().GetLayerName(layer).ToUtf8(); },
             py::arg("layer"))
        .def("layer_level", [](PySheet &s, std::size_t layer) { return s.Get().GetLayerLevel(layer); },
             py::arg("layer"))
        .def("find_layer",
             [](PySheet &s, std::string const &name) { return s.Get().FindLayer(TString::FromUtf8(name)); },
             py::arg("name"), "The index of the first layer with this name, or None.")
        .def("add_layer",
             [](PySheet &s, std::string const &name, int level) {
                 return s.Get().AddLayer(TString::FromUtf8(name), level);
             },
             py::arg("name"), py::arg("level") = 0, "Appends a layer; returns its index.")
        .def("insert_layer",
             [](PySheet &s, std::size_t layer, std::string const &name, int level) {
                 s.Get().InsertLayer(layer, TString::FromUtf8(name), level);
             },
             py::arg("layer"), py::arg("name"), py::arg("level") = 0, "Inserts an empty layer before `layer`.")
        .def("remove_layer", [](PySheet &s, std::size_t layer) { s.Get().RemoveLayer(layer); }, py::arg("layer"))
        .def("move_layer", [](PySheet &s, std::size_t from, std::size_t to) { s.Get().MoveLayer(from, to); },
             py::arg("source"), py::arg("destination"))
        .def("set_layer_name",
             [](PySheet &s, std::size_t layer, std::string const &name) {
                 s.Get().SetLayerName(layer, TString::FromUtf8(name));
             },
             py::arg("layer"), py::arg("name"))
        .def("set_layer_level", [](PySheet &s, std::size_t layer, int level) { s.Get().SetLayerLevel(layer, level); },
             py::arg("layer"), py::arg("level"))
        // Rules
        .def("rule_count",
             [](PySheet &s, std::optional<std::size_t> layer) {
                 return layer ? s.Get().GetRuleCount(*layer) : s.Get().GetRuleCount();
             },
             py::arg("layer") = py::none(), "Rules of one layer, or of the whole sheet.")
        .def("rule", &PySheet::Rule, py::arg("layer"), py::arg("index"), "One rule as a dict.")
        .def("rules", &PySheet::Rules, py::arg("layer"), "The layer's rules as dicts, in order.")
        .def("add_rule",
             [](PySheet &s, std::size_t layer, py::handle rule) { return s.Get().AddRule(layer, s.ReadRule(rule)); },
             py::arg("layer"), py::arg("rule"), "Appends a rule (a dict or its JSON text); returns its index.")
        .def("insert_rule",
             [](PySheet &s, std::size_t layer, std::size_t index, py::handle rule) {
                 s.Get().InsertRule(layer, index, s.ReadRule(rule));
             },
             py::arg("layer"), py::arg("index"), py::arg("rule"))
        .def("replace_rule",
             [](PySheet &s, std::size_t layer, std::size_t index, py::handle rule) {
                 s.Get().ReplaceRule(layer, index, s.ReadRule(rule));
             },
             py::arg("layer"), py::arg("index"), py::arg("rule"))
        .def("remove_rule", [](PySheet &s, std::size_t layer, std::size_t index) { s.Get().RemoveRule(layer, index); },
             py::arg("layer"), py::arg("index"))
        .def("clear_layer", [](PySheet &s, std::size_t layer) { s.Get().ClearLayer(layer); }, py::arg("layer"))
        .def("clear", [](PySheet &s) { s.Get().Clear(); }, "Removes every layer and rule.")
        // Queries
        .def("resolve", &Ask<&PySheet::Resolve>, LUMSTYLEMODEL_QUERY_ARGS,
             R"(The rule that sets `property` for the selector: {"query": ..., "winner": None or
{"pointer", "layer", "layerName", "level", "rule", "score"}}.

element: a word ("mark", "pane", ...) or number; property: a name the sheet
declares or a number; field: one field name or a list of them.)")
        .def("explain", &Ask<&PySheet::Explain>, LUMSTYLEMODEL_QUERY_ARGS,
             R"(Every rule of the property, ranked or rejected: {"query", "winner", "candidates"
(best first, each with "rank", "score" and "lostAt"), "rejected" (each with "rejectedAt")}.)");
}

} // namespace lumstylemodel::python
