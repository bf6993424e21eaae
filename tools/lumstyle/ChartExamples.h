// The chart examples (examples/charts): the sales data drawn as a line chart
// with each of the two example sheets, as `lumstyle chart` draws it.
//
//   for (ExampleChart const &chart : WriteExampleCharts("examples/charts", "out", StyleTheme4))
//       std::cout << chart.file << "\n";          // out/chart-light.svg, out/chart-dark.svg
//
// A missing or bad file raises ToolError (bad input) as the chart command does.
#pragma once

#include <lumstylemodel/PaletteDeclarations.h>

#include <string>
#include <vector>

namespace lumstyle {

struct ExampleChart {
    std::string file;
    std::string what;
};

std::vector<ExampleChart> WriteExampleCharts(std::string const &chartsFolder, std::string const &outFolder,
                                             StyleTheme theme);

} // namespace lumstyle
