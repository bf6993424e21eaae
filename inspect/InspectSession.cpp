/*
 * Holds one style sheet being edited, the charts drawn from it and everything the inspection page
 * asks for, all behind one mutex. ApplyText reads a new text in the cheapest way its change
 * allows: one rule alone, rules replaced in place, or a whole new sheet. It then draws every chart
 * and, only when all of it succeeds, records the result as the valid sheet; a failure keeps the
 * last valid sheet and its drawings and records the problem. The state JSON is built from parts
 * cached by version, with each chart's SVG sent whole or as a patch from a drawing the page holds.
 * Edits, saves and reloads bump the version and wake the callers waiting in WaitForChange.
 */
#include <lumstylemodel/inspect/InspectSession.h>

#include "inspect/JsonLocation.h"
#include "inspect/SvgPatch.h"

#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/ColorPalettePreferences.h>
#include <lumstylemodel/StyleElements.h>
#include <lumstylemodel/StyleResolver.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/chart/Chart.h>
#include <lumstylemodel/chart/ChartSheet.h>
#include <lumstylemodel/chart/CsvReader.h>
#include <lumstylemodel/foundation/Preferences.h>
#include <lumstylemodel/io/CascadeJson.h>
#include <lumstylemodel/io/Files.h>
#include <lumstylemodel/io/RuleIdentity.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace lumstylemodel::inspect {

InspectError::~InspectError() = default;

namespace {

namespace io = lumstylemodel::io;
using namespace lumstylemodel::chart;
using Json = nlohmann::json;

// An explanation lists at most this many rules of each kind (applying,
// rejected): a property of a large sheet has thousands, and the page shows
// the rest as a count.
constexpr std::size_t s_maxListedRules = 100;
// A rule's text as written is cut after this many bytes in explanations.
constexpr std::size_t s_maxRuleText = 4000;
// An edit inside one rule reads that rule alone when the whole text is at
// most this long: then it cannot pass the document reader's count of values
// (4,194,304, each at least two bytes) by growing one rule, and reading the
// rule alone finds every problem reading the whole would.
constexpr std::size_t s_maxOneRuleTextBytes = std::size_t(4) << 20;
// ... and when the rule nests at most this deep: inside the document it sits
// four levels down, and the reader stops at 64.
constexpr std::size_t s_maxOneRuleDepth = 56;
// Drawings of each chart kept besides the current one, so that a page a few
// edits behind (another page typed meanwhile) still gets a patch.
constexpr std::size_t s_keptDrawings = 4;

using Clock = std::chrono::steady_clock;

// A chart's inputs, read once at construction: its spec, its CSV as a table, the request passed to
// MakeChart, and its title.
struct ChartData {
    ChartSpec spec;
    DataTable table;
    ChartRequest request;
    std::string title;
};

// A sheet file's identity on disk, to notice another program's writes.
struct FileStamp {
    // Nanoseconds since the epoch, taken from st_mtim; a size of -1 marks a stamp that was never
    // taken.
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t size = -1;
    std::uint64_t inode = 0;
    friend bool operator==(FileStamp const &, FileStamp const &) = default;
};

// None when stat fails, as for a file that is gone.
std::optional<FileStamp> StampOf(std::filesystem::path const &path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
    return FileStamp{static_cast<std::int64_t>(info.st_mtim.tv_sec) * nanosecondsPerSecond + info.st_mtim.tv_nsec,
                     static_cast<std::int64_t>(info.st_size), static_cast<std::uint64_t>(info.st_ino)};
}

// Needs the same count and, position by position, no described difference, so a reordering counts
// as a change.
bool SamePalettes(std::vector<LumoraColorPalette> const &a, std::vector<LumoraColorPalette> const &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!io::DescribePaletteDifference(a[i], b[i]).empty())
            return false;
    }
    return true;
}

// Compares the two lists in order by name, property and word table.
bool SameVocabulary(io::PropertyVocabulary const &a, io::PropertyVocabulary const &b) {
    auto const &x = a.GetNames();
    auto const &y = b.GetNames();
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](io::PropertyName const &m, io::PropertyName const &n) {
        return m.name == n.name && m.property == n.property && m.wordTable == n.wordTable;
    });
}

// Whether the document's layers are those the sheet begins with, rule for
// rule in number (the rules themselves may differ).
bool SameLayout(StyleSheet const &sheet, std::size_t documentLayers, io::StyleSheetDocument const &document) {
    // The sheet's first documentLayers layers are the text's. Each must match the new document in
    // name, styles level and rule count, which lets rules be replaced by position.
    if (documentLayers != document.layers.size())
        return false;
    for (std::size_t layer = 0; layer < document.layers.size(); ++layer) {
        io::StyleLayerDocument const &given = document.layers[layer];
        if (!(sheet.GetLayerName(layer) == given.name) || sheet.GetLayerLevel(layer) != given.stylesLevel ||
            sheet.GetRuleCount(layer) != given.rules.size())
            return false;
    }
    return true;
}

std::string FileName(std::filesystem::path const &path) { return path.filename().string(); }

// The 1-based line and column of each byte offset of a text, by a table of
// its line starts.
class LineTable {
public:
    // Starts hold 0 and the byte after each newline: "ab\ncd" gives {0, 3}.
    explicit LineTable(std::string_view text) {
        m_starts.push_back(0);
        for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
            m_starts.push_back(i + 1);
    }
    // `text` is the one the table was made of.
    std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) const {
        auto const after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
        std::size_t const line = static_cast<std::size_t>(after - m_starts.begin());
        std::size_t column = 1;
        for (std::size_t i = m_starts[line - 1]; i < offset && i < text.size(); ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) // not a UTF-8 continuation byte
                ++column;
        }
        return {line, column};
    }

private:
    std::vector<std::size_t> m_starts;
};

// How deep the text's arrays and objects nest (strings skipped).
std::size_t NestingDepth(std::string_view text) {
    // Tracks only depth, not balance: a closer with nothing open is ignored, and a backslash
    // inside a string skips the next byte, so {"a":["]"]} gives 2.
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Byte offsets of each rule of the text's layers, by layer and rule.
using RuleSpans = std::vector<std::vector<detail::JsonSpan>>;

// An edit of the text inside one rule: the rule as read alone.
struct OneRuleEdit {
    std::size_t layer = 0;
    std::size_t rule = 0;
    // The rule as read alone, ready to put into the sheet.
    RefCntPtr<Attribute const> read;
    std::ptrdiff_t growth = 0; // bytes the text grew by
};

// The last valid text and what was made from it: the sheet is the text's
// layers, then the chart component's default layers (ChartSheet.h).
struct ValidSheet {
    // The exact text this sheet was built from; ApplyText compares against it to notice a return
    // to it.
    std::string text;
    io::StyleSheetDocument document;
    RefCntPtr<StyleSheet> sheet;
    PropertyBinding binding;
    // How many of the sheet's layers come from the text; the layers after them are the default
    // layers.
    std::size_t documentLayers = 0;
    // By sheet layer: the document it came from, and each rule's pointer there.
    std::vector<std::string> layerDocuments;
    std::vector<std::vector<std::string>> rulePointers;
    std::vector<std::string> notes;
    std::vector<Scene> scenes; // by chart, with the queries each asked
    // Filled on first use: where each rule is in `text` (byte offsets only;
    // `lines` gives their lines and columns), and the text's line starts.
    std::optional<RuleSpans> ruleSpans;
    std::optional<LineTable> lines;

    // Located once per valid text, over the text's layers only; a one-rule edit carries the spans
    // forward through MoveRuleSpans instead of locating them again.
    RuleSpans const &GetRuleSpans() {
        if (!ruleSpans) {
            RuleSpans spans;
            for (std::size_t i = 0; i < documentLayers; ++i)
                spans.push_back(detail::LocateArrayElements(text, "/layers/" + std::to_string(i) + "/rules"));
            ruleSpans = std::move(spans);
        }
        return *ruleSpans;
    }
    // Built from `text` on first use.
    LineTable const &GetLines() {
        if (!lines)
            lines.emplace(text);
        return *lines;
    }

    // The rule of `newText` when it differs from `text` inside one rule only,
    // and that rule reads alone; none otherwise (the whole text is read then,
    // which also places any problem exactly).
    std::optional<OneRuleEdit> FindOneRuleEdit(std::string_view newText, std::string_view documentName) {
        // Texts over the limit always take the whole-text read.
        if (newText.size() > s_maxOneRuleTextBytes || text.size() > s_maxOneRuleTextBytes)
            return std::nullopt;
        std::size_t const shorter = std::min(text.size(), newText.size());
        // prefix is the length of the common start, and the suffix is matched only over the bytes
        // past it in the shorter text, so the two never overlap. For "abcXdef" changed to
        // "abcYYdef": prefix 3, suffix 3, changedEnd 4, growth 1.
        std::size_t const prefix = static_cast<std::size_t>(
            std::mismatch(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(shorter), newText.begin()).first -
            text.begin());
        std::size_t const suffix = static_cast<std::size_t>(
            std::mismatch(text.rbegin(), text.rbegin() + static_cast<std::ptrdiff_t>(shorter - prefix), newText.rbegin())
                .first -
            text.rbegin());
        std::size_t const changedEnd = text.size() - suffix; // in `text`
        RuleSpans const &spans = GetRuleSpans();
        for (std::size_t layer = 0; layer < spans.size(); ++layer) {
            auto const &rules = spans[layer];
            // The first rule that ends after the change begins.
            auto const found = std::partition_point(rules.begin(), rules.end(),
                                                    [&](detail::JsonSpan const &span) { return span.end <= prefix; });
            // The change begins outside every rule of this layer, for instance between two rules,
            // so later layers are tried.
            if (found == rules.end() || found->begin > prefix)
                continue;
            // A change running from inside this rule past its end, such as a deletion across two
            // rules, needs the whole text read.
            if (changedEnd > found->end)
                return std::nullopt; // the change reaches past the rule
            std::ptrdiff_t const growth =
                static_cast<std::ptrdiff_t>(newText.size()) - static_cast<std::ptrdiff_t>(text.size());
            // The rule's new text runs from its old begin to its old end moved by growth: a rule
            // at [10, 30) that grew by 1 is read from [10, 31) of newText.
            std::string_view const written =
                newText.substr(found->begin, static_cast<std::size_t>(static_cast<std::ptrdiff_t>(found->end) + growth) -
                                                 found->begin);
            // A deeper rule might read alone yet fail inside the document, so it takes the whole
            // read.
            if (NestingDepth(written) > s_maxOneRuleDepth)
                return std::nullopt;
            try {
                return OneRuleEdit{layer, static_cast<std::size_t>(found - rules.begin()),
                                   io::ReadRuleJson(written, documentName, document.properties), growth};
            } catch (io::StyleDocumentError const &) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // After a one-rule edit: the rules' places in the new text.
    void MoveRuleSpans(OneRuleEdit const &edit) {
        if (!ruleSpans)
            return;
        // Offsets move by the signed growth, so a shrinking edit moves them back.
        auto const move = [&](std::size_t &offset) {
            offset = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(offset) + edit.growth);
        };
        for (std::size_t layer = edit.layer; layer < ruleSpans->size(); ++layer) {
            auto &rules = (*ruleSpans)[layer];
            // Only the edited rule and the rules after it move. The edited rule keeps its begin
            // and moves its end, and every later rule, in this layer or later ones, moves both.
            for (std::size_t rule = layer == edit.layer ? edit.rule : 0; rule < rules.size(); ++rule) {
                if (layer != edit.layer || rule != edit.rule)
                    move(rules[rule].begin);
                move(rules[rule].end);
            }
        }
    }
};

// The query as the page shows it; id and class are added only when not empty.
Json QueryJson(StyleContext const &query) {
    Json fields = Json::array();
    for (FieldName const &field : query.GetFieldNames())
        fields.push_back(field.GetFullValue().ToUtf8());
    Json json = {{"element", std::string(StyleElementToWord(query.GetElement()))},
                 {"fields", std::move(fields)},
                 {"fieldType", static_cast<int>(query.GetFieldType())},
                 {"scope", static_cast<int>(query.GetFieldScope())},
                 {"text", DescribeQuery(query)}};
    if (!query.GetID().IsEmpty())
        json["id"] = query.GetID().ToUtf8();
    if (!query.GetClass().IsEmpty())
        json["class"] = query.GetClass().ToUtf8();
    return json;
}

// Appends the text as a JSON string: quotes, backslashes and control
// characters escaped, every other byte as it is.
void AppendJsonString(std::string &out, std::string_view text) {
    constexpr char hexDigits[] = "0123456789abcdef";
    constexpr unsigned char firstPrintable = 0x20;
    // Reserves room for about one escape per eight bytes, plus the two quotes.
    out.reserve(out.size() + text.size() + text.size() / 8 + 2);
    out += '"';
    std::size_t plain = 0; // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto const byte = static_cast<unsigned char>(text[i]);
        // Runs of plain bytes are copied in one append when an escape is met. Bytes 0x80 and
        // above, the UTF-8 of non-ASCII characters, pass through unchanged.
        if (byte >= firstPrintable && byte != '"' && byte != '\\')
            continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hexDigits[byte >> 4];
            out += hexDigits[byte & 0xF];
        }
    }
    out.append(text, plain, text.size() - plain);
    out += '"';
}

} // namespace

class InspectSession::Impl {
public:
    explicit Impl(SessionOptions options);
    ~Impl();

    // All below run with `mutex` held.
    void ApplyText(std::string text, EditTimings &timings);
    // Edit: applies a changed text and tells the waiters.
    std::uint64_t TakeText(std::string text, EditTimings *timings);
    // Bumps the state version and wakes every caller of WaitForChange; the caller must hold
    // `mutex`.
    void Changed() {
        ++version;
        changed.notify_all();
    }
    std::string const &SheetName() const { return sheetName; }
    Json RuleJson(std::size_t layer, std::size_t rule, int level);
    // The state's JSON, with each chart's drawing as `drawn` asks
    // (GetStateJson).
    std::string StateJson(std::span<std::uint64_t const> drawn) const;
    // The chart's "svgVersion" and either "patch" or "svg", without braces.
    void AppendDrawingJson(std::string &out, std::size_t chart, std::uint64_t drawn) const;
    void UpdateStateParts() const;

    // One lock for all the state below; every public InspectSession method takes it.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;

    SessionOptions options;
    std::string sheetName;
    std::vector<ChartData> charts;
    std::vector<LumoraColorPalette> filePalettes;
    // Installed into SessionContext for the session's life; the destructor puts
    // previousPreferences back.
    RefCntPtr<InMemoryPreferences> preferences;
    RefCntPtr<IPreferences> previousPreferences;
    // The palettes in use, the file's and the valid sheet's; replaced only after a rebuilt sheet
    // has drawn.
    std::unique_ptr<ColorPaletteLookup> lookup;
    std::vector<LumoraColorPalette> sheetPalettes; // the valid sheet's, in `lookup`

    // version counts the changes a page must see, while textVersion counts the texts applied and
    // is what an edit range refers to. Both start at 1.
    std::uint64_t version = 1;
    std::uint64_t textVersion = 1;
    std::string text;
    // The file's contents as last read or saved; a `text` that differs from it makes the state
    // dirty.
    std::string diskText;
    std::optional<FileStamp> diskStamp;
    // Set when the current text failed to read or draw; `valid` then still holds the last sheet
    // that drew.
    std::optional<SheetProblem> problem;
    std::optional<ValidSheet> valid;
    std::vector<ChartView> views;
    // By chart: its earlier drawings, newest first, by svgVersion.
    std::vector<std::deque<std::pair<std::uint64_t, std::string>>> earlierDrawings;
    // Shared by all charts, so each svgVersion names one drawing of one chart, and a chart that
    // has been drawn never has 0.
    std::uint64_t lastSvgVersion = 0;
    bool stopped = false;

    // The state's JSON of `stateJsonVersion`: whole, and in parts to answer
    // with patches: each chart's fields other than its drawing (as an object
    // without its braces), the fields after the charts, and the patches
    // asked for, by chart and the svgVersion they start from.
    mutable std::shared_ptr<std::string const> stateJson;
    mutable std::uint64_t stateJsonVersion = 0;
    mutable std::vector<std::string> chartFields;
    mutable std::string stateFields;
    // By chart, maps a drawn svgVersion to its patch fields, or to none when no patch can be made;
    // cleared whenever the version moves.
    mutable std::vector<std::unordered_map<std::uint64_t, std::optional<std::string>>> patches;

private:
    std::unique_ptr<ColorPaletteLookup> MakeLookup(std::vector<LumoraColorPalette> const &extra) const;
};

InspectSession::Impl::Impl(SessionOptions givenOptions) : options(std::move(givenOptions)) {
    // A session without charts is refused before any file is read.
    if (options.charts.empty())
        throw InspectError("no chart to draw: give at least one data binding");
    sheetName = options.sheetFile.string();
    try {
        if (!options.palettesFile.empty())
            filePalettes =
                io::ReadPaletteDocument(io::ReadDocumentFile(options.palettesFile), options.palettesFile.string());
        preferences = MakeRefCnt<InMemoryPreferences>();
        if (!options.preferencesFile.empty())
            io::LoadPreferenceDocument(*preferences, io::ReadDocumentFile(options.preferencesFile),
                                       options.preferencesFile.string());
    } catch (io::StyleDocumentError const &error) {
        throw InspectError(error.what());
    }
    // The lookup starts with the palettes file's palettes only; a rebuild in ApplyText makes a new
    // one.
    lookup = MakeLookup({});
    preferences->SetColorPaletteLookup(lookup.get());
    previousPreferences = SessionContext::Get().GetIPreferences();
    // The preferences are made global only after the lookup is set in them.
    SessionContext::Get().SetIPreferences(preferences);

    for (ChartSpec const &spec : options.charts) {
        ChartData data;
        data.spec = spec;
        std::string const document = spec.dataFile.string();
        try {
            data.table = MakeDataTable(ReadCsv(io::ReadWholeFile(spec.dataFile), document), document);
        } catch (CsvError const &error) {
            throw InspectError(error.what());
        } catch (std::runtime_error const &error) {
            throw InspectError(error.what());
        }
        auto const mark = MarkKindFromWord(spec.mark);
        if (!mark)
            throw InspectError(document + ": mark \"" + spec.mark + "\": expected bar, line or point");
        // Every field given must be a column of the data; an unknown one names the known ones, as
        // in: has no field "prcie"; its fields are price, year.
        for (std::string const *field : {&spec.x, &spec.y, &spec.color, &spec.size}) {
            if (!field->empty() && !data.table.Find(*field)) {
                std::string known;
                for (Column const &column : data.table.columns)
                    known += (known.empty() ? "" : ", ") + column.name;
                throw InspectError(document + " has no field \"" + *field + "\"; its fields are " + known);
            }
        }
        // color and size are optional; x and y are not.
        if (spec.x.empty() || spec.y.empty())
            throw InspectError(document + ": a chart needs an x and a y field");
        data.request.mark = *mark;
        data.request.x = spec.x;
        data.request.y = spec.y;
        data.request.color = spec.color;
        data.request.size = spec.size;
        data.request.dimensions = {spec.width, spec.height};
        data.request.theme = static_cast<StyleTheme>(options.theme);
        // The queries are recorded either way; the page's explanations are
        // asked part by part (Explain), so drawing need not explain every
        // query against every rule of its property.
        data.request.explain = false;
        data.title = spec.y + " by " + spec.x + (spec.color.empty() ? "" : ", colour " + spec.color) + " (" +
                     FileName(spec.dataFile) + ")";
        charts.push_back(std::move(data));
    }

    // The stamp is taken before the read, so a write landing between the two is seen as a change
    // at the next poll.
    diskStamp = StampOf(options.sheetFile);
    try {
        diskText = io::ReadWholeFile(options.sheetFile);
    } catch (io::FileError const &error) {
        throw InspectError(error.what());
    }
    // One view per chart, in chart order, matched by index to `charts` and `earlierDrawings`.
    for (ChartData const &data : charts) {
        ChartView &view = views.emplace_back();
        view.title = data.title;
    }
    earlierDrawings.resize(views.size());
    EditTimings ignored;
    // The disk text is applied as the first text, so textVersion is 2 afterwards. A problem in it
    // leaves the session without a valid sheet rather than throwing.
    ApplyText(diskText, ignored);
}

InspectSession::Impl::~Impl() {
    // Puts back the preferences found at construction and detaches the lookup that is about to be
    // freed.
    SessionContext::Get().SetIPreferences(previousPreferences);
    preferences->SetColorPaletteLookup(nullptr);
}

std::unique_ptr<ColorPaletteLookup> InspectSession::Impl::MakeLookup(std::vector<LumoraColorPalette> const &extra) const {
    // A palette id repeated among the file's palettes and `extra` throws.
    auto made = std::make_unique<ColorPaletteLookup>(std::make_unique<SimpleColorPalettePreferenceProvider>());
    for (std::vector<LumoraColorPalette> const *palettes : {&filePalettes, &extra}) {
        for (LumoraColorPalette const &palette : *palettes) {
            if (made->HasPalette(palette.GetPaletteId()))
                throw InspectError("the palette \"" + palette.GetPaletteId().AsString().ToUtf8() +
                                   "\" is already defined");
            made->AddCustomColorPalette(std::make_unique<LumoraColorPalette>(palette));
        }
    }
    return made;
}

void InspectSession::Impl::ApplyText(std::string newText, EditTimings &timings) {
    text = std::move(newText);
    // Every applied text gets a new textVersion, even one that fails to read, so edit ranges
    // always refer to the text as it now stands.
    ++textVersion;
    auto const since = [](Clock::time_point start) { return Clock::now() - start; };
    Clock::time_point start = Clock::now();
    // A text equal to the last valid one needs no reading or drawing: only the problem is cleared.
    if (valid && text == valid->text) {
        problem.reset(); // back to the last valid text, whose charts are drawn
        return;
    }

    // Typing changes one rule at a time: that rule alone is read, and the
    // sheet's other rules stay as they are.
    std::optional<OneRuleEdit> const oneRule = valid ? valid->FindOneRuleEdit(text, sheetName) : std::nullopt;
    // Read only when the edit is not one rule; the one-rule path never uses it.
    io::StyleSheetDocument document;
    if (!oneRule) {
        try {
            document = io::ReadStyleSheetDocument(text, sheetName);
        } catch (io::StyleDocumentError const &error) {
            // A text that does not read keeps the last valid sheet and drawings; the problem
            // carries the line, column and pointer.
            problem = SheetProblem{error.what(), error.GetLine(), error.GetColumn(), error.GetPointer()};
            timings.read = since(start);
            return;
        }
    }
    timings.read = since(start);
    timings.oneRule = oneRule.has_value();
    start = Clock::now();

    // The same palettes, properties and layout: replace the rules that
    // changed and keep the others (and the resolver's index of their
    // properties); undone when drawing fails. Else the sheet is built anew.
    bool const inPlace = oneRule || (valid && SamePalettes(document.palettes, sheetPalettes) &&
                                     SameVocabulary(document.properties, valid->document.properties) &&
                                     SameLayout(*valid->sheet, valid->documentLayers, document));
    std::unique_ptr<ColorPaletteLookup> newLookup;
    ChartSheet built;
    RefCntPtr<StyleSheet> sheet;
    // The old rule at each replaced position, kept so undo can restore it.
    std::vector<std::pair<StyleRulePosition, RefCntPtr<Attribute const>>> replaced;
    auto const replace = [&](std::size_t layer, std::size_t rule, RefCntPtr<Attribute const> const &next) {
        RefCntPtr<Attribute const> const &old = sheet->GetRule(layer, rule);
        // Only rules that differ are replaced and recorded; identical ones stay as they are.
        if (!io::AreRulesIdentical(*old, *next)) {
            replaced.push_back({{layer, rule}, old});
            sheet->ReplaceRule(layer, rule, next);
        }
    };
    if (oneRule) {
        sheet = valid->sheet;
        replace(oneRule->layer, oneRule->rule, oneRule->read);
    } else if (inPlace) {
        // The document has the valid sheet's layout, so its rules map onto the sheet's by layer
        // and position.
        sheet = valid->sheet;
        for (std::size_t layer = 0; layer < document.layers.size(); ++layer) {
            auto const &rules = document.layers[layer].rules;
            for (std::size_t rule = 0; rule < rules.size(); ++rule)
                replace(layer, rule, rules[rule]);
        }
    } else {
        try {
            newLookup = MakeLookup({});
            // A rebuild reads the text into a new sheet with a fresh lookup. The lookup is
            // installed before drawing so the charts resolve the new palettes.
            built = LoadChartSheet(&text, sheetName, newLookup.get());
        } catch (io::StyleDocumentError const &error) {
            problem = SheetProblem{error.what(), error.GetLine(), error.GetColumn(), error.GetPointer()};
            return;
        } catch (std::exception const &error) {
            // Any other failure while building the sheet is reported at /palettes, with no line.
            problem = SheetProblem{sheetName + ": " + error.what(), 0, 0, "/palettes"};
            return;
        }
        sheet = built.sheet;
        preferences->SetColorPaletteLookup(newLookup.get());
    }
    // Restores the replaced rules and the previous lookup, leaving the valid sheet as it was
    // before this text.
    auto undo = [&] {
        for (auto const &[position, old] : replaced)
            sheet->ReplaceRule(position.layer, position.rule, old);
        if (newLookup)
            preferences->SetColorPaletteLookup(lookup.get());
    };
    timings.sheet = since(start);

    // The in-place paths keep the valid sheet's binding, since its vocabulary matched.
    PropertyBinding const binding = inPlace ? valid->binding : built.binding;
    ColorPaletteLookup const &useLookup = newLookup ? *newLookup : *lookup;
    std::vector<ChartResult> results;
    try {
        for (ChartData const &data : charts) {
            Clock::time_point const chartStart = Clock::now();
            results.push_back(MakeChart(data.table, *sheet, binding, useLookup, data.request));
            Clock::duration const whole = Clock::now() - chartStart;
            ChartTimings const &chart = results.back().timings;
            // The rest of the chart's time is its resolver taking up the
            // edited sheet (the index of each changed property) and asking.
            timings.resolve += whole - chart.columns - chart.layout - chart.output;
            timings.columns += chart.columns;
            timings.layout += chart.layout;
            timings.render += chart.output;
        }
    } catch (ChartInputError const &error) {
        // A chart that fails to draw undoes the sheet changes; its message becomes the problem,
        // and the earlier drawings stay.
        undo();
        problem = SheetProblem{error.what(), 0, 0, {}};
        return;
    } catch (MarkEncodingError const &error) {
        undo();
        problem = SheetProblem{sheetName + ": " + error.what(), 0, 0, {}};
        return;
    }

    // The new lookup becomes current only now that every chart has drawn.
    if (newLookup) {
        lookup = std::move(newLookup);
        sheetPalettes = document.palettes;
    }
    problem.reset();
    ValidSheet next;
    next.text = text;
    next.sheet = sheet;
    next.binding = binding;
    if (oneRule) {
        // A one-rule edit keeps the document and the spans, swapping in the rule and moving the
        // spans by growth.
        next.document = std::move(valid->document);
        next.document.layers[oneRule->layer].rules[oneRule->rule] = oneRule->read;
        next.ruleSpans = std::move(valid->ruleSpans);
        next.MoveRuleSpans(*oneRule);
    } else {
        next.document = std::move(document);
    }
    next.documentLayers = next.document.layers.size();
    if (inPlace) {
        next.layerDocuments = std::move(valid->layerDocuments);
        next.rulePointers = std::move(valid->rulePointers);
        next.notes = std::move(valid->notes);
    } else {
        next.layerDocuments = std::move(built.layerDocuments);
        next.rulePointers = std::move(built.rulePointers);
        next.notes = std::move(built.notes);
    }
    start = Clock::now();
    for (std::size_t i = 0; i < results.size(); ++i) {
        ChartView &view = views[i];
        Scene &scene = results[i].scene;
        // A chart whose SVG is unchanged keeps its svgVersion, so a page holding it gets an empty
        // patch. A new drawing pushes the old one onto the front of its history, which keeps at
        // most s_keptDrawings, so the oldest drops when a fifth would be added.
        if (view.svg != results[i].svg || view.svgVersion == 0) {
            if (view.svgVersion != 0) {
                auto &earlier = earlierDrawings[i];
                earlier.emplace_front(view.svgVersion, std::move(view.svg));
                if (earlier.size() > s_keptDrawings)
                    earlier.pop_back();
            }
            view.svg = std::move(results[i].svg);
            view.svgVersion = ++lastSvgVersion;
        }
        // Parts are listed once each, in the order the scene first queried them.
        view.parts.clear();
        for (StyleQueryRecord const &record : scene.records) {
            if (std::find(view.parts.begin(), view.parts.end(), record.part) == view.parts.end())
                view.parts.push_back(record.part);
        }
        view.itemParts.clear();
        for (SceneItem const &item : scene.items)
            view.itemParts.push_back(item.part);
        view.markParts = scene.marks.parts;
        // The colours are read back from the finished SVG for the state's colour views and close
        // pairs.
        view.colors = FindSvgColors(view.svg);
        view.categoricalColors = FindLegendSwatchColors(view.svg);
        next.scenes.push_back(std::move(scene));
    }
    timings.colors = since(start);
    valid = std::move(next);
}

// Describes one rule for explanations: its layer, level and, where known, its document and
// pointer, plus the line, column and written source for rules of the text.
Json InspectSession::Impl::RuleJson(std::size_t layer, std::size_t rule, int level) {
    ValidSheet &sheet = *valid;
    Json json = {{"layer", layer},
                 {"layerName", sheet.sheet->GetLayerName(layer).ToUtf8()},
                 {"level", level},
                 {"rule", rule}};
    if (layer < sheet.layerDocuments.size())
        json["document"] = sheet.layerDocuments[layer];
    if (layer < sheet.rulePointers.size() && rule < sheet.rulePointers[layer].size())
        json["pointer"] = sheet.rulePointers[layer][rule];
    // Rules of the text have a place in it; the default layers' do not.
    if (layer >= sheet.documentLayers)
        return json;
    RuleSpans const &spans = sheet.GetRuleSpans();
    if (layer < spans.size() && rule < spans[layer].size()) {
        detail::JsonSpan const &span = spans[layer][rule];
        auto const [line, column] = sheet.GetLines().LineAndColumn(sheet.text, span.begin);
        json["line"] = line;
        json["column"] = column;
        // The source is cut at s_maxRuleText bytes, with an ellipsis added when cut.
        std::string_view written = std::string_view(sheet.text).substr(span.begin, span.end - span.begin);
        json["source"] = std::string(written.substr(0, s_maxRuleText)) + (written.size() > s_maxRuleText ? "…" : "");
    }
    return json;
}

// Rebuilds the cached parts once per version; stateJsonVersion starts at 0, so the first call
// always builds them.
void InspectSession::Impl::UpdateStateParts() const {
    if (stateJsonVersion == version) // versions start at 1
        return;
    stateJsonVersion = version;
    stateJson.reset();
    chartFields.clear();
    // Patches from the previous version no longer apply; one empty map is made per chart.
    patches.assign(views.size(), {});
    for (ChartView const &view : views) {
        Json colorViews = Json::object();
        Json warnings = Json::object();
        for (ColorView const colorView : sm_allColorViews) {
            std::string const word(ColorViewWord(colorView));
            Json map = Json::object();
            // For each view, maps each colour found in the SVG to how it looks in that view, both
            // written as "#RRGGBB".
            for (ColorObject const &color : view.colors)
                map[ColorHex(color)] = ColorHex(SeeColor(color, colorView));
            colorViews[word] = std::move(map);
            Json pairs = Json::array();
            // Close pairs are checked only among the legend swatch colours, under each view, with
            // FindClosePairs's default minimum.
            for (ColorPairWarning const &pair : FindClosePairs(view.categoricalColors, colorView))
                pairs.push_back({{"first", ColorHex(view.categoricalColors[pair.first])},
                                 {"second", ColorHex(view.categoricalColors[pair.second])},
                                 {"deltaE", pair.deltaE}});
            warnings[word] = std::move(pairs);
        }
        Json const chart = {{"title", view.title},
                            {"parts", view.parts},
                            {"itemParts", view.itemParts},
                            {"markParts", view.markParts},
                            {"colorViews", std::move(colorViews)},
                            {"closePairs", std::move(warnings)}};
        std::string const fields = chart.dump();
        // Dumping and dropping the first and last bytes leaves the fields without braces, ready to
        // join after the drawing's fields.
        chartFields.push_back(fields.substr(1, fields.size() - 2));
    }
    Json layers = Json::array();
    if (valid) {
        // The text's layers come first, marked by fromText; the default layers follow.
        for (std::size_t layer = 0; layer < valid->sheet->GetLayerCount(); ++layer)
            layers.push_back({{"name", valid->sheet->GetLayerName(layer).ToUtf8()},
                              {"level", valid->sheet->GetLayerLevel(layer)},
                              {"rules", valid->sheet->GetRuleCount(layer)},
                              {"fromText", layer < valid->documentLayers}});
    }
    Json json = {{"version", version},
                 {"textVersion", textVersion},
                 {"sheetFile", sheetName},
                 {"dirty", text != diskText},
                 {"valid", valid.has_value()},
                 {"minimumDistance", sm_minimumCategoricalDistance},
                 {"layers", std::move(layers)},
                 {"notes", valid ? Json(valid->notes) : Json::array()}};
    // problem is always present, as null when the text read and drew.
    if (problem)
        json["problem"] = {{"message", problem->message},
                           {"line", problem->line},
                           {"column", problem->column},
                           {"pointer", problem->pointer}};
    else
        json["problem"] = nullptr;
    std::string const fields = json.dump();
    stateFields = fields.substr(1, fields.size() - 2);
}

// drawn is the svgVersion the page holds, 0 for none. Writes "svgVersion":N followed by either the
// patch or the whole SVG.
void InspectSession::Impl::AppendDrawingJson(std::string &out, std::size_t chart, std::uint64_t drawn) const {
    ChartView const &view = views[chart];
    out += "\"svgVersion\":";
    out += std::to_string(view.svgVersion);
    // A patch is possible only when the page holds a drawing and the chart has been drawn.
    if (drawn != 0 && view.svgVersion != 0) {
        // Each drawn version's answer is worked out once per state version and reused, including a
        // none that means the whole SVG is sent.
        auto [found, added] = patches[chart].try_emplace(drawn);
        if (added) {
            std::optional<std::vector<detail::SvgAttributeChange>> changes;
            // The page holds the current drawing, so the patch has an empty change list.
            if (drawn == view.svgVersion) {
                changes.emplace();
            } else {
                // Only drawings still in the history can be diffed; an older one finds no match
                // and falls through to the whole SVG.
                for (auto const &[earlierVersion, earlierSvg] : earlierDrawings[chart]) {
                    if (earlierVersion == drawn)
                        changes = detail::FindAttributeChanges(earlierSvg, view.svg);
                }
            }
            if (changes) {
                // The stored text begins with its comma, so it follows svgVersion directly:
                // ,"patch":{"from":4,"changes":[...]}.
                std::string &patch =
                    found->second.emplace(",\"patch\":{\"from\":" + std::to_string(drawn) + ",\"changes\":");
                detail::AppendPatchJson(patch, *changes);
                patch += '}';
            }
        }
        if (found->second) {
            out += *found->second;
            return;
        }
    }
    // The SVG is most of the state (a hundred bytes a mark): written by the
    // plain escaper rather than through a JSON value.
    out += ",\"svg\":";
    AppendJsonString(out, view.svg);
}

std::string InspectSession::Impl::StateJson(std::span<std::uint64_t const> drawn) const {
    UpdateStateParts();
    std::string json = "{\"charts\":[";
    for (std::size_t chart = 0; chart < views.size(); ++chart) {
        json += chart == 0 ? "{" : ",{";
        // Charts beyond the drawn list count as not held and get their whole SVG.
        AppendDrawingJson(json, chart, chart < drawn.size() ? drawn[chart] : 0);
        json += ',';
        json += chartFields[chart];
        json += '}';
    }
    json += "],";
    json += stateFields;
    json += '}';
    return json;
}

// An unchanged text is neither applied nor counted: the version stays and the timings are left at
// zero.
std::uint64_t InspectSession::Impl::TakeText(std::string newText, EditTimings *timings) {
    EditTimings measured;
    if (newText != text) {
        ApplyText(std::move(newText), measured);
        Changed();
    }
    if (timings)
        *timings = measured;
    return version;
}

InspectSession::InspectSession(SessionOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

InspectSession::~InspectSession() = default;

// A copy taken under the lock; ruleCount sums the rules of the text's layers only.
SessionState InspectSession::GetState() const {
    std::lock_guard lock(m_impl->mutex);
    SessionState state;
    state.version = m_impl->version;
    state.sheetFile = m_impl->sheetName;
    state.text = m_impl->text;
    state.dirty = m_impl->text != m_impl->diskText;
    state.problem = m_impl->problem;
    state.charts = m_impl->views;
    if (m_impl->valid) {
        state.layerCount = m_impl->valid->documentLayers;
        for (auto const &layer : m_impl->valid->document.layers)
            state.ruleCount += layer.rules.size();
    }
    return state;
}

std::uint64_t InspectSession::GetVersion() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->version;
}

// With no drawing held, the full state is built once per version and the same string is shared by
// every caller. With one held, a new string is built each time, though its patches come from the
// cache.
std::shared_ptr<std::string const> InspectSession::GetStateJson(std::span<std::uint64_t const> drawn) const {
    std::lock_guard lock(m_impl->mutex);
    m_impl->UpdateStateParts();
    bool const anyDrawn = std::any_of(drawn.begin(), drawn.end(), [](std::uint64_t version) { return version != 0; });
    if (anyDrawn)
        return std::make_shared<std::string const>(m_impl->StateJson(drawn));
    if (!m_impl->stateJson)
        m_impl->stateJson = std::make_shared<std::string const>(m_impl->StateJson({}));
    return m_impl->stateJson;
}

std::string InspectSession::GetTextJson() const {
    std::lock_guard lock(m_impl->mutex);
    return Json{{"version", m_impl->version}, {"textVersion", m_impl->textVersion}, {"text", m_impl->text}}.dump();
}

std::uint64_t InspectSession::Edit(std::string text, EditTimings *timings) {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->TakeText(std::move(text), timings);
}

std::optional<std::uint64_t> InspectSession::EditRange(std::uint64_t textVersion, std::size_t begin, std::size_t end,
                                                       std::string_view replacement, EditTimings *timings) {
    std::unique_lock lock(m_impl->mutex);
    // A range for an older text is refused with none, before the range itself is checked.
    if (textVersion != m_impl->textVersion)
        return std::nullopt;
    std::string const &text = m_impl->text;
    if (begin > end)
        throw InspectError("the range to replace begins after it ends");
    // UTF-16 units to bytes, in one pass up to the end of the range: a
    // character beyond the basic plane (a four-byte lead) is two units, and
    // an ASCII byte is one, which whole words of ASCII skip eight at a time.
    constexpr unsigned char continuationMask = 0xC0, continuation = 0x80, fourByteLead = 0xF0;
    constexpr std::uint64_t highBits = 0x8080808080808080u;
    constexpr std::size_t wordBytes = sizeof(std::uint64_t);
    // Shared by both calls of byteOf: the end's search resumes where the begin's stopped, so the
    // text is walked once.
    std::size_t byte = 0, units = 0;
    auto const byteOf = [&](std::size_t goal) -> std::optional<std::size_t> {
        for (;;) {
            // Skips whole ASCII words while at least eight units remain to the goal; a word with a
            // high bit set stops the skip at the start of that word.
            for (std::uint64_t word = 0; units < goal && goal - units >= wordBytes && byte + wordBytes <= text.size();
                 byte += wordBytes, units += wordBytes) {
                std::memcpy(&word, text.data() + byte, wordBytes);
                if ((word & highBits) != 0)
                    break;
            }
            // A character begins here at the text's end or at any byte that is not a continuation
            // byte.
            bool const atCharacter =
                byte == text.size() || (static_cast<unsigned char>(text[byte]) & continuationMask) != continuation;
            if (atCharacter && units == goal)
                return byte;
            // Passing the goal at a character start means the goal fell inside a surrogate pair;
            // reaching the end first means the goal is past the text.
            if (byte == text.size() || (atCharacter && units > goal))
                return std::nullopt;
            if (atCharacter)
                units += static_cast<unsigned char>(text[byte]) >= fourByteLead ? 2 : 1;
            ++byte;
        }
    };
    // In "aé😀b" (bytes 1, 2, 4 and 1), unit 4 maps to byte 7, the 'b'; unit 3 would split the
    // emoji's two units and gives none.
    std::optional<std::size_t> const beginByte = byteOf(begin);
    std::optional<std::size_t> const endByte = beginByte ? byteOf(end) : std::nullopt;
    if (!beginByte || !endByte)
        throw InspectError("the range to replace [" + std::to_string(begin) + ", " + std::to_string(end) +
                           ") is not within the text or splits a character");
    std::string edited;
    edited.reserve(text.size() - (*endByte - *beginByte) + replacement.size());
    edited.append(text, 0, *beginByte).append(replacement).append(text, *endByte);
    lock.unlock();
    // Edit takes the lock again; a change in between is one more edit, as
    // two pages typing at once are.
    return Edit(std::move(edited), timings);
}

void InspectSession::Save() {
    std::lock_guard lock(m_impl->mutex);
    try {
        // After the write, diskText and the stamp are updated, so the watcher does not take the
        // server's own write for another program's.
        io::WriteFileAtomically(m_impl->options.sheetFile, m_impl->text);
    } catch (io::FileError const &error) {
        throw InspectError(error.what());
    }
    m_impl->diskText = m_impl->text;
    m_impl->diskStamp = StampOf(m_impl->options.sheetFile);
    // Tells the pages that dirty has turned false.
    m_impl->Changed();
}

bool InspectSession::ReloadIfChanged() {
    std::lock_guard lock(m_impl->mutex);
    std::optional<FileStamp> const stamp = StampOf(m_impl->options.sheetFile);
    // A file that is gone (between an editor's delete and rename) is waited for.
    if (!stamp || stamp == m_impl->diskStamp)
        return false;
    std::string text;
    try {
        text = io::ReadWholeFile(m_impl->options.sheetFile);
    } catch (io::FileError const &) {
        // A failed read leaves the old stamp, so the next poll tries again.
        return false;
    }
    // The stamp moves even when the contents are the same, as after a touch, so that file is not
    // read again.
    m_impl->diskStamp = stamp;
    if (text == m_impl->diskText)
        return false;
    m_impl->diskText = text;
    // The file's text replaces the current one, unsaved edits included; when the two are equal,
    // only dirty changes.
    if (text != m_impl->text) {
        EditTimings ignored;
        m_impl->ApplyText(std::move(text), ignored);
    }
    m_impl->Changed();
    return true;
}

std::string InspectSession::Explain(std::size_t chart, std::string_view part, std::optional<std::size_t> row) const {
    std::lock_guard lock(m_impl->mutex);
    Impl &impl = *m_impl;
    if (chart >= impl.charts.size())
        throw InspectError("no chart " + std::to_string(chart) + "; the page has " +
                           std::to_string(impl.charts.size()));
    Json queries = Json::array();
    if (impl.valid) {
        // A resolver is made on each call over the valid sheet, and each recorded query of the
        // part is explained again.
        StyleResolver resolver(*impl.valid->sheet, 0);
        for (StyleQueryRecord const &record : impl.valid->scenes[chart].records) {
            if (record.part != part)
                continue;
            StyleExplanation const why = resolver.Explain(record.query, record.number);
            Json candidates = Json::array();
            // At most s_maxListedRules of each list are included, and the rest go out as the
            // moreCandidates and moreRejected counts; the first candidate is reported as the
            // winner.
            for (std::size_t i = 0; i < why.candidates.size() && i < s_maxListedRules; ++i) {
                ExplainedCandidate const &candidate = why.candidates[i];
                Json json = impl.RuleJson(candidate.position.layer, candidate.position.rule, candidate.level);
                json["lostAt"] = candidate.lostAt ? Json(StyleExplain::GetWord(*candidate.lostAt)) : Json(nullptr);
                candidates.push_back(std::move(json));
            }
            Json rejected = Json::array();
            for (std::size_t i = 0; i < why.rejected.size() && i < s_maxListedRules; ++i) {
                ExplainedRejection const &rejection = why.rejected[i];
                Json json = impl.RuleJson(rejection.position.layer, rejection.position.rule, rejection.level);
                json["rejectedAt"] = StyleExplain::GetWord(rejection.rejectedAt);
                rejected.push_back(std::move(json));
            }
            queries.push_back({{"property", std::string(GetChartPropertyInfo(record.property).word)},
                               {"number", static_cast<int>(record.number)},
                               {"query", QueryJson(record.query)},
                               {"value", record.value},
                               {"winner", candidates.empty() ? Json(nullptr) : candidates.front()},
                               {"candidates", std::move(candidates)},
                               {"moreCandidates", why.candidates.size() - std::min(why.candidates.size(), s_maxListedRules)},
                               {"rejected", std::move(rejected)},
                               {"moreRejected", why.rejected.size() - std::min(why.rejected.size(), s_maxListedRules)}});
        }
    }
    // An unknown part throws only when there is a valid sheet; without one, an empty list is
    // answered.
    if (queries.empty() && impl.valid) {
        auto const &parts = impl.views[chart].parts;
        if (std::find(parts.begin(), parts.end(), part) == parts.end())
            throw InspectError("chart " + std::to_string(chart) + " has no part \"" + std::string(part) + "\"");
    }
    // textIsCurrent is false while the text has a problem, since the explanation then comes from
    // the last valid sheet.
    Json json = {{"chart", chart}, {"part", std::string(part)}, {"queries", std::move(queries)},
                 {"textIsCurrent", impl.valid && impl.valid->text == impl.text}};
    if (row) {
        DataTable const &table = impl.charts[chart].table;
        if (*row >= table.rowCount)
            throw InspectError("chart " + std::to_string(chart) + " has no row " + std::to_string(*row) + "; it has " +
                               std::to_string(table.rowCount));
        Json values = Json::object();
        Json names = Json::array(); // the data's order, which an object does not keep
        for (Column const &column : table.columns) {
            values[column.name] = column.texts[*row];
            names.push_back(column.name);
        }
        json["row"] = {{"index", *row}, {"values", std::move(values)}, {"columns", std::move(names)}};
    }
    return json.dump();
}

std::string InspectSession::Pick(std::size_t chart, double x, double y) const {
    std::lock_guard lock(m_impl->mutex);
    Impl const &impl = *m_impl;
    if (chart >= impl.charts.size())
        throw InspectError("no chart " + std::to_string(chart) + "; the page has " +
                           std::to_string(impl.charts.size()));
    // Without a valid sheet or a hit, the answer is kind "none" with no parts.
    Json json = {{"chart", chart}, {"kind", "none"}, {"parts", Json::array()}};
    if (!impl.valid)
        return json.dump();
    Scene const &scene = impl.valid->scenes[chart];
    PickResult const hit = chart::Pick(scene, x, y);
    if (hit.kind == PickResult::Kind::None)
        return json.dump();
    json["kind"] = hit.kind == PickResult::Kind::Mark ? "mark" : "item";
    json["index"] = hit.index;
    if (hit.row)
        json["row"] = *hit.row;
    std::vector<std::string> parts;
    // The parts of every record behind the hit, each once, in first-seen order.
    for (std::size_t const record : scene.RecordsOf(hit)) {
        std::string const &part = scene.records[record].part;
        if (std::find(parts.begin(), parts.end(), part) == parts.end())
            parts.push_back(part);
    }
    json["parts"] = parts;
    return json.dump();
}

std::string InspectSession::Locate(std::string_view pointer) const {
    std::lock_guard lock(m_impl->mutex);
    // The pointer is resolved against the current text, whether or not it reads.
    auto const span = detail::LocateJsonPointer(m_impl->text, pointer);
    if (!span)
        throw InspectError(m_impl->sheetName + " has no value at \"" + std::string(pointer) + "\"");
    // The page's text counts UTF-16 units: one per character, two beyond the basic plane.
    constexpr unsigned char continuationMask = 0xC0, continuation = 0x80, fourByteLead = 0xF0;
    std::size_t length16 = 0;
    // Counts the span in UTF-16 units, as EditRange takes them: each four-byte character counts 2.
    for (std::size_t i = span->begin; i < span->end; ++i) {
        auto const byte = static_cast<unsigned char>(m_impl->text[i]);
        if ((byte & continuationMask) != continuation)
            length16 += byte >= fourByteLead ? 2 : 1;
    }
    return Json{{"line", span->line},   {"column", span->column}, {"begin", span->begin},
                {"end", span->end},     {"length16", length16}}
        .dump();
}

std::uint64_t InspectSession::WaitForChange(std::uint64_t seen, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_impl->mutex);
    // Returns at a newer version, at stop, or after the timeout; the caller tells a timeout by a
    // result equal to seen.
    m_impl->changed.wait_for(lock, timeout, [&] { return m_impl->stopped || m_impl->version > seen; });
    return m_impl->version;
}

void InspectSession::Stop() {
    std::lock_guard lock(m_impl->mutex);
    // stopped stays set, so every later WaitForChange returns at once.
    m_impl->stopped = true;
    m_impl->changed.notify_all();
}

bool InspectSession::IsStopped() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->stopped;
}

} // namespace lumstylemodel::inspect
