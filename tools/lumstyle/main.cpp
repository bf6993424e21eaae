// lumstyle: the command-line tool of lumstylemodel. Each command group lives
// in its own file and registers its subcommands here.
#include "tools/lumstyle/Commands.h"

int main(int argc, char **argv) {
    lumstyle::Tool tool;
    lumstyle::RegisterResolveCommands(tool);
    lumstyle::RegisterPaletteCommands(tool);
    lumstyle::RegisterGalleryCommand(tool);
    lumstyle::RegisterWordCommands(tool);
    lumstyle::RegisterDocumentCommands(tool);
    lumstyle::RegisterChartCommand(tool);
    lumstyle::RegisterThemeCommands(tool);
    lumstyle::RegisterServeCommand(tool);
    lumstyle::RegisterDemoCommand(tool);
    lumstyle::RegisterHelpCommand(tool);
    return tool.Run(argc, argv);
}
