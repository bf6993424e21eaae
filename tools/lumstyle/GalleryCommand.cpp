// gallery: writes the palette gallery page.
#include "tools/lumstyle/Commands.h"
#include "tools/lumstyle/Files.h"
#include "tools/lumstyle/Gallery.h"
#include "tools/lumstyle/Text.h"

#include <filesystem>
#include <memory>

namespace lumstyle {

namespace {

struct GalleryOptions {
    std::string outFile;
    std::string format;
    bool force = false;
    int theme = StyleTheme4;
    PaletteSources sources;
};

GalleryFormat ChooseFormat(GalleryOptions const &options) {
    if (options.format == "svg")
        return GalleryFormat::Svg;
    if (options.format == "html")
        return GalleryFormat::Html;
    // Without --format, a file named *.svg gets SVG.
    std::string const extension = std::filesystem::path(options.outFile).extension().string();
    return EqualsIgnoringCase(extension, ".svg") ? GalleryFormat::Svg : GalleryFormat::Html;
}

ExitCode RunGallery(GalleryOptions const &options, std::ostream &out) {
    PaletteSession const session(options.sources);
    std::string const page =
        RenderGallery(session, {.format = ChooseFormat(options), .theme = static_cast<StyleTheme>(options.theme)});
    if (options.outFile.empty() || options.outFile == "-")
        out << page;
    else
        WriteFileAtomically(options.outFile, page, {.replaceWriteProtected = options.force});
    return ExitCode::Success;
}

} // namespace

void RegisterGalleryCommand(Tool &tool) {
    auto options = std::make_shared<GalleryOptions>();
    CLI::App *command = tool.AddCommand(
        "gallery", "Write a page showing every palette, also as seen with colour blindness",
        "One self-contained HTML page (inline SVG, no scripts, nothing fetched) or one SVG image: every\n"
        "palette as a strip with its identifier, name, type and flags, grouped by the lookup's lists, the\n"
        "theme's defaults marked. Under each strip the same colours as seen with protanopia,\n"
        "deuteranopia and tritanopia (Machado, Oliveira and Fernandes 2009, full severity, linear RGB).\n"
        "Categorical palettes whose closest pair falls below CIEDE2000 10 under any of them are marked.\n\n"
        "Examples:\n  lumstyle gallery --out gallery.html\n  lumstyle gallery --format svg --theme 1 > gallery.svg");
    command->add_option("--out", options->outFile, "Write the page to this file (atomically); stdout when left out")
        ->option_text("FILE")
        ->check(RefuseEmpty);
    command->add_flag("--force", options->force, "Replace the --out file even when it is write-protected");
    command->add_option("--format", options->format, "html or svg; by default svg for a FILE ending in .svg, else html")
        ->check(CLI::IsMember({"html", "svg"}))
        ->option_text("FORMAT");
    AddThemeOption(command, options->theme);
    AddPaletteSourceOptions(command, options->sources);
    tool.SetAction(command, [options](std::ostream &out) { return RunGallery(*options, out); });
}

} // namespace lumstyle
