// serve: the style inspector in the browser. The session and the server are
// the inspect library's; this file only reads the options and prints where
// to look.
#include "tools/lumstyle/Commands.h"
#include "tools/lumstyle/Text.h"

#include <lumstylemodel/inspect/InspectServer.h>
#include <lumstylemodel/inspect/InspectSession.h>

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <memory>
#include <sstream>

namespace lumstyle {

namespace {

using namespace lumstylemodel::inspect;

// Filled directly by CLI11. `single` and `singleData` gather the chart given by --data, --x and
// their companions. `chartSpecs` holds the raw --chart texts, which are parsed later. A port of 0
// asks for any free port.
struct ServeOptions {
    std::string sheetFile;
    std::vector<std::string> chartSpecs;
    ChartSpec single;
    std::string singleData;
    std::string palettesFile;
    std::string preferencesFile;
    int theme = 4;
    std::string host = "127.0.0.1";
    int port = 0;
};

// A purely textual check: "localhost", "::1" and any address starting with "127." count, and other
// names are not looked up. It only decides whether the warning is printed.
bool IsLoopback(std::string const &host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1" || host.starts_with("127.");
}

// "data=sales.csv,mark=line,x=month,y=sales,color=region"
ChartSpec ParseChartSpec(std::string const &text) {
    // Each comma-separated part is split at its first '=', so a value may itself contain '=' but
    // never a comma. A repeated key overwrites the earlier value, and an empty part such as in
    // "a,,b" is rejected as not KEY=VALUE. For example, "data=s.csv,x=month,y=sales" sets the data
    // file, x and y, and leaves mark, color and size empty.
    ChartSpec spec;
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        std::size_t const equals = part.find('=');
        if (equals == std::string::npos)
            FailBadInput("--chart " + Quoted(text) + ": " + Quoted(part) + " is not KEY=VALUE");
        std::string const key = part.substr(0, equals);
        std::string const value = part.substr(equals + 1);
        if (key == "data")
            spec.dataFile = value;
        else if (key == "mark")
            spec.mark = value;
        else if (key == "x")
            spec.x = value;
        else if (key == "y")
            spec.y = value;
        else if (key == "color")
            spec.color = value;
        else if (key == "size")
            spec.size = value;
        else
            FailBadInput("--chart " + Quoted(text) + ": unknown key " + Quoted(key) +
                         "; expected data, mark, x, y, color or size");
    }
    // Mark, color and size may stay empty; data, x and y may not.
    if (spec.dataFile.empty() || spec.x.empty() || spec.y.empty())
        FailBadInput("--chart " + Quoted(text) + ": expected at least data=FILE, x=FIELD and y=FIELD");
    return spec;
}

// Builds the SessionOptions from the command line, with the --data chart first and the --chart
// charts after it in the order given. It then runs the server until a stop signal arrives.
ExitCode RunServe(ServeOptions const &options) {
    SessionOptions session;
    session.sheetFile = options.sheetFile;
    session.palettesFile = options.palettesFile;
    session.preferencesFile = options.preferencesFile;
    session.theme = options.theme;
    // The --data chart copies the mark, x, y, color and size fields gathered in `single`, then
    // takes the data file from --data.
    if (!options.singleData.empty()) {
        ChartSpec spec = options.single;
        spec.dataFile = options.singleData;
        if (spec.x.empty() || spec.y.empty())
            FailBadInput("--data needs --x and --y");
        session.charts.push_back(spec);
    } else if (!options.single.x.empty() || !options.single.y.empty() || !options.single.color.empty() ||
               !options.single.size.empty()) {
        FailBadInput("--x, --y, --color and --size describe the chart of --data; give --data too");
    }
    for (std::string const &text : options.chartSpecs)
        session.charts.push_back(ParseChartSpec(text));
    // With neither --data nor --chart there is no chart to draw, so the command refuses to start.
    if (session.charts.empty())
        FailBadInput("nothing to draw: give --data FILE --x FIELD --y FIELD, or --chart data=FILE,x=FIELD,y=FIELD");

    // Only a warning: serving on a non-loopback host goes ahead.
    if (!IsLoopback(options.host))
        std::cerr << "lumstyle serve: warning: listening on " << options.host
                  << ", so other machines may reach the inspector; anyone with the address below can change "
                  << options.sheetFile << "\n";
    // From here on SIGINT and SIGTERM wait for the server to take them (a stop
    // requested while it starts is kept, not fatal).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is set on the calling thread before the session and server exist, so threads
    // started afterwards inherit it. A stop signal then stays pending instead of taking its
    // default action.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        // Any InspectError raised while building the session or the server, or while it runs, is
        // reported as bad input.
        InspectSession inspected(session);
        ServerOptions serverOptions;
        serverOptions.host = options.host;
        serverOptions.port = options.port;
        // The server is built after the session and is destroyed first when the try block ends, in
        // reverse order of construction.
        InspectServer server(inspected, serverOptions);
        SessionState const state = inspected.GetState();
        std::cout << "Inspecting " << options.sheetFile << " with " << state.charts.size()
                  << (state.charts.size() == 1 ? " chart" : " charts") << ". Open this address in a browser:\n  "
                  << server.GetUrl() << "\n(Ctrl-C stops the server.)" << std::endl;
        // A problem in the sheet is reported, but the server still starts so it can be fixed in
        // the page.
        if (state.problem)
            std::cerr << "lumstyle serve: " << state.problem->message
                      << "\n  (the page shows the error; fix it there or in your editor)\n";
        server.RunUntilSignal();
        // The state is read again after the stop, because edits made in the page may have left it
        // dirty.
        std::cout << "Stopped." << (inspected.GetState().dirty ? " The page had unsaved edits." : "") << std::endl;
    } catch (InspectError const &error) {
        FailBadInput(error.what());
    }
    return ExitCode::Success;
}

} // namespace

// The shared_ptr keeps the options alive inside the action lambda after this function returns.
void RegisterServeCommand(Tool &tool) {
    auto options = std::make_shared<ServeOptions>();
    CLI::App *command = tool.AddCommand(
        "serve", "Inspect a style sheet live in the browser: hover a chart to see why it looks that way",
        "Starts a local web server and prints the address to open (with a token: only pages opened from it\n"
        "can change the sheet). The page shows the charts drawn with the sheet; hovering or clicking a part\n"
        "(a mark, a tick label, the legend...) shows its queries and, for each property, the winning rule\n"
        "with its layer and JSON pointer, the other rules that apply with the step at which they lost, and\n"
        "the rules that do not apply with the step that rejected them. The sheet text is editable: each\n"
        "change is checked (errors at line:column, the last good chart kept) and drawn at once; Save writes\n"
        "the file atomically, and edits made to the file by another editor show up in the page. A switch\n"
        "shows the chart as seen with protanopia, deuteranopia or tritanopia and warns of legend colours\n"
        "closer than CIEDE2000 10 in that view. The server listens on 127.0.0.1 unless --host says otherwise.\n\n"
        "Examples:\n"
        "  lumstyle serve --sheet examples/charts/light.styles.json --data examples/charts/sales.csv \\\n"
        "      --mark line --x month --y sales --color region\n"
        "  lumstyle serve --sheet examples/charts/dark.styles.json \\\n"
        "      --chart data=examples/charts/sales.csv,x=month,y=orders \\\n"
        "      --chart data=examples/charts/sales.csv,x=sales,y=profit");
    command->add_option("--sheet", options->sheetFile, "The style sheet document (JSON) to inspect and edit")
        ->required()
        ->option_text("FILE");
    command->add_option("--data", options->singleData, "The data of one chart: CSV with a header row")
        ->option_text("FILE");
    // The check limits --mark to the three listed marks; the mark inside a --chart spec is not
    // checked here.
    command->add_option("--mark", options->single.mark, "bar, line or point (default point)")
        ->check(CLI::IsMember({"bar", "line", "point"}))
        ->option_text("MARK");
    command->add_option("--x", options->single.x, "The field along the x axis")->option_text("FIELD");
    command->add_option("--y", options->single.y, "The field along the y axis")->option_text("FIELD");
    command->add_option("--color", options->single.color, "The field that colours the marks")->option_text("FIELD");
    command->add_option("--size", options->single.size, "The field that sizes point marks")->option_text("FIELD");
    command
        ->add_option("--chart", options->chartSpecs,
                     "Another chart on the page, all sharing the sheet: data=FILE,x=FIELD,y=FIELD[,mark=MARK]"
                     "[,color=FIELD][,size=FIELD]; may be repeated")
        ->option_text("SPEC");
    command->add_option("--palettes", options->palettesFile, "Custom palettes from this palettes document (JSON)")
        ->option_text("FILE");
    command->add_option("--prefs", options->preferencesFile, "The user's palette choices (preferences document)")
        ->option_text("FILE");
    // The range check keeps --theme between 0 and 5, the same range as the other commands' theme
    // option.
    command->add_option("--theme", options->theme, "Style theme, 0 to 5 (default 4)")
        ->check(CLI::Range(0, 5))
        ->option_text("N");
    command->add_option("--host", options->host,
                        "The address to listen on (default 127.0.0.1; another one is reachable from other "
                        "machines, and a warning says so)")
        ->option_text("HOST");
    // 0 is allowed and means any free port.
    command->add_option("--port", options->port, "The port (default: any free port)")
        ->check(CLI::Range(0, 65535))
        ->option_text("N");
    // The stream argument is ignored: RunServe writes to std::cout and std::cerr itself.
    tool.SetAction(command, [options](std::ostream &) { return RunServe(*options); });
}

} // namespace lumstyle
