#include "tools/lumstyle/Documents.h"

#include "tools/lumstyle/Output.h"

#include <lumstylemodel/ColorPalette.h>
#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <vector>

namespace lumstyle {

namespace io = lumstylemodel::io;

char const *DocumentKindName(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::StyleSheet:
        return "style sheet";
    case DocumentKind::Palettes:
        return "palettes";
    case DocumentKind::Preferences:
        return "preferences";
    }
    return "document";
}

namespace {

std::string Plural(std::size_t count, char const *one, char const *many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// The kind named by the document's "format", found without building the
// document (the reader of the kind applies the limits before it builds
// anything). Text that is not JSON, or names no known format, is read as a
// style sheet, whose reader then reports the problem at its place.
DocumentKind GuessKind(std::string const &text) {
    std::string const format = io::PeekDocumentFormat(text);
    if (format == io::sm_paletteFormat)
        return DocumentKind::Palettes;
    if (format == io::sm_preferencesFormat)
        return DocumentKind::Preferences;
    return DocumentKind::StyleSheet;
}

// The canonical text, or the writer's error naming the file.
template <class Write>
void WriteCanonical(CheckedDocument &document, std::string const &path, Write write) {
    try {
        document.canonical = write();
    } catch (io::StyleDocumentError const &error) {
        if (error.GetKind() != io::StyleDocumentError::Kind::Limit)
            throw;
        document.unwritable.emplace(error.GetKind(), path, 0, 0, 0, error.GetPointer(),
                                    "the canonical form: " + error.GetProblem(), error.GetExpected());
    }
}

} // namespace

CheckedDocument ReadDocument(std::string const &path) {
    SlowWorkNotice const notice("reading " + path);
    CheckedDocument document;
    document.text = io::ReadDocumentFile(path);
    document.kind = GuessKind(document.text);
    switch (document.kind) {
    case DocumentKind::StyleSheet: {
        io::StyleSheetDocument sheet;
        try {
            sheet = io::ReadStyleSheetDocument(document.text, path);
        } catch (io::StyleDocumentError const &error) {
            // Any format was possible here, so say so, whether the document
            // names another format or none.
            bool const otherFormat =
                error.GetKind() == io::StyleDocumentError::Kind::Version && error.GetPointer() == "/format";
            bool const noFormat = error.GetKind() == io::StyleDocumentError::Kind::MissingField &&
                                  error.GetPointer().empty() && error.GetProblem().ends_with("\"format\"");
            if (!otherFormat && !noFormat)
                throw;
            throw io::StyleDocumentError(error.GetKind(), error.GetDocument(), error.GetLine(), error.GetColumn(),
                                         error.GetOffset(), error.GetPointer(), error.GetProblem(),
                                         "one of \"" + std::string(io::sm_styleSheetFormat) + "\", \"" +
                                             std::string(io::sm_paletteFormat) + "\" or \"" +
                                             std::string(io::sm_preferencesFormat) + "\"");
        }
        std::size_t rules = 0;
        for (auto const &layer : sheet.layers)
            rules += layer.rules.size();
        document.summary = Plural(sheet.layers.size(), "layer", "layers") + ", " + Plural(rules, "rule", "rules") +
                           ", " + Plural(sheet.palettes.size(), "palette", "palettes");
        WriteCanonical(document, path, [&] { return io::WriteStyleSheetDocument(sheet); });
        break;
    }
    case DocumentKind::Palettes: {
        std::vector<LumoraColorPalette> const palettes = io::ReadPaletteDocument(document.text, path);
        // Loading into a lookup also refuses identifiers of built-in palettes.
        ColorPaletteLookup lookup(nullptr);
        io::LoadPaletteDocument(lookup, document.text, path);
        document.summary = Plural(palettes.size(), "palette", "palettes");
        WriteCanonical(document, path, [&] { return io::WritePaletteDocument(palettes); });
        break;
    }
    case DocumentKind::Preferences: {
        RefCntPtr<InMemoryPreferences> const preferences = MakeRefCnt<InMemoryPreferences>();
        io::LoadPreferenceDocument(*preferences, document.text, path);
        WriteCanonical(document, path, [&] { return io::SavePreferences(*preferences); });
        document.summary = Plural(preferences->GetValues().size(), "preference", "preferences");
        break;
    }
    }
    return document;
}

} // namespace lumstyle
