// resolve and explain: which rule of a style sheet sets a property for a
// selector, and why the cascade chose it.
#include "tools/lumstyle/Commands.h"
#include "tools/lumstyle/Output.h"
#include "tools/lumstyle/ResolveCommands.h"
#include "tools/lumstyle/StyleQueries.h"
#include "tools/lumstyle/Text.h"

#include <iostream>
#include <memory>
#include <sstream>

namespace lumstyle {

namespace {

// The columns of the score table, in the order the cascade compares them.
char const *const s_scoreLegend =
    "Score parts, compared left to right, higher wins. LVL the styles level of the rule's layer (an important "
    "rule ranks above every level); IMP important; ID names an ID; PSE names a pseudo class; CLS class, DAT data "
    "class, FLD fields, TYP field type, SCP field scope: 9 exact match, 8 near match, 0 left open; ELM element: 99 "
    "less the steps from the query's element up to the rule's.";

// The layer's name converted to UTF-8, used in every table and JSON entry that names where a rule
// sits.
std::string LayerName(LoadedSheet const &sheet, std::size_t layer) { return sheet.sheet->GetLayerName(layer).ToUtf8(); }

// "/layers/2/rules/8 (sheet)": one column for both keeps the tables narrow.
std::string RuleAndLayer(LoadedSheet const &sheet, StyleRulePosition position) {
    // The pointer and the layer name share one cell, so ranking and rejection tables need a single
    // column to locate a rule.
    return sheet.GetRulePointer(position) + " (" + LayerName(sheet, position.layer) + ")";
}

// Gives a script both the index and the name of the layer, the layer's level, and the rule's own
// JSON, so it can find and show the rule without reading the sheet again.
nlohmann::json PlaceJson(LoadedSheet const &sheet, StyleRulePosition position) {
    return {{"pointer", sheet.GetRulePointer(position)},
            {"layer", position.layer},
            {"layerName", LayerName(sheet, position.layer)},
            {"level", sheet.sheet->GetLayerLevel(position.layer)},
            {"rule", sheet.GetRuleJson(position)}};
}

// "color #1F4E79" with a swatch in a colour terminal.
std::string ValueText(nlohmann::json const &rule, bool color) {
    // The swatch is prepended only when colour output is on and RuleColor finds a colour in the
    // rule; otherwise the text is just DescribeValue's words.
    std::string text = DescribeValue(rule);
    if (color) {
        if (std::optional<ColorObject> const swatch = RuleColor(rule))
            text = Swatch(*swatch) + " " + text;
    }
    return text;
}

// One instance per registered command, filled by CLI11 and read by the run function; resolve and
// explain take the same options.
struct ResolveOptions {
    std::string sheetFile;
    QueryOptions query;
    bool json = false;
};

// Each query is explained and only the first candidate is kept as the winner. The text is built up
// in a string rather than written straight away, so the single-query failure can be reported
// before any of it reaches the output.
ExitCode RunResolve(Tool const &tool, ResolveOptions const &options, std::ostream &out) {
    LoadedSheet const sheet = LoadSheet(options.sheetFile);
    std::vector<Query> const queries = BuildQueries(options.query, sheet);
    StyleResolver resolver(*sheet.sheet);

    // Becomes false as soon as any query has no candidate, which turns the exit status into
    // NothingFound.
    bool allFound = true;
    nlohmann::json results = nlohmann::json::array();
    std::string text;
    for (Query const &query : queries) {
        StyleExplanation const explanation = resolver.Explain(query.context, query.property);
        // The winner key starts as null, so every result has it even when no rule applies.
        nlohmann::json result = {{"query", query.json}, {"winner", nullptr}};
        text += DescribeQuery(query) + '\n';
        if (explanation.candidates.empty()) {
            allFound = false;
            text += "  no rule applies\n";
        } else {
            // Candidates are ranked best first, so the front one is the rule the cascade picked.
            ExplainedCandidate const &winner = explanation.candidates.front();
            result["winner"] = PlaceJson(sheet, winner.position);
            result["winner"]["score"] = ScoreJson(winner.score);
            // The winner's rule JSON feeds both the selector and the value rows.
            nlohmann::json const &rule = sheet.GetRuleJson(winner.position);
            TextTable table;
            table.AddRow({"rule", sheet.GetRulePointer(winner.position) + " in layer " +
                                      Quoted(LayerName(sheet, winner.position.layer)) + " (level " +
                                      std::to_string(winner.level) + ")"});
            table.AddRow({"selector", DescribeSelector(rule)});
            table.AddRow({"value", ValueText(rule, tool.IsColorOutput())});
            std::ostringstream rows;
            // Printed into a string stream so the indented table can join the accumulated text.
            table.Print(rows, "  ");
            text += rows.str();
        }
        results.push_back(std::move(result));
    }
    // A message is built only when there is exactly one query and it found nothing. For example,
    // one query for color with no candidates gives "no rule of property color applies to …". With
    // several queries, the "no rule applies" lines and the exit status report the misses.
    std::string const nothingFound = allFound || queries.size() != 1
                                         ? std::string()
                                         : "no rule of property " +
                                               queries.front().json.at("property").get<std::string>() +
                                               " applies to " + DescribeSelector(queries.front().json);
    // Without a query file the single result object is printed; with one, all results go under
    // "results". The message goes to stderr so stdout stays valid JSON.
    if (options.json) {
        // A script reads the answer ("winner": null) whatever was found.
        PrintJson(out, options.query.queryFile.empty() ? results.front() : nlohmann::json{{"results", results}});
        if (!nothingFound.empty())
            std::cerr << "lumstyle resolve: " << TerminalSafe(nothingFound) << '\n';
    } else {
        // In text mode the message goes to FailNothingFound before any accumulated text is
        // written.
        if (!nothingFound.empty())
            FailNothingFound(nothingFound);
        out << text;
    }
    // The status reflects all queries, in JSON and in text mode alike.
    return allFound ? ExitCode::Success : ExitCode::NothingFound;
}

} // namespace

// Builds the same ranking as the text: each candidate's rank is counted from 1, and each rejected
// rule is named with the step that rejected it.
nlohmann::json ExplanationJson(LoadedSheet const &sheet, Query const &query, StyleExplanation const &explanation) {
    nlohmann::json candidates = nlohmann::json::array();
    for (std::size_t i = 0; i < explanation.candidates.size(); ++i) {
        ExplainedCandidate const &candidate = explanation.candidates[i];
        nlohmann::json entry = PlaceJson(sheet, candidate.position);
        entry["rank"] = i + 1;
        entry["score"] = ScoreJson(candidate.score);
        // Null when the candidate records no losing step, as for the winner.
        entry["lostAt"] = candidate.lostAt ? nlohmann::json(StyleExplain::GetWord(*candidate.lostAt)) : nullptr;
        candidates.push_back(std::move(entry));
    }
    nlohmann::json rejected = nlohmann::json::array();
    for (ExplainedRejection const &rejection : explanation.rejected) {
        nlohmann::json entry = PlaceJson(sheet, rejection.position);
        entry["rejectedAt"] = StyleExplain::GetWord(rejection.rejectedAt);
        rejected.push_back(std::move(entry));
    }
    // The winner entry is a copy of the first candidate entry, including its rank and lostAt. It
    // is null when nothing applies.
    return {{"query", query.json},
            {"winner", explanation.candidates.empty() ? nullptr : candidates.front()},
            {"candidates", candidates},
            {"rejected", rejected}};
}

// Two tables are built row by row from the same candidate list. The rank column in both lets a
// reader match a rule to its score parts.
void PrintExplanation(std::ostream &out, LoadedSheet const &sheet, Query const &query,
                      StyleExplanation const &explanation, bool color) {
    PrintWrapped(out, DescribeQuery(query));
    // With no candidates the ranking and score tables are skipped, but rejected rules are still
    // listed below.
    if (explanation.candidates.empty()) {
        out << "  no rule applies\n";
    } else {
        ExplainedCandidate const &winner = explanation.candidates.front();
        PrintWrapped(out,
                     "winner " + sheet.GetRulePointer(winner.position) + " in layer " +
                         Quoted(LayerName(sheet, winner.position.layer)) + ": " +
                         ValueText(sheet.GetRuleJson(winner.position), color),
                     "  ");
        out << '\n';
        PrintWrapped(out, "Rules that apply, best first. DECIDED BY: the first comparison with the winner that went "
                          "against the rule.", "  ");
        TextTable ranking({"#", "RULE (LAYER)", "DECIDED BY", "SELECTOR", "VALUE"});
        // The column order follows s_scoreLegend, which is printed just above this table.
        TextTable scores({"#", "LVL", "IMP", "ID", "PSE", "CLS", "DAT", "FLD", "TYP", "SCP", "ELM"});
        // A set flag shows as "yes" and an unset one as "-", so the narrow columns stay easy to
        // scan.
        auto flag = [](bool set) { return std::string(set ? "yes" : "-"); };
        for (std::size_t i = 0; i < explanation.candidates.size(); ++i) {
            ExplainedCandidate const &candidate = explanation.candidates[i];
            SearchScore const &score = candidate.score;
            nlohmann::json const &rule = sheet.GetRuleJson(candidate.position);
            std::string const rank = std::to_string(i + 1);
            // A candidate without a losing step is labelled "winner" in the DECIDED BY column.
            ranking.AddRow({rank, RuleAndLayer(sheet, candidate.position),
                            candidate.lostAt ? StyleExplain::GetWord(*candidate.lostAt) : "winner",
                            DescribeSelector(rule), ValueText(rule, color)});
            // The LVL column shows GetSourceDist, the level part of the score.
            scores.AddRow({rank, std::to_string(score.GetSourceDist()), flag(score.GetImportant()),
                           flag(score.GetHasID()), flag(score.GetHasPseudo()), std::to_string(score.GetClassScore()),
                           std::to_string(score.GetDataClassScore()), std::to_string(score.GetFieldScore()),
                           std::to_string(score.GetFieldTypeScore()), std::to_string(score.GetScopeScore()),
                           std::to_string(score.GetElementScore())});
        }
        ranking.Print(out, "  ");
        out << '\n';
        PrintWrapped(out, s_scoreLegend, "  ");
        scores.Print(out, "  ");
    }
    // Runs whether or not any rule applied, so an empty result still shows why each rule of the
    // property was turned down.
    if (!explanation.rejected.empty()) {
        out << "\n  Rules of the property that do not apply, in sheet order\n";
        TextTable table({"RULE (LAYER)", "REJECTED BY", "SELECTOR", "VALUE"});
        for (ExplainedRejection const &rejection : explanation.rejected) {
            nlohmann::json const &rule = sheet.GetRuleJson(rejection.position);
            table.AddRow({RuleAndLayer(sheet, rejection.position), StyleExplain::GetWord(rejection.rejectedAt), DescribeSelector(rule), ValueText(rule, color)});
        }
        table.Print(out, "  ");
    }
}

namespace {

// Unlike resolve, text is written as each query is explained, while JSON is gathered and printed
// once at the end. Nothing is written to stderr when a query finds nothing; only the exit status
// says so.
ExitCode RunExplain(Tool const &tool, ResolveOptions const &options, std::ostream &out) {
    LoadedSheet const sheet = LoadSheet(options.sheetFile);
    std::vector<Query> const queries = BuildQueries(options.query, sheet);
    StyleResolver resolver(*sheet.sheet);
    nlohmann::json results = nlohmann::json::array();
    bool allFound = true;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        StyleExplanation const explanation = resolver.Explain(queries[i].context, queries[i].property);
        // Once false this stays false, so one empty query is enough for status NothingFound.
        allFound = allFound && !explanation.candidates.empty();
        if (options.json) {
            results.push_back(ExplanationJson(sheet, queries[i], explanation));
        } else {
            // The blank line goes between explanations, never before the first one.
            if (i > 0)
                out << '\n';
            PrintExplanation(out, sheet, queries[i], explanation, tool.IsColorOutput());
        }
    }
    // The JSON has the same shape as in resolve: one object without a query file, "results" with
    // one.
    if (options.json)
        PrintJson(out, options.query.queryFile.empty() ? results.front() : nlohmann::json{{"results", results}});
    return allFound ? ExitCode::Success : ExitCode::NothingFound;
}

// Registers a command with the options shared by resolve and explain; `run` alone decides what the
// command does. The lambda holds `tool` by reference, so the Tool must outlive the parsed command.
// It copies the shared_ptr, which keeps the options alive as long as the action.
void AddCommand(Tool &tool, char const *name, char const *description, char const *footer,
                ExitCode (*run)(Tool const &, ResolveOptions const &, std::ostream &)) {
    auto options = std::make_shared<ResolveOptions>();
    CLI::App *command = tool.AddCommand(name, description, footer);
    // The sheet is a required positional argument, and RefuseEmpty turns away an empty path.
    command->add_option("SHEET", options->sheetFile, "The style sheet document")->required()->check(RefuseEmpty);
    AddQueryOptions(command, options->query);
    command->add_flag("--json", options->json, "Print JSON");
    tool.SetAction(command, [&tool, options, run](std::ostream &out) { return run(tool, *options, out); });
}

} // namespace

// Both commands get identical options and differ only in their run function and help text.
void RegisterResolveCommands(Tool &tool) {
    AddCommand(tool, "resolve", "The rule of a style sheet that sets a property for a selector, and its value",
               "Exit status 1 when no rule of the property applies. With --query FILE every query of the file is\n"
               "answered in turn (exit status 1 when any finds nothing).\n\n"
               "Examples:\n"
               "  lumstyle resolve examples/documents/chart.styles.json --element mark --field '[Region]' --field-type 1 --property color\n"
               "  lumstyle resolve examples/documents/chart.styles.json --query examples/queries.json --json",
               RunResolve);
    AddCommand(tool, "explain",
               "Why the cascade chose its rule: every rule of the property, ranked or rejected, with the step that "
               "decided",
               "Applying rules are ranked best first with their score parts (level, important, id, pseudo class,\n"
               "class, data class, fields, field type, scope, element); each loser names the first comparison step\n"
               "that went against it. Rules that do not apply name the step that rejected them. Rules are shown\n"
               "by their JSON pointer in the document. Exit status 1 when no rule applies.\n\n"
               "Example:\n"
               "  lumstyle explain examples/documents/chart.styles.json --element mark --field '[Region]' --field-type 1 --property color",
               RunExplain);
}

} // namespace lumstyle
