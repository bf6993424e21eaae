// An inspection session: one style sheet file, the charts drawn with it, and
// everything the inspector's page shows about them. The server
// (InspectServer.h) is a thin shell around it.
//
//   using namespace lumstylemodel::inspect;
//   InspectSession session({.sheetFile = "light.styles.json",
//                           .charts = {{.dataFile = "sales.csv", .mark = "line", .x = "month", .y = "sales",
//                                       .color = "region"}}});
//   session.GetState().charts[0].svg;          // drawn with the sheet
//   session.Edit(newText);                     // validated; drawn again when it is a valid sheet
//   session.GetState().problem;                // else: the error, at its line and column
//   session.Explain(0, "marks");               // every query of the part, with the cascade's verdicts
//   session.Save();                            // the edited text to the file, atomically
//   session.ReloadIfChanged();                 // takes up an edit made on disk by another program
//
// Sheets. The text is read as a style sheet document (lumstylemodel::io),
// and the charts are drawn with its layers over the chart component's
// default layers, as `lumstyle chart` draws (ChartSheet.h).
// An invalid text becomes the session's problem (with the reader's line,
// column and JSON pointer) and the charts stay those of the last valid text.
// A valid text whose rules the chart cannot use (an encoding of the wrong
// kind for its field) is a problem too, without a place in the text. An edit
// that changes the text inside one rule reads that rule alone; one that
// keeps the layers and the number of rules of each replaces only the rules
// that changed in the sheet, so the resolver's index is rebuilt for their
// properties only; other edits build the sheet anew.
//
// Versions. Every change of what GetState returns (an edit, a save, a reload)
// increments the version; WaitForChange blocks until the version passes the
// one a client has seen, which is how the server's watchers learn of edits.
//
// Threads. Every member may be called from any thread; the session
// serialises them. A session sets the process's palette preferences (the
// preferences file, or none) for its lifetime, so one session runs at a time.
#pragma once

#include <lumstylemodel/inspect/ColorViews.h>
#include <lumstylemodel/inspect/Export.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::inspect {

// A file the session cannot read or write, data that cannot be charted, an
// unknown chart or part. The message names the file or the thing and what was
// expected.
class LUMSTYLEMODEL_INSPECT_API InspectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~InspectError() override;
};

// One chart of the page: its data and how the data binds to the chart.
struct ChartSpec {
    std::filesystem::path dataFile; // CSV with a header row
    std::string mark = "point";     // "bar", "line" or "point"
    std::string x;
    std::string y;
    std::string color; // empty: none
    std::string size;  // empty: none
    double width = 640;
    double height = 400;
};

struct SessionOptions {
    std::filesystem::path sheetFile;
    std::vector<ChartSpec> charts; // at least one
    std::filesystem::path palettesFile;    // custom palettes; empty for none
    std::filesystem::path preferencesFile; // the user's palette choices; empty for none
    int theme = 4;                         // StyleTheme, 0 to 5
};

// Why the current text draws nothing new.
struct SheetProblem {
    std::string message;   // the whole message, with the document name and place
    std::size_t line = 0;  // 1-based; 0 when the problem has no place in the text
    std::size_t column = 0;
    std::string pointer;   // JSON pointer of the offending value, when known
};

struct ChartView {
    std::string title; // "sales by month (sales.csv)"
    std::string svg;   // drawn with the last valid text
    // Numbers the SVG texts of the session: a new one whenever the text
    // changes, never reused, so a page can say which drawing it holds.
    std::uint64_t svgVersion = 0;
    // The chart's parts (their queries are grouped by part: "marks", "x tick
    // labels", "legend", ...), in the order the chart asks them.
    std::vector<std::string> parts;
    // The part of each item of the chart's scene, by the SVG's data-item; and
    // the parts whose queries decided the marks (every element with
    // data-mark).
    std::vector<std::string> itemParts;
    std::vector<std::string> markParts;
    // Every colour of the SVG and the categorical legend's colours.
    std::vector<ColorObject> colors;
    std::vector<ColorObject> categoricalColors;
};

// Where the time of the last change of the text went, by stage.
struct EditTimings {
    std::chrono::nanoseconds read{};    // the text: the changed rule alone, or the whole document
    std::chrono::nanoseconds sheet{};   // the style sheet updated (rules replaced, or built anew)
    std::chrono::nanoseconds resolve{}; // the charts' style queries, with the resolver taking up the edit
    std::chrono::nanoseconds columns{}; // colours and sizes of every mark
    std::chrono::nanoseconds layout{};  // the scenes
    std::chrono::nanoseconds render{};  // the SVG texts
    std::chrono::nanoseconds colors{};  // the colours the colour views map
    bool oneRule = false;               // only the changed rule was read
};

struct SessionState {
    std::uint64_t version = 0;
    std::string sheetFile;
    std::string text;                   // the text being edited
    bool dirty = false;                 // differs from the file as last read or saved
    std::optional<SheetProblem> problem; // of `text`; the charts are of the last valid text
    std::vector<ChartView> charts;
    std::size_t layerCount = 0;         // of the last valid text (the chart's
    std::size_t ruleCount = 0;          // default layers come after them)
};

class LUMSTYLEMODEL_INSPECT_API InspectSession {
public:
    // Reads the data, palettes and preferences (InspectError naming the file
    // and place on any problem) and the sheet file, whose problems become the
    // state's problem. A sheet that has no valid text yet draws empty charts.
    explicit InspectSession(SessionOptions options);
    ~InspectSession();
    InspectSession(InspectSession const &) = delete;
    InspectSession &operator=(InspectSession const &) = delete;

    SessionState GetState() const;
    std::uint64_t GetVersion() const;
    // The state as the page reads it (JSON), built once per version.
    // The charts, layers and problem, without the text (which may be large).
    // Each chart carries its "svgVersion" and its "svg"; or, given the
    // svgVersion of the drawing a page holds for each chart (`drawn`, by
    // chart; 0 for none), when that drawing differs from the current one in
    // attribute values only (a colour edited), a "patch" in place of the
    // "svg": {"from": the page's svgVersion, "changes": [{"attribute",
    // "value", "elements": [first, count, first, count, ...]}, ...]}, the
    // elements numbered in document order from 0 (the svg element), so one
    // fill of every mark is one short entry. The last few drawings of each
    // chart are kept for this; an older one gets the whole SVG.
    std::shared_ptr<std::string const> GetStateJson(std::span<std::uint64_t const> drawn = {}) const;
    // {"version", "textVersion", "text"}: the text being edited, and the
    // version of its last change (an edit, a reload).
    std::string GetTextJson() const;

    // Takes the text as the sheet being edited. Returns the new version; the
    // timings, when asked for, say where the time went (all zero when the
    // text did not change).
    std::uint64_t Edit(std::string text, EditTimings *timings = nullptr);
    // Replaces the units [begin, end) of the text being edited, counted in
    // UTF-16 units as a browser counts (a character beyond the basic plane is
    // two), by `replacement`, and takes the result as Edit does; so a page
    // sends a keystroke, not the whole text. None when the text is no longer
    // the one of `textVersion` (another page or editor changed it: send the
    // whole text then). InspectError when the range is not within the text
    // or splits a character.
    std::optional<std::uint64_t> EditRange(std::uint64_t textVersion, std::size_t begin, std::size_t end,
                                           std::string_view replacement, EditTimings *timings = nullptr);
    // Writes the text being edited to the sheet file atomically (even when it
    // is invalid: nothing the user typed is lost). InspectError when the file
    // cannot be written; the file is then as it was.
    void Save();
    // Takes the file's text when it changed on disk since it was last read or
    // saved; true when it did. An edit in the page not yet saved is replaced.
    bool ReloadIfChanged();

    // Every query of the part of the chart with the cascade's whole verdict
    // for it, as JSON: the query, the winning rule with its layer, JSON
    // pointer and place in the text, every other applying rule with the step
    // at which it lost, and the rules of the property that do not apply with
    // the step that rejected them. With a row, also the row's data. Unknown
    // charts or parts raise InspectError.
    std::string Explain(std::size_t chart, std::string_view part, std::optional<std::size_t> row = {}) const;
    // What lies under the point (x, y) of a chart (pixels from its top left
    // corner), by the chart's picking (Pick in Scene.h), as JSON: {"kind":
    // "mark", "item" or "none", "index": the mark (a line's series) or item,
    // "row": the data row (a line's nearest vertex), "parts": the parts whose
    // queries decided its look}. Unknown charts raise InspectError.
    std::string Pick(std::size_t chart, double x, double y) const;
    // Where a JSON pointer's value is in the text being edited, as JSON
    // {"line", "column", "begin", "end", "length16"} (byte offsets, and the
    // length in UTF-16 units, as a browser counts); InspectError when the
    // text has no such value.
    std::string Locate(std::string_view pointer) const;

    // Blocks until the version is past `seen`, the timeout passes or Stop is
    // called; returns the version then.
    std::uint64_t WaitForChange(std::uint64_t seen, std::chrono::milliseconds timeout) const;
    // Wakes every waiter for good (the server is stopping).
    void Stop();
    bool IsStopped() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace lumstylemodel::inspect
