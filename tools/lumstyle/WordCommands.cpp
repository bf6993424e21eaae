// words, encode and decode: the words under which style enumerations are
// stored in documents.
#include "tools/lumstyle/Commands.h"
#include "tools/lumstyle/Output.h"
#include "tools/lumstyle/Text.h"
#include "tools/lumstyle/WordTables.h"

#include <iostream>
#include <memory>

namespace lumstyle {

namespace {

// Gives one table as JSON: its enumeration, table class, default (as value and word) and every
// value with its word, in GetValues order. A value that has no word gets "" rather than null.
nlohmann::json TableJson(WordTable const &table) {
    nlohmann::json words = nlohmann::json::array();
    for (std::int32_t value : table.GetValues())
        words.push_back({{"value", value}, {"word", table.Encode(value).value_or("")}});
    return {{"enumeration", table.GetEnumeration()},
            {"table", table.GetTableClass()},
            {"default", {{"value", table.GetDefault()}, {"word", table.Encode(table.GetDefault()).value_or("")}}},
            {"words", words}};
}

// Lists the values, comma-separated, for the encode error message. Every value in the table is
// listed.
std::string ValueList(WordTable const &table) {
    std::string list;
    for (std::int32_t value : table.GetValues())
        list += (list.empty() ? "" : ", ") + std::to_string(value);
    return list;
}

// words ----------------------------------------------------------------------

struct WordsOptions {
    // Empty means every table.
    std::string table;
    bool json = false;
};

// Four outputs: one table as text or JSON, or all tables as text or JSON. FindWordTable fails
// before anything is written, so an unknown name prints nothing on stdout.
ExitCode RunWords(WordsOptions const &options, std::ostream &out) {
    if (!options.table.empty()) {
        WordTable const &table = FindWordTable(options.table);
        if (options.json) {
            PrintJson(out, TableJson(table));
            return ExitCode::Success;
        }
        out << table.GetEnumeration() << "  (" << table.GetTableClass() << ")\n";
        // The unnamed third column marks only the default value's row.
        TextTable rows({"VALUE", "WORD", ""});
        for (std::int32_t value : table.GetValues())
            rows.AddRow({std::to_string(value), table.Encode(value).value_or(""),
                         value == table.GetDefault() ? "default" : ""});
        rows.Print(out, "  ");
        return ExitCode::Success;
    }

    // Every table is put inside a "tables" array, each in the same form as the single-table JSON.
    if (options.json) {
        nlohmann::json tables = nlohmann::json::array();
        for (WordTable const *table : GetWordTables())
            tables.push_back(TableJson(*table));
        PrintJson(out, {{"tables", tables}});
        return ExitCode::Success;
    }
    // Gives one row per table, with its words joined by spaces in value order. A value without a
    // word adds an empty item, which shows as an extra space.
    TextTable rows({"ENUMERATION", "DEFAULT", "WORDS (value order)"});
    for (WordTable const *table : GetWordTables()) {
        std::string words;
        for (std::int32_t value : table->GetValues())
            words += (words.empty() ? "" : " ") + table->Encode(value).value_or("");
        rows.AddRow({table->GetEnumeration(), table->Encode(table->GetDefault()).value_or(""), words});
    }
    rows.Print(out);
    return ExitCode::Success;
}

void RegisterWords(Tool &tool) {
    // The shared_ptr is captured by the action and keeps the fields CLI11 writes into alive until
    // the command runs.
    auto options = std::make_shared<WordsOptions>();
    CLI::App *command = tool.AddCommand(
        "words", "List the word tables, or one table's values and words",
        "Tables are named by their enumeration (BorderStyle, TextWrapMode, ColorPaletteType, ...); letter\n"
        "case does not matter and the table class name works too. Words match exactly when decoding.\n\n"
        "Examples:\n  lumstyle words\n  lumstyle words BorderStyle --json");
    command->add_option("TABLE", options->table, "Enumeration name; every table when left out");
    command->add_flag("--json", options->json, "Print JSON");
    tool.SetAction(command, [options](std::ostream &out) { return RunWords(*options, out); });
}

// encode ---------------------------------------------------------------------

struct EncodeOptions {
    std::string table;
    std::string number;
};

// Parses NUMBER as a 32-bit integer before looking it up. A value the table has no word for is bad
// input (exit 2), and the error lists every value that does have a word.
ExitCode RunEncode(EncodeOptions const &options, std::ostream &out) {
    WordTable const &table = FindWordTable(options.table);
    std::int32_t const value = ParseInt32(options.number, "NUMBER");
    std::optional<std::string> const word = table.Encode(value);
    if (!word)
        FailBadInput(table.GetEnumeration() + " has no word for " + std::to_string(value) +
                     "; values with words: " + ValueList(table));
    out << *word << '\n';
    return ExitCode::Success;
}

void RegisterEncode(Tool &tool) {
    auto options = std::make_shared<EncodeOptions>();
    CLI::App *command =
        tool.AddCommand("encode", "Print the word of an enumeration value",
                        "Example:\n  lumstyle encode BorderStyle 4        # solid");
    command->add_option("TABLE", options->table, "Enumeration name")->required();
    command->add_option("NUMBER", options->number, "The value, a 32-bit integer")->required();
    tool.SetAction(command, [options](std::ostream &out) { return RunEncode(*options, out); });
}

// decode ---------------------------------------------------------------------

struct DecodeOptions {
    std::string table;
    std::string word;
    bool strict = false;
};

// Decodes strictly first, so an unknown word is detected instead of quietly becoming the default.
// With --strict that is exit 1 and no output. Otherwise the default goes to stdout with exit 0,
// and the explanation goes to stderr so it never mixes with the answer.
ExitCode RunDecode(DecodeOptions const &options, std::ostream &out) {
    WordTable const &table = FindWordTable(options.table);
    std::optional<std::int32_t> const strictValue = table.Decode(options.word, true);
    if (!strictValue) {
        // The candidate words for DidYouMean come from the table's values in order. A value
        // without a word adds "".
        std::vector<std::string> words;
        for (std::int32_t value : table.GetValues())
            words.push_back(table.Encode(value).value_or(""));
        std::string const unknown = Quoted(options.word) + " is no word of " + table.GetEnumeration() +
                                    DidYouMean(options.word, words);
        if (options.strict)
            FailNothingFound(unknown);
        // Lenient decoding gives the default; say so where it cannot mix with the answer.
        std::cerr << "lumstyle decode: " << unknown << "; the default " << table.GetDefault()
                  << " stands in (--strict refuses)\n";
        // The lenient path prints GetDefault directly; it does not call Decode with strict set to
        // false.
        out << table.GetDefault() << '\n';
        return ExitCode::Success;
    }
    out << *strictValue << '\n';
    return ExitCode::Success;
}

void RegisterDecode(Tool &tool) {
    auto options = std::make_shared<DecodeOptions>();
    CLI::App *command = tool.AddCommand(
        "decode", "Print the value of a word",
        "An unknown word gives the table's default value (with a note on stderr), or with --strict\n"
        "nothing and exit status 1.\n\n"
        "Examples:\n  lumstyle decode TextWrapMode on       # 2\n  lumstyle decode BorderStyle Solid --strict");
    command->add_option("TABLE", options->table, "Enumeration name")->required();
    // Exact matching applies to the word only; table names are matched more loosely by
    // FindWordTable.
    command->add_option("WORD", options->word, "The word, matched exactly")->required();
    command->add_flag("--strict", options->strict, "Refuse an unknown word (exit status 1) instead of giving the default");
    tool.SetAction(command, [options](std::ostream &out) { return RunDecode(*options, out); });
}

} // namespace

// The commands are added in this order, which is the order they appear in help.
void RegisterWordCommands(Tool &tool) {
    RegisterWords(tool);
    RegisterEncode(tool);
    RegisterDecode(tool);
}

} // namespace lumstyle
