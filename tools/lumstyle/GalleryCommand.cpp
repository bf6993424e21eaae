// gallery: writes the palette gallery page.
#include "tools/lumstyle/Commands.h"
#include "tools/lumstyle/Files.h"
#include "tools/lumstyle/Gallery.h"
#include "tools/lumstyle/Text.h"

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace lumstyle {

namespace {

// Where the page goes when --out is not given: the current folder.
char const *const s_defaultHtmlFile = "palette-gallery.html";
char const *const s_defaultSvgFile = "palette-gallery.svg";

// Shared through a shared_ptr between the option bindings and the action, so the parsed values
// outlive registration. format stays empty unless --format is given.
struct GalleryOptions {
    std::string outFile;
    std::string format;
    bool force = false;
    int theme = StyleTheme4;
    PaletteSources sources;
};

GalleryFormat ChooseFormat(GalleryOptions const &options) {
    // An explicit --format wins over the file name.
    if (options.format == "svg")
        return GalleryFormat::Svg;
    if (options.format == "html")
        return GalleryFormat::Html;
    // Without --format, a file named *.svg gets SVG.
    std::string const extension = std::filesystem::path(options.outFile).extension().string();
    // The extension is compared ignoring case, so "Gallery.SVG" gets SVG. An empty --out or "-"
    // has no ".svg" extension and gets HTML.
    return EqualsIgnoringCase(extension, ".svg") ? GalleryFormat::Svg : GalleryFormat::Html;
}

ExitCode RunGallery(GalleryOptions const &options, std::ostream &out) {
    GalleryFormat const format = ChooseFormat(options);
    // "-" selects stdout; any other non-empty value is a file path.
    bool const toStdout = options.outFile == "-";
    // A page of markup is no use on a terminal: it is said once, before any work.
    if (toStdout && isatty(STDOUT_FILENO) != 0)
        FailBadInput("--out -: the page would be written to the terminal; redirect it ('> gallery.html') or give "
                     "--out FILE");
    // The session is built only after the terminal check, so that refusal comes before any palette
    // work.
    PaletteSession const session(options.sources);
    std::string const page = RenderGallery(session, {.format = format, .theme = static_cast<StyleTheme>(options.theme)});
    if (toStdout) {
        out << page;
        return ExitCode::Success;
    }
    // Without --out, the default file name follows the chosen format, in the current folder.
    std::string const file = options.outFile.empty()
                                 ? (format == GalleryFormat::Svg ? s_defaultSvgFile : s_defaultHtmlFile)
                                 : options.outFile;
    // --force lets the atomic write replace a write-protected file; any failure surfaces as the
    // tool's bad-input error.
    WriteFileAtomically(file, page, {.replaceWriteProtected = options.force});
    // The user named no file, so say which one was written.
    if (options.outFile.empty())
        out << "wrote " << file << " (" << (format == GalleryFormat::Svg ? "SVG" : "HTML") << ", "
            << page.size() / 1024 << " KB); open it in a browser\n";
    return ExitCode::Success;
}

} // namespace

// Registers the command, binds its options to the shared GalleryOptions, and sets RunGallery as
// the action that reads them after parsing.
void RegisterGalleryCommand(Tool &tool) {
    auto options = std::make_shared<GalleryOptions>();
    CLI::App *command = tool.AddCommand(
        "gallery", "Write a page showing every palette, also as seen with colour blindness",
        "One self-contained HTML page (inline SVG, no scripts, nothing fetched) or one SVG image: every\n"
        "palette as a strip with its identifier, name, type and flags, grouped by the lookup's lists, the\n"
        "theme's defaults marked. Under each strip the same colours as seen with protanopia,\n"
        "deuteranopia and tritanopia (Machado, Oliveira and Fernandes 2009, full severity, linear RGB).\n"
        "Categorical palettes whose closest pair falls below CIEDE2000 10 under any of them are marked.\n\n"
        "Without --out the page is written to palette-gallery.html (palette-gallery.svg with --format svg) in the\n"
        "current folder; --out - writes it to stdout when that is not a terminal.\n\n"
        "Examples:\n  lumstyle gallery\n  lumstyle gallery --out gallery.html\n"
        "  lumstyle gallery --format svg --theme 1 --out - > gallery.svg");
    command->add_option("--out", options->outFile,
                        "Write the page to this file (atomically; default palette-gallery.html), or - for stdout")
        ->option_text("FILE")
        ->check(RefuseEmpty);
    command->add_flag("--force", options->force, "Replace the --out file even when it is write-protected");
    // IsMember limits --format to "html" or "svg", so ChooseFormat's extension rule applies only
    // when the option is absent.
    command->add_option("--format", options->format, "html or svg; by default svg for a FILE ending in .svg, else html")
        ->check(CLI::IsMember({"html", "svg"}))
        ->option_text("FORMAT");
    AddThemeOption(command, options->theme);
    AddPaletteSourceOptions(command, options->sources);
    tool.SetAction(command, [options](std::ostream &out) { return RunGallery(*options, out); });
}

} // namespace lumstyle
