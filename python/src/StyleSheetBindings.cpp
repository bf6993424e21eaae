// Style sheets: documents read and written by lumstylemodel::io, layers and
// rules edited in place, and cascade queries answered by a StyleResolver,
// with the answers as the JSON of lumstylemodel/io/CascadeJson.h (the
// content of `lumstyle resolve --json` and `lumstyle explain --json`).
#include "python/src/Arrays.h"
#include "python/src/Sheets.h"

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

// The keyword arguments every query takes, after element and property.
#define LUMSTYLEMODEL_QUERY_ARGS                                                                                       \
    py::arg("element"), py::arg("property"), py::kw_only(), py::arg("field") = py::none(),                             \
        py::arg("field_type") = py::none(), py::arg("field_scope") = py::none(), py::arg("data_class") = py::none(), \
        py::arg("pseudo_class") = py::none(), py::arg("class_name") = py::none(), py::arg("id") = py::none()

// One wrapper serves both resolve and explain. The template parameter picks the PySheet member
// that turns the query into JSON, so both methods share the same Python signature given by
// LUMSTYLEMODEL_QUERY_ARGS.
template <py::object (PySheet::*answer)(PySheet::Query const &)>
py::object Ask(PySheet &sheet, py::handle element, py::handle property, py::handle field,
               std::optional<int> fieldType, std::optional<int> fieldScope, std::optional<int> dataClass,
               std::optional<int> pseudoClass, std::optional<std::string> const &className,
               std::optional<std::string> const &id) {
    // MakeQuery is const and never checks for release. This call makes a released sheet raise
    // ValueError before any argument is read, so on a released sheet the release error is reported
    // rather than an error about a bad element or property.
    sheet.Get();
    // The member pointer chosen by the template is applied to the sheet. It receives the context
    // and property that MakeQuery built from the keyword arguments.
    return (sheet.*answer)(
        sheet.MakeQuery(element, property, field, fieldType, fieldScope, dataClass, pseudoClass, className, id));
}

} // namespace

// Registers the style sheet types and helpers on the module. Every method that touches the C++
// sheet goes through PySheet::Get(), so any of them called after release() raises ValueError.
void BindStyleSheets(py::module_ &module) {
    // The file's content is returned as bytes rather than str, so no text decoding happens at this
    // point.
    module.def(
        "_read_document_file", [](std::string const &path) { return py::bytes(io::ReadDocumentFile(path)); },
        py::arg("path"));

    // Only a default constructor is exposed. Sheets read from text come from _from_json, which
    // also takes the name that error messages use for the document.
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
                 // Returns the index of the new layer. The Python name is converted from UTF-8
                 // into a TString.
                 return s.Get().AddLayer(TString::FromUtf8(name), level);
             },
             py::arg("name"), py::arg("level") = 0, "Appends a layer; returns its index.")
        .def("insert_layer",
             [](PySheet &s, std::size_t layer, std::string const &name, int level) {
                 // The new layer is empty and is placed before the given index.
                 s.Get().InsertLayer(layer, TString::FromUtf8(name), level);
             },
             py::arg("layer"), py::arg("name"), py::arg("level") = 0, "Inserts an empty layer before `layer`.")
        .def("remove_layer", [](PySheet &s, std::size_t layer) { s.Get().RemoveLayer(layer); }, py::arg("layer"))
        .def("move_layer", [](PySheet &s, std::size_t from, std::size_t to) { s.Get().MoveLayer(from, to); },
             py::arg("source"), py::arg("destination"))
        .def("set_layer_name",
             [](PySheet &s, std::size_t layer, std::string const &name) {
                 // Renaming changes only the stored name. find_layer returns the first layer with
                 // a given name, so after a rename that duplicates an existing name, lookups may
                 // find a different layer.
                 s.Get().SetLayerName(layer, TString::FromUtf8(name));
             },
             py::arg("layer"), py::arg("name"))
        .def("set_layer_level", [](PySheet &s, std::size_t layer, int level) { s.Get().SetLayerLevel(layer, level); },
             py::arg("layer"), py::arg("level"))
        // Rules
        .def("rule_count",
             [](PySheet &s, std::optional<std::size_t> layer) {
                 // When layer is None, the count covers the whole sheet; for example, two layers
                 // holding three and four rules give 7. When a layer is given, only that layer's
                 // rules are counted.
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
                 // The rule is parsed with the sheet's vocabulary before insertion, so an unknown
                 // or malformed rule raises instead of inserting anything.
                 s.Get().InsertRule(layer, index, s.ReadRule(rule));
             },
             py::arg("layer"), py::arg("index"), py::arg("rule"))
        .def("replace_rule",
             [](PySheet &s, std::size_t layer, std::size_t index, py::handle rule) {
                 // Like insert_rule, the rule is parsed with the sheet's vocabulary, and the rule
                 // at the given index is replaced by the parsed one.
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
