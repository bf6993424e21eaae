#include <lumstylemodel/inspect/InspectSession.h>

#include "inspect/JsonLocation.h"

#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/ColorPalettePreferences.h>
#include <lumstylemodel/StyleElements.h>
#include <lumstylemodel/StyleResolver.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/chart/Chart.h>
#include <lumstylemodel/chart/ChartSheet.h>
#include <lumstylemodel/chart/CsvReader.h>
#include <lumstylemodel/foundation/Preferences.h>
#include <lumstylemodel/io/Files.h>
#include <lumstylemodel/io/RuleIdentity.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>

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

struct ChartData {
    ChartSpec spec;
    DataTable table;
    ChartRequest request;
    std::string title;
};

// A sheet file's identity on disk, to notice another program's writes.
struct FileStamp {
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t size = -1;
    std::uint64_t inode = 0;
    friend bool operator==(FileStamp const &, FileStamp const &) = default;
};

std::optional<FileStamp> StampOf(std::filesystem::path const &path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;
    return FileStamp{static_cast<std::int64_t>(info.st_mtim.tv_sec) * nanosecondsPerSecond + info.st_mtim.tv_nsec,
                     static_cast<std::int64_t>(info.st_size), static_cast<std::uint64_t>(info.st_ino)};
}

bool SamePalettes(std::vector<LumoraColorPalette> const &a, std::vector<LumoraColorPalette> const &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!io::DescribePaletteDifference(a[i], b[i]).empty())
            return false;
    }
    return true;
}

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

// The 1-based line of each byte offset, by a table of line starts.
class LineTable {
public:
    explicit LineTable(std::string_view text) : m_text(text) {
        m_starts.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n')
                m_starts.push_back(i + 1);
        }
    }
    std::pair<std::size_t, std::size_t> LineAndColumn(std::size_t offset) const {
        auto const after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
        std::size_t const line = static_cast<std::size_t>(after - m_starts.begin());
        std::size_t column = 1;
        for (std::size_t i = m_starts[line - 1]; i < offset && i < m_text.size(); ++i) {
            if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80) // not a UTF-8 continuation byte
                ++column;
        }
        return {line, column};
    }

private:
    std::string_view m_text;
    std::vector<std::size_t> m_starts;
};

// The last valid text and what was made from it: the sheet is the text's
// layers, then the chart component's default layers (ChartSheet.h).
struct ValidSheet {
    std::string text;
    io::StyleSheetDocument document;
    RefCntPtr<StyleSheet> sheet;
    PropertyBinding binding;
    std::size_t documentLayers = 0;
    // By sheet layer: the document it came from, and each rule's pointer there.
    std::vector<std::string> layerDocuments;
    std::vector<std::vector<std::string>> rulePointers;
    std::vector<std::string> notes;
    std::vector<std::vector<StyleQueryRecord>> records; // by chart
    // Filled on first use: where each rule is in `text`, by layer and rule.
    std::optional<std::vector<std::vector<detail::JsonSpan>>> ruleSpans;
};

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

} // namespace

class InspectSession::Impl {
public:
    explicit Impl(SessionOptions options);
    ~Impl();

    // All below run with `mutex` held.
    void ApplyText(std::string text);
    void Changed() {
        ++version;
        changed.notify_all();
    }
    std::string const &SheetName() const { return sheetName; }
    Json RuleJson(std::size_t layer, std::size_t rule, int level);
    Json StateJson() const;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;

    SessionOptions options;
    std::string sheetName;
    std::vector<ChartData> charts;
    std::vector<LumoraColorPalette> filePalettes;
    RefCntPtr<InMemoryPreferences> preferences;
    RefCntPtr<IPreferences> previousPreferences;
    std::unique_ptr<ColorPaletteLookup> lookup;
    std::vector<LumoraColorPalette> sheetPalettes; // the valid sheet's, in `lookup`

    std::uint64_t version = 1;
    std::uint64_t textVersion = 1;
    std::string text;
    std::string diskText;
    std::optional<FileStamp> diskStamp;
    std::optional<SheetProblem> problem;
    std::optional<ValidSheet> valid;
    std::vector<ChartView> views;
    bool stopped = false;

    mutable std::shared_ptr<std::string const> stateJson;
    mutable std::uint64_t stateJsonVersion = 0;

private:
    std::unique_ptr<ColorPaletteLookup> MakeLookup(std::vector<LumoraColorPalette> const &extra) const;
};

InspectSession::Impl::Impl(SessionOptions givenOptions) : options(std::move(givenOptions)) {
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
    lookup = MakeLookup({});
    preferences->SetColorPaletteLookup(lookup.get());
    previousPreferences = SessionContext::Get().GetIPreferences();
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
        for (std::string const *field : {&spec.x, &spec.y, &spec.color, &spec.size}) {
            if (!field->empty() && !data.table.Find(*field)) {
                std::string known;
                for (Column const &column : data.table.columns)
                    known += (known.empty() ? "" : ", ") + column.name;
                throw InspectError(document + " has no field \"" + *field + "\"; its fields are " + known);
            }
        }
        if (spec.x.empty() || spec.y.empty())
            throw InspectError(document + ": a chart needs an x and a y field");
        data.request.mark = *mark;
        data.request.x = spec.x;
        data.request.y = spec.y;
        data.request.color = spec.color;
        data.request.size = spec.size;
        data.request.dimensions = {spec.width, spec.height};
        data.request.theme = static_cast<StyleTheme>(options.theme);
        data.request.explain = true;
        data.title = spec.y + " by " + spec.x + (spec.color.empty() ? "" : ", colour " + spec.color) + " (" +
                     FileName(spec.dataFile) + ")";
        charts.push_back(std::move(data));
    }

    diskStamp = StampOf(options.sheetFile);
    try {
        diskText = io::ReadWholeFile(options.sheetFile);
    } catch (io::FileError const &error) {
        throw InspectError(error.what());
    }
    for (ChartData const &data : charts)
        views.push_back({data.title, {}, {}, {}, {}});
    ApplyText(diskText);
}

InspectSession::Impl::~Impl() {
    SessionContext::Get().SetIPreferences(previousPreferences);
    preferences->SetColorPaletteLookup(nullptr);
}

std::unique_ptr<ColorPaletteLookup> InspectSession::Impl::MakeLookup(std::vector<LumoraColorPalette> const &extra) const {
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

void InspectSession::Impl::ApplyText(std::string newText) {
    text = std::move(newText);
    ++textVersion;
    io::StyleSheetDocument document;
    try {
        document = io::ReadStyleSheetDocument(text, sheetName);
    } catch (io::StyleDocumentError const &error) {
        problem = SheetProblem{error.what(), error.GetLine(), error.GetColumn(), error.GetPointer()};
        return;
    }

    // The same palettes, properties and layout: replace the rules that
    // changed and keep the others (and the resolver's index of their
    // properties); undone when drawing fails. Else the sheet is built anew.
    bool const inPlace = valid && SamePalettes(document.palettes, sheetPalettes) &&
                         SameVocabulary(document.properties, valid->document.properties) &&
                         SameLayout(*valid->sheet, valid->documentLayers, document);
    std::unique_ptr<ColorPaletteLookup> newLookup;
    ChartSheet built;
    RefCntPtr<StyleSheet> sheet;
    std::vector<std::pair<StyleRulePosition, RefCntPtr<Attribute const>>> replaced;
    if (inPlace) {
        sheet = valid->sheet;
        for (std::size_t layer = 0; layer < document.layers.size(); ++layer) {
            auto const &rules = document.layers[layer].rules;
            for (std::size_t rule = 0; rule < rules.size(); ++rule) {
                RefCntPtr<Attribute const> const &old = sheet->GetRule(layer, rule);
                if (!io::AreRulesIdentical(*old, *rules[rule])) {
                    replaced.push_back({{layer, rule}, old});
                    sheet->ReplaceRule(layer, rule, rules[rule]);
                }
            }
        }
    } else {
        try {
            newLookup = MakeLookup({});
            built = LoadChartSheet(&text, sheetName, newLookup.get());
        } catch (io::StyleDocumentError const &error) {
            problem = SheetProblem{error.what(), error.GetLine(), error.GetColumn(), error.GetPointer()};
            return;
        } catch (std::exception const &error) {
            problem = SheetProblem{sheetName + ": " + error.what(), 0, 0, "/palettes"};
            return;
        }
        sheet = built.sheet;
        preferences->SetColorPaletteLookup(newLookup.get());
    }
    auto undo = [&] {
        for (auto const &[position, old] : replaced)
            sheet->ReplaceRule(position.layer, position.rule, old);
        if (newLookup)
            preferences->SetColorPaletteLookup(lookup.get());
    };

    PropertyBinding const binding = inPlace ? valid->binding : built.binding;
    ColorPaletteLookup const &useLookup = newLookup ? *newLookup : *lookup;
    std::vector<ChartResult> results;
    try {
        for (ChartData const &data : charts)
            results.push_back(MakeChart(data.table, *sheet, binding, useLookup, data.request));
    } catch (ChartInputError const &error) {
        undo();
        problem = SheetProblem{error.what(), 0, 0, {}};
        return;
    } catch (MarkEncodingError const &error) {
        undo();
        problem = SheetProblem{sheetName + ": " + error.what(), 0, 0, {}};
        return;
    }

    if (newLookup) {
        lookup = std::move(newLookup);
        sheetPalettes = document.palettes;
    }
    problem.reset();
    ValidSheet next;
    next.text = text;
    next.sheet = sheet;
    next.binding = binding;
    next.documentLayers = document.layers.size();
    if (inPlace) {
        next.layerDocuments = std::move(valid->layerDocuments);
        next.rulePointers = std::move(valid->rulePointers);
        next.notes = std::move(valid->notes);
    } else {
        next.layerDocuments = std::move(built.layerDocuments);
        next.rulePointers = std::move(built.rulePointers);
        next.notes = std::move(built.notes);
    }
    next.document = std::move(document);
    for (std::size_t i = 0; i < results.size(); ++i) {
        ChartView &view = views[i];
        view.svg = std::move(results[i].svg);
        view.parts.clear();
        for (StyleQueryRecord const &record : results[i].records) {
            if (std::find(view.parts.begin(), view.parts.end(), record.part) == view.parts.end())
                view.parts.push_back(record.part);
        }
        view.colors = FindSvgColors(view.svg);
        view.categoricalColors = FindLegendSwatchColors(view.svg);
        next.records.push_back(std::move(results[i].records));
    }
    valid = std::move(next);
}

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
    if (!sheet.ruleSpans) {
        std::vector<std::vector<detail::JsonSpan>> spans;
        for (std::size_t i = 0; i < sheet.documentLayers; ++i)
            spans.push_back(detail::LocateArrayElements(sheet.text, "/layers/" + std::to_string(i) + "/rules"));
        sheet.ruleSpans = std::move(spans);
    }
    if (layer < sheet.ruleSpans->size() && rule < (*sheet.ruleSpans)[layer].size()) {
        detail::JsonSpan const &span = (*sheet.ruleSpans)[layer][rule];
        json["line"] = span.line;
        json["column"] = span.column;
        std::string_view written = std::string_view(sheet.text).substr(span.begin, span.end - span.begin);
        json["source"] = std::string(written.substr(0, s_maxRuleText)) + (written.size() > s_maxRuleText ? "…" : "");
    }
    return json;
}

Json InspectSession::Impl::StateJson() const {
    Json chartList = Json::array();
    for (ChartView const &view : views) {
        Json colorViews = Json::object();
        Json warnings = Json::object();
        for (ColorView const colorView : sm_allColorViews) {
            std::string const word(ColorViewWord(colorView));
            Json map = Json::object();
            for (ColorObject const &color : view.colors)
                map[ColorHex(color)] = ColorHex(SeeColor(color, colorView));
            colorViews[word] = std::move(map);
            Json pairs = Json::array();
            for (ColorPairWarning const &pair : FindClosePairs(view.categoricalColors, colorView))
                pairs.push_back({{"first", ColorHex(view.categoricalColors[pair.first])},
                                 {"second", ColorHex(view.categoricalColors[pair.second])},
                                 {"deltaE", pair.deltaE}});
            warnings[word] = std::move(pairs);
        }
        chartList.push_back({{"title", view.title},
                          {"svg", view.svg},
                          {"parts", view.parts},
                          {"colorViews", std::move(colorViews)},
                          {"closePairs", std::move(warnings)}});
    }
    Json layers = Json::array();
    if (valid) {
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
                 {"notes", valid ? Json(valid->notes) : Json::array()},
                 {"charts", std::move(chartList)}};
    if (problem)
        json["problem"] = {{"message", problem->message},
                           {"line", problem->line},
                           {"column", problem->column},
                           {"pointer", problem->pointer}};
    else
        json["problem"] = nullptr;
    return json;
}

InspectSession::InspectSession(SessionOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

InspectSession::~InspectSession() = default;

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

std::shared_ptr<std::string const> InspectSession::GetStateJson() const {
    std::lock_guard lock(m_impl->mutex);
    if (!m_impl->stateJson || m_impl->stateJsonVersion != m_impl->version) {
        m_impl->stateJson = std::make_shared<std::string const>(m_impl->StateJson().dump());
        m_impl->stateJsonVersion = m_impl->version;
    }
    return m_impl->stateJson;
}

std::string InspectSession::GetTextJson() const {
    std::lock_guard lock(m_impl->mutex);
    return Json{{"version", m_impl->version}, {"textVersion", m_impl->textVersion}, {"text", m_impl->text}}.dump();
}

std::uint64_t InspectSession::Edit(std::string text) {
    std::lock_guard lock(m_impl->mutex);
    if (text == m_impl->text)
        return m_impl->version;
    m_impl->ApplyText(std::move(text));
    m_impl->Changed();
    return m_impl->version;
}

void InspectSession::Save() {
    std::lock_guard lock(m_impl->mutex);
    try {
        io::WriteFileAtomically(m_impl->options.sheetFile, m_impl->text);
    } catch (io::FileError const &error) {
        throw InspectError(error.what());
    }
    m_impl->diskText = m_impl->text;
    m_impl->diskStamp = StampOf(m_impl->options.sheetFile);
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
        return false;
    }
    m_impl->diskStamp = stamp;
    if (text == m_impl->diskText)
        return false;
    m_impl->diskText = text;
    if (text != m_impl->text)
        m_impl->ApplyText(std::move(text));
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
        StyleResolver resolver(*impl.valid->sheet, 0);
        for (StyleQueryRecord const &record : impl.valid->records[chart]) {
            if (record.part != part)
                continue;
            StyleExplanation const why = resolver.Explain(record.query, record.number);
            Json candidates = Json::array();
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
    if (queries.empty() && impl.valid) {
        auto const &parts = impl.views[chart].parts;
        if (std::find(parts.begin(), parts.end(), part) == parts.end())
            throw InspectError("chart " + std::to_string(chart) + " has no part \"" + std::string(part) + "\"");
    }
    Json json = {{"chart", chart}, {"part", std::string(part)}, {"queries", std::move(queries)},
                 {"textIsCurrent", impl.valid && impl.valid->text == impl.text}};
    if (row) {
        DataTable const &table = impl.charts[chart].table;
        if (*row >= table.rowCount)
            throw InspectError("chart " + std::to_string(chart) + " has no row " + std::to_string(*row) + "; it has " +
                               std::to_string(table.rowCount));
        Json values = Json::object();
        for (Column const &column : table.columns)
            values[column.name] = column.texts[*row];
        json["row"] = {{"index", *row}, {"values", std::move(values)}};
    }
    return json.dump();
}

std::string InspectSession::Locate(std::string_view pointer) const {
    std::lock_guard lock(m_impl->mutex);
    auto const span = detail::LocateJsonPointer(m_impl->text, pointer);
    if (!span)
        throw InspectError(m_impl->sheetName + " has no value at \"" + std::string(pointer) + "\"");
    // The page's text counts UTF-16 units: one per character, two beyond the basic plane.
    constexpr unsigned char continuationMask = 0xC0, continuation = 0x80, fourByteLead = 0xF0;
    std::size_t length16 = 0;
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
    m_impl->changed.wait_for(lock, timeout, [&] { return m_impl->stopped || m_impl->version > seen; });
    return m_impl->version;
}

void InspectSession::Stop() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->stopped = true;
    m_impl->changed.notify_all();
}

bool InspectSession::IsStopped() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->stopped;
}

} // namespace lumstylemodel::inspect
