// The style documents the tool reads: which kind a file holds, read and
// checked through the documents library, and its canonical text.
//
//   lumstyle::CheckedDocument doc = lumstyle::ReadDocument("chart.styles.json");
//   doc.kind;                         // DocumentKind::StyleSheet
//   doc.canonical;                    // the text `lumstyle fmt` prints
#pragma once

#include <lumstylemodel/io/StyleDocumentError.h>

#include <optional>
#include <string>

namespace lumstyle {

enum class DocumentKind { StyleSheet, Palettes, Preferences };

// "style sheet", "palettes", "preferences"
char const *DocumentKindName(DocumentKind kind);

struct CheckedDocument {
    DocumentKind kind = DocumentKind::StyleSheet;
    std::string text;      // as read
    std::string canonical; // as the documents library writes it
    std::string summary;   // "3 layers, 42 rules"
    // Set when the canonical form would exceed the readers' limits (canonical
    // is then empty): the document reads, but cannot be rewritten.
    std::optional<lumstylemodel::io::StyleDocumentError> unwritable;
};

// Reads the file, tells its kind by its "format" key, reads it with the
// documents library's reader of that kind (which checks everything) and
// writes it back in canonical form. A problem raises StyleDocumentError naming
// the file and the place; custom palettes are also checked against the
// built-in identifiers. A canonical form beyond the readers' limits is not a
// problem of the document: it is reported in `unwritable`, naming the file.
CheckedDocument ReadDocument(std::string const &path);

} // namespace lumstyle
