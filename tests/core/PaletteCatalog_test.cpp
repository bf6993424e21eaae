/*
 * Checks the palette catalog that ColorPaletteLookup serves. It covers the count and order of the
 * palettes, that each id is unique and looks up to the same object, the exact colours of the
 * palettes in s_fixedPalettes, the type, flags and size of sample rows, and the display names.
 * Every other palette is converted to CIELAB through ColorScience and tested against design rules
 * chosen by its kind: cyclic, categorical, sequential or diverging. Light and dark variants are
 * also compared with their base palette. Property breaks are collected in a PropertyReport so that
 * one run lists them all.
 */
#include <lumstylemodel/ColorScience.h>

#include <lumstylemodel/ColorPaletteLookup.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace cs = lumstylemodel;

// The palettes whose colours are fixed rather than designed here, as RRGGBB
// in palette order.
struct FixedPalette {
    char16_t const *id;
    // Six-digit hex values separated by spaces and written without '#'; ParseColors splits them
    // and adds the '#' itself.
    char const *colors;
};
// Used twice. FixedColoursAreKeptExactly compares these colours exactly, and
// DesignedColoursKeepTheirProperties skips these ids, so their colours are exempt from the design
// rules.
FixedPalette const s_fixedPalettes[] = {
    {u"lumora10_10_0", "4E79A7 F28E2B E15759 76B7B2 59A14F EDC948 B07AA1 FF9DA7 9C755F BAB0AC"},
    {u"lumora20_10_0", "4E79A7 A0CBE8 F28E2B FFBE7D 59A14F 8CD17D B6992D F1CE63 499894 86BCB6 E15759 FF9D9A 79706E "
                       "BAB0AC D37295 FABFD2 B07AA1 D4A6C8 9D7660 D7B5A6"},
    {u"lumora-10", "1F77B4 FF7F0E 2CA02C D62728 9467BD 8C564B E377C2 7F7F7F BCBD22 17BECF"},
    {u"lumora-20", "1F77B4 AEC7E8 FF7F0E FFBB78 2CA02C 98DF8A D62728 FF9896 9467BD C5B0D5 8C564B C49C94 E377C2 F7B6D2 "
                   "7F7F7F C7C7C7 BCBD22 DBDB8D 17BECF 9EDAE5"},
    {u"blue_10_0", "B9DDF1 A6D0EA 94C2E1 83B3D7 75A6CC 6798C1 598AB6 4C7DAB 42709E 376491 2A5783"},
    {u"orange_10_0", "FFC685 FAB767 F5A847 F59536 F2822A ED6F20 E16220 D05822 C04F23 AF4623 9E3D22"},
    {u"blue_teal_10_0", "BCE4D8 9DD3D1 81C3CB 65B3C2 45A2B9 368FAE 347DA0 306A93 2C5985"},
    {u"orange_gold_10_0", "F4D166 F8BE5C F8AA4C F5983B F3852A EF701B E2621F D65322 C54923 B14223 9E3A26"},
    {u"orange_blue_diverging_10_0",
     "9E3D22 AD4523 BC4D23 CB5522 D95E21 E76820 EE7725 F58A30 FA9E3F FDB053 FFC171 D9D5C9 9DCBE4 8EC2DF 80B6D9 73A8D0 "
     "669BC7 5C91BF 5385B2 487AA9 3B6EA0 306495 2B5C8A"},
    {u"lumora-red", "EAC0BD F89A90 F57667 E35745 D8392C CF1719 C21417 B10C1D 9C0824"},
    {u"lumora-green", "BCCFB4 94BB83 69A761 339444 27823B 1A7232 09622A"},
    {u"lumora-blue", "B4D4DA 7BC8E2 67ADD4 3A87B7 1C73B1 1C5998 26456E"},
    {u"lumora-red-green", "9C0824 BD1316 D11719 DF513F FC8375 CACACA A2C18F 69A761 2F8E41 1E7735 09622A"},
    {u"lumora-red-light", "E5E5E5 EBDDDD F0D5D5 F5CCCE F9C4C6 FDBBBE FFB2B6"},
    {u"lumora-green-light", "E5E5E5 DEE5DB D7E6D1 CFE6C6 C7E6BC BFE6B1 B7E6A7"},
    {u"lumora-blue-light", "E5E5E5 E0E3E8 DBE1EA D5DFEC D0DCEF CADAF1 C4D8F3"},
    {u"lumora-orange-light", "E5E5E5 EBE1D9 F0DDCD F5D9C2 F9D4B6 FDD0AA FFCC9E"},
    {u"lumora-red-green-light", "FFB2B6 FCBDC0 F8C7C9 F2D1D2 ECDBDC E5E5E5 DDE6D9 D4E6CC CAE6C0 C1E6B4 B7E6A7"},
    {u"lumora-orange-blue-light", "FFCC9E FCD1AD F8D6BB F2DBC9 ECE0D7 E5E5E5 DFE3E8 D8E0EB D2DDEE CBDBF1 C4D8F3"},
    {u"area-red", "F5CAC7 FBB3AB FD9C8F FE8B7A FD7864 F46B55 EA5E45 E04E35 D43E25 C92B14 BD1100"},
    {u"area-green", "DBE8B4 C3E394 ACDC7A 9AD26D 8AC765 7ABC5F 6CAE59 60A24D 569735 4A8C1C 3C8200"},
    {u"area-red-green", "BD1100 C82912 D23A21 DC4930 E6583E EF654D F7705B FD7E6B FE8E7E FCA294 E9DABE C7E298 B1DE7F "
                        "A0D571 90CB68 82C162 75B65D 69AA56 5EA049 559633 4A8C1C"},
    {u"bp_gray60", "9A9999 D3D3D3"},
    {u"multiordinal_blue_10_0", "4E79A7 618DB7 75A1C7 8AB6D8 A0CBE8"},
    {u"multiordinal_orange_10_0", "F28E2B F69A41 F9A655 FCB269 FFBE7D"},
    {u"multiordinal_green_10_0", "59A14F 66AD5A 72B966 7FC571 8CD17D"},
    {u"multiordinal_gold_10_0", "B6992D C5A63B D3B348 E2C056 F1CE63"},
    {u"multiordinal_teal_10_0", "499894 59A19C 69AAA5 77B3AD 86BCB6"},
    {u"multiordinal_red_10_0", "E15759 E96969 F17B79 F88C89 FF9D9A"},
    {u"multiordinal_gray_10_0", "79706E 877F7C 968D8A A59D99 B4ACA8"},
    {u"multiordinal_pink_10_0", "D37295 DD85A4 E799B3 F1ACC2 FABFD2"},
    {u"multiordinal_purple_10_0", "B07AA1 B985AB C290B4 CB9BBE D4A6C8"},
    {u"multiordinal_brown_10_0", "9D7660 AC8571 BA9582 C9A594 D7B5A6"},
    {u"multiordinal_blue", "1F77B4 4F8AC1 729ECE 90B2DB AEC7E8"},
    {u"multiordinal_orange", "FF7F0E FF8F31 FF9E4A FFAC61 FFBB78"},
    {u"multiordinal_green", "2CA02C 4CB045 67BF5C 80CF73 98DF8A"},
    {u"multiordinal_red", "D62728 E24A42 ED665D F77F79 FF9896"},
    {u"multiordinal_purple", "9467BD A179C3 AD8BC9 B99ECF C5B0D5"},
    {u"multiordinal_brown", "8C564B 9A675C A8786E B68A81 C49C94"},
    {u"multiordinal_pink", "E377C2 E887C6 ED97CA F2A7CE F7B6D2"},
    {u"multiordinal_gray", "7F7F7F 909090 A2A2A2 B4B4B4 C7C7C7"},
    {u"multiordinal_gold", "BCBD22 C5C443 CDCC5D D4D376 DBDB8D"},
    {u"multiordinal_teal", "17BECF 4EC5D4 6DCCDA 87D3DF 9EDAE5"},
    {u"density_dark_multicolor", "373737 1F5287 197D8C 29A869 95CE3F FFE800 FFFFFF"},
};

// Splits on whitespace with operator>>, so any run of spaces separates entries, and an empty
// string gives an empty vector. Each token gets a '#' prefix before it is parsed, so "4E79A7
// F28E2B" gives two colours.
std::vector<ColorObject> ParseColors(std::string const &text) {
    std::vector<ColorObject> colors;
    std::istringstream in(text);
    for (std::string hex; in >> hex;)
        colors.push_back(ColorObjectParser::Parse(TString::FromUtf8("#" + hex)));
    return colors;
}

// The palette id as UTF-8, used in traces, sets and prefix or suffix tests.
std::string Name(LumoraColorPalette const &palette) { return palette.GetPaletteId().AsString().ToUtf8(); }

class PaletteCatalogTest : public ::testing::Test {
protected:
    // Declared before m_palettes, which is initialised from it; members initialise in declaration
    // order.
    ColorPaletteLookup m_lookup{nullptr};
    std::vector<LumoraColorPalette const *> m_palettes = m_lookup.GetLumoraPalettes();

    // Looks up a palette by id. A null result is reported as a non-fatal failure that names the
    // id.
    LumoraColorPalette const &Get(char16_t const *id) const {
        LumoraColorPalette const *palette = m_lookup.GetPalette(ColorPaletteID(id), 0);
        EXPECT_NE(palette, nullptr) << TString(id).ToUtf8();
        return *palette;
    }
};

// The list must hold exactly 169 palettes running from lumora10_10_0 to density_dark_multicolor.
// Each id must be unique and map back to the same pointer, and each palette must have more than
// one colour, all fully opaque.
TEST_F(PaletteCatalogTest, HoldsEveryPaletteOnceInCatalogOrder) {
    // ASSERT rather than EXPECT, because front() and back() below must not run on a list of the
    // wrong size.
    ASSERT_EQ(m_palettes.size(), 169u);
    EXPECT_EQ(Name(*m_palettes.front()), "lumora10_10_0");
    EXPECT_EQ(Name(*m_palettes.back()), "density_dark_multicolor");
    std::set<std::string> seen;
    for (LumoraColorPalette const *palette : m_palettes) {
        SCOPED_TRACE(Name(*palette));
        // set::insert sets .second to false for an id already seen, so a duplicate id fails here.
        EXPECT_TRUE(seen.insert(Name(*palette)).second);
        // Compares pointers, so the lookup by id must return the very object in the list.
        EXPECT_EQ(m_lookup.GetPalette(palette->GetPaletteId(), 0), palette);
        EXPECT_GT(palette->GetNumColors(), 1);
        for (ColorObject const &color : palette->GetColors())
            EXPECT_EQ(color.Alpha(), 255);
    }
}

TEST_F(PaletteCatalogTest, FixedColoursAreKeptExactly) {
    for (auto const &fixed : s_fixedPalettes) {
        SCOPED_TRACE(TString(fixed.id).ToUtf8());
        // Compares whole vectors, so the order and count must match as well as each colour.
        EXPECT_EQ(Get(fixed.id).GetColors(), ParseColors(fixed.colors));
    }
    // Of the cyclic ramp only the ends are fixed.
    LumoraColorPalette const &cyclic = Get(u"lumora-cyclic");
    // lumora-cyclic is not in s_fixedPalettes, so its inner colours are checked by CheckCyclic in
    // the property test, not here.
    EXPECT_EQ(cyclic.GetColors().front(), ColorObject(0x1F, 0x83, 0xB4));
    EXPECT_EQ(cyclic.GetColors().back(), ColorObject(0x6F, 0x63, 0xBB));
}

// Spot checks the type, the raw flag value and the colour count for rows taken from across the
// catalog, including cyclic, light, dark and area variants. The flags are compared as plain
// integers.
TEST_F(PaletteCatalogTest, TypesFlagsAndCountsOfTellingRows) {
    struct Case {
        char16_t const *id;
        ColorPaletteType type;
        int flags;
        int count;
    } const cases[] = {
        {u"seattle_grays_10_0", ColorPaletteTypeRegular, 120, 5},
        {u"lumora-20", ColorPaletteTypeRegular, 0, 20},
        {u"gold_purple_diverging_10_0", ColorPaletteTypeOrderedDiverging, 120, 19},
        {u"lumora-cyclic", ColorPaletteTypeOrderedSequential, 250, 13},
        {u"cyclic_10_0", ColorPaletteTypeOrderedSequential, 122, 13},
        {u"lumora-orange-blue", ColorPaletteTypeOrderedDiverging, 252, 13},
        {u"lumora-orange-blue-light", ColorPaletteTypeOrderedDiverging, 120, 11},
        {u"area-red-green-light", ColorPaletteTypeOrderedDiverging, 94, 21},
        {u"multiordinal_blue_10_0", ColorPaletteTypeOrderedSequential, 126, 5},
        {u"density_light_multicolor", ColorPaletteTypeOrderedSequential, 382, 9},
        {u"lumora-map-temperatur-dark", ColorPaletteTypeOrderedDiverging, 62, 3},
        {u"area-red-green-dark", ColorPaletteTypeOrderedDiverging, 62, 3},
        {u"area-red-dark", ColorPaletteTypeOrderedSequential, 62, 5},
        {u"lumora-map-grey-dark", ColorPaletteTypeOrderedSequential, 62, 5},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(TString(c.id).ToUtf8());
        LumoraColorPalette const &palette = Get(c.id);
        EXPECT_EQ(palette.GetType(), c.type);
        EXPECT_EQ(palette.GetFlags(), c.flags);
        EXPECT_EQ(palette.GetNumColors(), c.count);
    }
}

// Multiordinal palettes use their id as their display name, and every other palette must have a
// display name that differs from its id.
TEST_F(PaletteCatalogTest, DisplayNames) {
    EXPECT_EQ(Get(u"multiordinal_red").GetPaletteName(), u"multiordinal_red");
    for (LumoraColorPalette const *palette : m_palettes) {
        std::string const id = Name(*palette);
        SCOPED_TRACE(id);
        if (id.starts_with("multiordinal_"))
            EXPECT_EQ(palette->GetPaletteName().ToUtf8(), id);
        else
            EXPECT_NE(palette->GetPaletteName().ToUtf8(), id) << "has no display name";
    }
    // Variants share their base palette's name; nothing else does.
    std::map<std::string, std::string> owner;
    for (LumoraColorPalette const *palette : m_palettes) {
        std::string id = Name(*palette);
        if (id.starts_with("multiordinal_"))
            continue;
        // Strips -light or -dark only from area- and lumora-map- ids whose base id exists. So
        // area-red-light is keyed as area-red, while lumora-red-light keeps its own id and needs a
        // name of its own.
        for (std::string suffix : {"-light", "-dark"})
            if (id.ends_with(suffix) &&
                m_lookup.HasPalette(ColorPaletteID(TString::FromUtf8(id.substr(0, id.size() - suffix.size())))) &&
                (id.starts_with("area-") || id.starts_with("lumora-map-")))
                id.resize(id.size() - suffix.size());
        // emplace keeps the first id seen for each name. A later palette with the same name passes
        // only if its reduced id matches; for example area-red and area-red-light both reduce to
        // area-red.
        auto const [entry, added] = owner.emplace(palette->GetPaletteName().ToUtf8(), id);
        EXPECT_TRUE(added || entry->second == id) << Name(*palette) << " shares a name with " << entry->second;
    }
    EXPECT_EQ(Get(u"area-red-light").GetPaletteName(), Get(u"area-red").GetPaletteName());
    EXPECT_EQ(Get(u"lumora-map-temperatur-dark").GetPaletteName(), Get(u"lumora-map-temperatur").GetPaletteName());
    // lumora-red-light has neither the area- nor the lumora-map- prefix, so it must not share
    // lumora-red's name.
    EXPECT_NE(Get(u"lumora-red-light").GetPaletteName(), Get(u"lumora-red").GetPaletteName());
}

// --- design properties of the colours we chose --------------------------------

struct HueRange {
    double from, to; // degrees of CIELAB hue, clockwise from `from` to `to`
};

// A range whose from is greater than its to wraps past 360, so it holds hues at or above from or
// at or below to. For example red {345, 50} accepts 350 and 10 but not 200. Both ends are
// inclusive.
bool InRange(double hue, HueRange range) {
    return range.from <= range.to ? hue >= range.from && hue <= range.to : hue >= range.from || hue <= range.to;
}

// The hue words that palette identifiers use. Achromatic words have no range.
struct HueWord {
    char const *word;
    // Empty for achromatic words; for these CheckHues requires low chroma instead of a hue.
    std::optional<HueRange> range;
};
// Ranges overlap, for example orange 40 to 75 and gold 70 to 105, so a hue near a border satisfies
// either word.
HueWord const s_hueWords[] = {
    {"red", HueRange{345, 50}},    {"orange", HueRange{40, 75}},   {"gold", HueRange{70, 105}},
    {"yellow", HueRange{80, 110}}, {"brown", HueRange{30, 85}},    {"tan", HueRange{55, 95}},
    {"green", HueRange{100, 165}}, {"forest", HueRange{100, 165}}, {"teal", HueRange{165, 235}},
    {"blue", HueRange{225, 300}},  {"purple", HueRange{285, 345}}, {"pink", HueRange{330, 30}},
    {"gray", std::nullopt},        {"grey", std::nullopt},         {"black", std::nullopt},
    {"white", std::nullopt},
};

// Hue words in the order they appear in the identifier.
std::vector<HueWord> WordsOf(std::string const &id) {
    // Finds every occurrence of every word by substring search, then sorts by position to restore
    // the order of the id. For example orange_blue_diverging_10_0 yields orange, then blue.
    std::vector<std::pair<std::size_t, HueWord>> found;
    for (HueWord const &word : s_hueWords)
        for (auto at = id.find(word.word); at != std::string::npos; at = id.find(word.word, at + 1))
            found.emplace_back(at, word);
    std::sort(found.begin(), found.end(), [](auto const &a, auto const &b) { return a.first < b.first; });
    std::vector<HueWord> words;
    for (auto const &[at, word] : found)
        words.push_back(word);
    return words;
}

// The narrowest arc that covers every range: a ramp between two named hues
// may pass through the hues between them.
HueRange Cover(std::vector<HueRange> const &ranges) {
    // Tries the start of each range as the start of the arc. The width is the furthest clockwise
    // distance from that start to any range's start or end, and the start with the smallest width
    // wins. For orange {40,75} and blue {225,300}, starting at 40 gives width 260, and starting at
    // 225 gives 210 (75 + 360 - 225). The result is {225, 75}, which runs from blue through purple
    // and red to orange.
    std::optional<HueRange> best;
    // Greater than any possible width, so the first start always replaces it. Callers pass at
    // least one range, so best is set before it is dereferenced.
    double bestWidth = 361.0;
    for (HueRange const &start : ranges) {
        double width = 0.0;
        for (HueRange const &range : ranges)
            width = std::max({width, std::fmod(range.from - start.from + 360.0, 360.0),
                              std::fmod(range.to - start.from + 360.0, 360.0)});
        if (width < bestWidth) {
            bestWidth = width;
            best = HueRange{start.from, std::fmod(start.from + width, 360.0)};
        }
    }
    return *best;
}

constexpr double sm_chromatic = 10.0;      // below this chroma a hue means little
constexpr double sm_achromaticMax = 12.0;  // grey, black and white ramps stay below this
constexpr double sm_minDistinct = 10.0;    // CIEDE2000 between any two categorical colours
constexpr double sm_halvesTolerance = 5.0; // L* difference of mirrored diverging colours

// Converts each colour once to CIELAB and keeps L*, chroma and hue angle in parallel vectors
// indexed by colour position.
struct Analysed {
    std::vector<cs::Lab> lab;
    std::vector<double> lightness, chroma, hue;
    explicit Analysed(LumoraColorPalette const &palette) {
        for (ColorObject const &color : palette.GetColors()) {
            lab.push_back(cs::ToLab(color));
            lightness.push_back(lab.back().L);
            chroma.push_back(cs::Chroma(lab.back()));
            hue.push_back(cs::HueAngle(lab.back()));
        }
    }
    double MeanLightness() const {
        double sum = 0.0;
        for (double l : lightness)
            sum += l;
        // The catalog test requires more than one colour per palette, so the size is not zero for
        // catalog palettes.
        return sum / static_cast<double>(lightness.size());
    }
};

// Collects "palette: property" lines so that one run reports every break.
class PropertyReport {
public:
    void Fail(std::string const &palette, std::string const &what) { m_failures.push_back(palette + ": " + what); }
    std::string Text() const {
        std::string text;
        for (auto const &line : m_failures)
            text += line + "\n";
        return text;
    }
    bool Empty() const { return m_failures.empty(); }

private:
    std::vector<std::string> m_failures;
};

std::string Hex(ColorObject const &color) { return color.String().ToUtf8(); }

// Checks the colours in [from, to) against the given hue words. If every word is achromatic, each
// colour's chroma must stay at or below sm_achromaticMax. Otherwise achromatic words are ignored,
// and each colour with chroma of at least sm_chromatic must lie inside the Cover of the named
// ranges; greyish colours may take any hue.
void CheckHues(PropertyReport &report, std::string const &id, LumoraColorPalette const &palette, Analysed const &a,
               std::vector<HueWord> const &words, std::size_t from, std::size_t to, char const *what) {
    std::vector<HueRange> ranges;
    for (HueWord const &word : words)
        if (word.range)
            ranges.push_back(*word.range);
    // An id with no hue words imposes no hue rule.
    if (words.empty())
        return;
    if (ranges.empty()) {
        for (std::size_t i = from; i < to; ++i)
            if (a.chroma[i] > sm_achromaticMax)
                report.Fail(id, std::string(what) + " should be achromatic, colour " + std::to_string(i) + " " +
                                    Hex(palette.GetColor(static_cast<int>(i))) + " has chroma " +
                                    std::to_string(a.chroma[i]));
        return;
    }
    HueRange const allowed = Cover(ranges);
    for (std::size_t i = from; i < to; ++i)
        if (a.chroma[i] >= sm_chromatic && !InRange(a.hue[i], allowed))
            report.Fail(id, std::string(what) + " leaves the hue of its name, colour " + std::to_string(i) + " " +
                                Hex(palette.GetColor(static_cast<int>(i))) + " at hue " + std::to_string(a.hue[i]));
}

// Regular palettes with more than 12 colours are skipped. For the rest, every pair is compared,
// for example 45 pairs for 10 colours, and each pair must differ by at least sm_minDistinct.
void CheckCategorical(PropertyReport &report, std::string const &id, LumoraColorPalette const &palette,
                      Analysed const &a) {
    if (palette.GetNumColors() > 12)
        return;
    for (std::size_t i = 0; i < a.lab.size(); ++i)
        for (std::size_t j = i + 1; j < a.lab.size(); ++j)
            if (double const d = cs::DeltaE2000(a.lab[i], a.lab[j]); d < sm_minDistinct)
                report.Fail(id, "colours " + std::to_string(i) + " and " + std::to_string(j) +
                                    " are too close (CIEDE2000 " + std::to_string(d) + ")");
}

// The two ends must differ by at least 15 degrees of hue. Each consecutive hue step must be
// non-zero and have the same sign as the step before it, so the ramp turns one way round the
// circle. The first step is compared with a direction of 0, so it fails only when it is zero.
void CheckCyclic(PropertyReport &report, std::string const &id, Analysed const &a) {
    if (std::fabs(cs::HueDifference(a.hue.front(), a.hue.back())) < 15.0)
        report.Fail(id, "cyclic ramp starts and ends on the same hue");
    double direction = 0.0;
    for (std::size_t i = 0; i + 1 < a.hue.size(); ++i) {
        double const step = cs::HueDifference(a.hue[i], a.hue[i + 1]);
        if (step == 0.0 || step * direction < 0.0)
            report.Fail(id,
                        "cyclic ramp does not turn one way round the hue circle at colour " + std::to_string(i + 1));
        direction = step;
    }
}

void CheckSequential(PropertyReport &report, std::string const &id, LumoraColorPalette const &palette,
                     Analysed const &a) {
    // The direction comes from the ends, so a ramp may get lighter or darker, but every step must
    // move strictly that way. For example L* of 90, 80, 80 fails at colour 2.
    double const sign = a.lightness.back() > a.lightness.front() ? 1.0 : -1.0;
    for (std::size_t i = 0; i + 1 < a.lightness.size(); ++i)
        if (sign * (a.lightness[i + 1] - a.lightness[i]) <= 0.0)
            report.Fail(id, "lightness is not strictly monotone at colour " + std::to_string(i + 1));
    // The whole ramp must stay within the hues that its id names.
    CheckHues(report, id, palette, a, WordsOf(id), 0, a.hue.size(), "ramp");
}

// With middle = n/2, for n = 11 the middle is colour 5. Pairs 0 and 10 through 4 and 6 must be
// mirrors: L* rises strictly towards the middle from both ends, and the two colours of a pair
// differ in L* by at most sm_halvesTolerance. The middle colour must have L* of at least 60 and
// chroma of at most 15.
void CheckDiverging(PropertyReport &report, std::string const &id, LumoraColorPalette const &palette,
                    Analysed const &a) {
    std::size_t const n = a.lightness.size();
    std::size_t const middle = n / 2;
    for (std::size_t i = 0; i < middle; ++i) {
        // Fails unless colour i is darker than colour i + 1 and its mirror n - 1 - i is darker
        // than colour n - 2 - i.
        if (a.lightness[i] >= a.lightness[i + 1] || a.lightness[n - 1 - i] >= a.lightness[n - 2 - i])
            report.Fail(id, "lightness does not rise towards the middle at colour " + std::to_string(i));
        if (std::fabs(a.lightness[i] - a.lightness[n - 1 - i]) > sm_halvesTolerance)
            report.Fail(id, "halves differ in lightness at colours " + std::to_string(i) + " and " +
                                std::to_string(n - 1 - i));
    }
    if (a.lightness[middle] < 60.0 || a.chroma[middle] > 15.0)
        report.Fail(id, "middle colour " + Hex(palette.GetColor(static_cast<int>(middle))) +
                            " is not light and low in chroma");
    // The first two hue words name the ends; "white" and later words describe the middle.
    std::vector<HueWord> ends;
    for (HueWord const &word : WordsOf(id))
        if (std::string(word.word) != "white")
            ends.push_back(word);
    // With fewer than two non-white words, neither half gets a hue check. The first word governs
    // the colours before the middle and the second governs the colours after it. The middle colour
    // and any further words are left out.
    if (ends.size() >= 2) {
        CheckHues(report, id, palette, a, {ends[0]}, 0, middle, "first half");
        CheckHues(report, id, palette, a, {ends[1]}, middle + 1, n, "second half");
    }
}

// Checks every catalog palette that is not in s_fixedPalettes. The check is chosen in order:
// 'cyclic' anywhere in the id, then regular type as categorical, ordered-sequential type as
// sequential, and any other type as diverging. A -light or -dark palette whose base id exists must
// also have a higher or lower mean L* than its base.
TEST_F(PaletteCatalogTest, DesignedColoursKeepTheirProperties) {
    std::set<std::string> fixed;
    for (auto const &palette : s_fixedPalettes)
        fixed.insert(TString(palette.id).ToUtf8());

    PropertyReport report;
    int checked = 0;
    for (LumoraColorPalette const *palette : m_palettes) {
        std::string const id = Name(*palette);
        // Fixed palettes keep their given colours and are exempt from the design rules.
        if (fixed.count(id))
            continue;
        ++checked;
        Analysed const a(*palette);
        // The id test comes first, so cyclic palettes, which are typed ordered-sequential in the
        // flags test, never reach CheckSequential.
        if (id.find("cyclic") != std::string::npos)
            CheckCyclic(report, id, a);
        else if (palette->GetType() == ColorPaletteTypeRegular)
            CheckCategorical(report, id, *palette, a);
        else if (palette->GetType() == ColorPaletteTypeOrderedSequential)
            CheckSequential(report, id, *palette, a);
        else
            CheckDiverging(report, id, *palette, a);

        for (auto const &[suffix, lighter] : {std::pair{"-light", true}, std::pair{"-dark", false}}) {
            if (!id.ends_with(suffix))
                continue;
            // The base id is the id with the suffix cut off; for example lumora-red-light finds
            // lumora-red. Where no such palette exists, the comparison is skipped.
            auto const *base = m_lookup.GetPalette(
                ColorPaletteID(TString::FromUtf8(id.substr(0, id.size() - std::string(suffix).size()))), 0);
            if (base == nullptr)
                continue;
            double const difference = a.MeanLightness() - Analysed(*base).MeanLightness();
            // An equal mean fails in both directions, for example a -light variant with the same
            // mean L* as its base.
            if (lighter ? difference <= 0.0 : difference >= 0.0)
                report.Fail(id,
                            std::string("is not ") + (lighter ? "lighter" : "darker") + " overall than " + Name(*base));
        }
    }
    // Confirms that every non-fixed palette went through a check, given the 169 palettes required
    // by the first test.
    EXPECT_EQ(checked, 169 - static_cast<int>(fixed.size()));
    // All breaks collected above are printed together in the failure message.
    EXPECT_TRUE(report.Empty()) << report.Text();
}

} // namespace
