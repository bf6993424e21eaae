// A small sheet and data in a temporary folder, for the session and server
// tests.
#pragma once

#include <lumstylemodel/inspect/InspectSession.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace inspect_test {

// Two layers: the workbook's mark colour beats the theme's at the level step,
// and the pane's background does not apply to the view (element step).
inline std::string const s_sheet = R"({
  "format": "lumstylemodel/style-sheet",
  "version": 1,
  "properties": {"background": 7, "mark-color": 130},
  "layers": [
    {
      "name": "theme",
      "level": 0,
      "rules": [
        {"element": "view", "property": "background", "color": "#FFFFFF"},
        {"element": "mark", "property": "mark-color", "color": "#4E79A7"}
      ]
    },
    {
      "name": "workbook",
      "level": 1,
      "rules": [
        {"element": "mark", "property": "mark-color", "color": "#E15759"},
        {"element": "pane", "property": "background", "color": "#F0F0F0"}
      ]
    }
  ]
}
)";

// Four rows whose group column holds a, b, a, c. Row 1, counted from 0, is group b, which the
// server's explain test relies on.
inline std::string const s_data = "x,y,group\n1,2,a\n2,3,b\n3,5,a\n4,4,c\n";

// Replaces the first occurrence only. from must be present: a missing one makes find return npos,
// and replace then throws out_of_range.
inline std::string Replace(std::string text, std::string const &from, std::string const &to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Binary mode keeps the bytes as stored, so the tests can compare the result exactly with s_sheet
// or with an edit.
inline std::string ReadFile(std::filesystem::path const &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(std::filesystem::path const &path, std::string const &text) {
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the next call.
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder under the system's temporary folder, removed at the end.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::random_device random;
        // A random number in the name keeps concurrent test runs out of each other's folders.
        m_path = std::filesystem::temp_directory_path() / ("lumstyle-inspect-" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        // The error_code overload means a failed removal cannot throw out of the destructor.
        std::filesystem::remove_all(m_path, ignored);
    }
    std::filesystem::path const &Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

struct Files {
    // folder is declared first, so it exists before the sheet and data initialisers read its path.
    // Reordering these members would break that.
    TemporaryFolder folder;
    std::filesystem::path sheet = folder.Path() / "chart.styles.json";
    std::filesystem::path data = folder.Path() / "data.csv";

    // Both files are written at once, so a session built from Options can load straight away.
    explicit Files(std::string const &sheetText = s_sheet) {
        WriteFile(sheet, sheetText);
        WriteFile(data, s_data);
    }

    lumstylemodel::inspect::ChartSpec Chart(std::string mark, std::string x, std::string y,
                                            std::string color = {}) const {
        lumstylemodel::inspect::ChartSpec spec;
        spec.dataFile = data;
        spec.mark = std::move(mark);
        spec.x = std::move(x);
        spec.y = std::move(y);
        spec.color = std::move(color);
        return spec;
    }

    // One point chart of y over x, coloured by the group column unless the caller names another or
    // passes an empty one.
    lumstylemodel::inspect::SessionOptions Options(std::string const &color = "group") const {
        lumstylemodel::inspect::SessionOptions options;
        options.sheetFile = sheet;
        options.charts.push_back(Chart("point", "x", "y", color));
        return options;
    }
};

} // namespace inspect_test
