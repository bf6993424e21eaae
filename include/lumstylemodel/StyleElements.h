// The table of style elements: for each StyleElement value its name, the
// lower-case hyphenated word style documents use, and its parent in the
// element tree of the cascade. The cascade's tree is built from this table.
//
//   StyleElementToWord(StyleElementMarkLabel);          // "mark-label"
//   StyleElementFromWord("tick-label");                 // StyleElementTickLabel
//   FindStyleElementInfo(StyleElementPane)->parent;     // StyleElementView
//
// The table is constant data; every function here may be called from any
// thread. Values outside 0..59 have no entry: the lookups give null, an empty
// word or no element.
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/SelectorEnums.h>

#include <optional>
#include <span>
#include <string_view>

struct StyleElementInfo {
    // The parent of the two elements outside the tree. The root is its own parent.
    static constexpr StyleElement sm_notInTree = StyleElement(-1);

    StyleElement element;
    std::string_view name; // the enumerator without its StyleElement prefix: "MarkLabel"
    std::string_view word; // "mark-label"
    StyleElement parent;

    bool IsInTree() const { return parent != sm_notInTree; }
};

// Every element, 0 to 59, in value order.
LUMSTYLEMODEL_API std::span<StyleElementInfo const> GetStyleElementTable();
// The element's row, or null for a value outside 0..59.
LUMSTYLEMODEL_API StyleElementInfo const *FindStyleElementInfo(StyleElement element);
// The element's word, or an empty view for a value outside 0..59.
LUMSTYLEMODEL_API std::string_view StyleElementToWord(StyleElement element);
// The element whose word this is (exact, case-sensitive), or none.
LUMSTYLEMODEL_API std::optional<StyleElement> StyleElementFromWord(std::string_view word);
