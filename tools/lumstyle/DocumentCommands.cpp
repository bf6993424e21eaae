// check and fmt: validating style documents and writing them in canonical form.
#include "tools/lumstyle/Commands.h"
#include "tools/lumstyle/Documents.h"
#include "tools/lumstyle/Files.h"
#include "tools/lumstyle/Output.h"
#include "tools/lumstyle/Text.h"

#include <iostream>
#include <memory>

namespace lumstyle {

namespace {

namespace io = lumstylemodel::io;

// check ----------------------------------------------------------------------

struct CheckOptions {
    // Checked in command line order, and the JSON results keep that order.
    std::vector<std::string> files;
    bool json = false;
};

ExitCode RunCheck(CheckOptions const &options, std::ostream &out) {
    // One step per file, advanced whether the file is valid or not.
    Progress progress("check", options.files.size());
    nlohmann::json results = nlohmann::json::array();
    // Errors and notes are gathered here and written to stderr in one piece after the loop. In
    // JSON mode they are printed there too, besides the JSON.
    std::string errors;
    bool allValid = true;
    for (std::string const &file : options.files) {
        nlohmann::json result = {{"file", file}};
        try {
            CheckedDocument const document = ReadDocument(file);
            result["valid"] = true;
            result["kind"] = DocumentKindName(document.kind);
            result["summary"] = document.summary;
            // True only when fmt would leave the file as it is. An unwritable document counts as
            // not canonical whatever its text, since its canonical form is empty.
            result["canonical"] = !document.unwritable && document.canonical == document.text;
            if (!options.json)
                out << file << ": valid " << DocumentKindName(document.kind) << " (" << document.summary << ")\n";
            // Valid, but fmt could not rewrite it: say so rather than stay silent.
            if (document.unwritable) {
                result["note"] = document.unwritable->what();
                // A note does not fail the check: allValid stays true and the exit status is
                // unchanged.
                errors += std::string("lumstyle check: note: ") + document.unwritable->what() + '\n';
            }
        } catch (io::StyleDocumentError const &error) {
            // One invalid document does not stop the loop; every file is still checked.
            allValid = false;
            result["valid"] = false;
            // The error's parts are kept as separate fields, so a JSON reader need not parse the
            // message; message keeps the full text.
            result["error"] = {{"kind", io::StyleDocumentError::KindName(error.GetKind())},
                               {"line", error.GetLine()},
                               {"column", error.GetColumn()},
                               {"pointer", error.GetPointer()},
                               {"problem", error.GetProblem()},
                               {"expected", error.GetExpected()},
                               {"message", error.what()}};
            errors += std::string("lumstyle check: ") + error.what() + '\n';
        }
        results.push_back(std::move(result));
        progress.Advance();
    }
    if (options.json)
        PrintJson(out, {{"valid", allValid}, {"documents", results}});
    // The verdicts of the valid documents stay on stdout; each error is one line on stderr.
    std::cerr << TerminalSafe(errors);
    // Example: three files with one invalid give BadInput, which the help gives as exit status 2.
    return allValid ? ExitCode::Success : ExitCode::BadInput;
}

void RegisterCheck(Tool &tool) {
    auto options = std::make_shared<CheckOptions>();
    CLI::App *command = tool.AddCommand(
        "check", "Validate style sheets, palettes and preferences documents",
        "Each document's kind comes from its \"format\". A valid document gets one line on stdout;\n"
        "an invalid one gets its error on stderr: the file, line and column, the JSON pointer of the\n"
        "place, what is wrong and what was expected. Exit status 0 when every document is valid, else 2.\n\n"
        "Examples:\n  lumstyle check examples/documents/*.json\n  lumstyle check examples/documents/chart.styles.json --json");
    // required() makes at least one document necessary.
    command->add_option("DOC", options->files, "Documents to check")->required();
    command->add_flag("--json", options->json, "Print the verdicts as JSON (errors included)");
    tool.SetAction(command, [options](std::ostream &out) { return RunCheck(*options, out); });
}

// fmt ------------------------------------------------------------------------

struct FormatOptions {
    std::string file;
    bool write = false;
    bool force = false;
};

ExitCode RunFormat(FormatOptions const &options, std::ostream &out) {
    // Declared before the try so the document is still in scope after it.
    CheckedDocument document;
    try {
        document = ReadDocument(options.file);
    } catch (io::StyleDocumentError const &error) {
        FailBadInput(error.what());
    }
    // Never write, or print, what no reader would read back.
    if (document.unwritable)
        FailBadInput(std::string(document.unwritable->what()) + "; the file is left as it is");
    // Without --write the canonical text is printed even when it equals the file.
    if (!options.write)
        out << document.canonical;
    else if (document.canonical != document.text)
        WriteFileAtomically(options.file, document.canonical, {.replaceWriteProtected = options.force});
    return ExitCode::Success;
}

void RegisterFormat(Tool &tool) {
    auto options = std::make_shared<FormatOptions>();
    CLI::App *command = tool.AddCommand(
        "fmt", "Print a document in canonical form, or rewrite it so",
        "The canonical form is what the documents library writes: keys in a fixed order, settings at\n"
        "their defaults left out, map entries sorted, numbers in their shortest exact form. With\n"
        "--write the file is replaced atomically, and only when it changes; an invalid document, or one\n"
        "whose canonical form a reader would refuse (over the size limit), is reported and left as it\n"
        "is, and so is a write-protected file unless --force is given.\n\n"
        "Examples:\n  lumstyle fmt examples/documents/chart.styles.json | diff examples/documents/chart.styles.json -\n"
        "  lumstyle fmt --write examples/documents/brand.palettes.json");
    command->add_option("DOC", options->file, "The document")->required();
    command->add_flag("--write", options->write, "Rewrite the file instead of printing");
    // --force is read only in the --write branch of RunFormat, so on its own it has no effect.
    command->add_flag("--force", options->force, "With --write, replace a write-protected file too");
    tool.SetAction(command, [options](std::ostream &out) { return RunFormat(*options, out); });
}

} // namespace

void RegisterDocumentCommands(Tool &tool) {
    // check is added before fmt, so that is the order they are listed in.
    RegisterCheck(tool);
    RegisterFormat(tool);
}

} // namespace lumstyle
