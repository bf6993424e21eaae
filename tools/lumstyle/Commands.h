// The command groups of lumstyle. Each function adds its subcommands to the
// tool; main() calls them in the order the commands are listed in the help.
#pragma once

#include "tools/lumstyle/Tool.h"

namespace lumstyle {

// palettes, palette, ramp, defaults
void RegisterPaletteCommands(Tool &tool);
// gallery
void RegisterGalleryCommand(Tool &tool);
// words, encode, decode
void RegisterWordCommands(Tool &tool);
// check, fmt
void RegisterDocumentCommands(Tool &tool);
// resolve, explain
void RegisterResolveCommands(Tool &tool);
// chart
void RegisterChartCommand(Tool &tool);
// export, import
void RegisterThemeCommands(Tool &tool);
// serve
void RegisterServeCommand(Tool &tool);
// demo
void RegisterDemoCommand(Tool &tool);
// help (the manual, built from the commands registered before it)
void RegisterHelpCommand(Tool &tool);

} // namespace lumstyle
