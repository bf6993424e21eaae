/*
 * Builds the fixed palette catalog as a vector of heap-allocated LumoraColorPalette objects. Each
 * has an identifier, a palette type, a flag word, a display-name string id and colours written as
 * packed 0xRRGGBB integers. CatalogBuilder appends to the vector that BuildPaletteCatalog owns,
 * unpacking each integer into a ColorObject along the way. The function returns the vector, and
 * with it ownership of every palette, in the order of the calls. Multi-ordinal palettes take a
 * separate path that sets their flag word after their colours.
 */
#include "core/PaletteCatalog.h"

#include "foundation/CoreDataStrings.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace lumstylemodel::detail {
namespace {

// Short aliases for the same enumerators, so that each catalog row fits on its line.
constexpr ColorPaletteType Regular = ColorPaletteTypeRegular;
constexpr ColorPaletteType Diverging = ColorPaletteTypeOrderedDiverging;
constexpr ColorPaletteType Sequential = ColorPaletteTypeOrderedSequential;

// Red from bits 16 to 23, green from 8 to 15, blue from 0 to 7.
ColorObject makePaletteColor(std::uint32_t rgb) {
    // Each byte is masked after the shift, so bits above 23 are ignored. Both 0x123456 and
    // 0xFF123456 give red 0x12 = 18, green 0x34 = 52 and blue 0x56 = 86.
    return ColorObject(static_cast<int>((rgb >> 16) & 0xFFu), static_cast<int>((rgb >> 8) & 0xFFu),
                       static_cast<int>(rgb & 0xFFu), ColorObject::RGB);
}

// Keeps the order of the packed list, so a palette's index 0 is the first number in its row. An
// empty list gives an empty vector.
std::vector<ColorObject> MakeColors(std::initializer_list<std::uint32_t> packed) {
    std::vector<ColorObject> colors;
    colors.reserve(packed.size());
    for (std::uint32_t rgb : packed)
        colors.push_back(makePaletteColor(rgb));
    return colors;
}

// Flag bits by name, so each catalog row reads as the lists it stays out of.
constexpr int kNoFlags = 0;
// Aliases of the palette class's flag constants. Rows OR them together, so a row's flag word is
// exactly the union of the names written in that row.
constexpr int kNotQuantitative = LumoraColorPalette::sm_flagNotQuantitative;
constexpr int kNotCategorical = LumoraColorPalette::sm_flagNotCategorical;
constexpr int kListPairA = LumoraColorPalette::sm_flagListPairA;
constexpr int kListPairB = LumoraColorPalette::sm_flagListPairB;
constexpr int kMapPairA = LumoraColorPalette::sm_flagMapPairA;
constexpr int kMapPairB = LumoraColorPalette::sm_flagMapPairB;
constexpr int kNotCategoricalOrQuantitative = LumoraColorPalette::sm_flagNotCategoricalOrQuantitative;
constexpr int kHeatmap = LumoraColorPalette::sm_flagHeatmap;
// The six exclusion bits together. In this file only AddMultiOrdinal passes it, while the density
// rows at the end set the same six bits plus kHeatmap.
constexpr int kMultiOrdinalFlags = kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB;

// Holds a reference to the caller's vector and owns nothing itself, so it must not outlive that
// vector.
class CatalogBuilder {
public:
    explicit CatalogBuilder(std::vector<std::unique_ptr<LumoraColorPalette>> &list) : m_list(list) {}

    // The flags go straight to the constructor, so plain rows never call SetFlags.
    void Add(char16_t const *id, ColorPaletteType type, int flags, CoreData::StringId name,
             std::initializer_list<std::uint32_t> colors) {
        auto palette = std::make_unique<LumoraColorPalette>(ColorPaletteID(TString(id)), type, name, flags);
        palette->SetColors(MakeColors(colors));
        // Ownership moves into the list, leaving palette empty after this line.
        m_list.push_back(std::move(palette));
    }

    // Multi-ordinal palettes are built unflagged and get their flag word once
    // their colours are in.
    void AddMultiOrdinal(char16_t const *id, std::initializer_list<std::uint32_t> colors) {
        // Type is always Sequential and the name always StringIdNone. Only the identifier and the
        // colours differ between multi-ordinal rows.
        auto palette =
            std::make_unique<LumoraColorPalette>(ColorPaletteID(TString(id)), Sequential, CoreData::StringIdNone, 0);
        palette->SetColors(MakeColors(colors));
        // Every multi-ordinal row ends with the same six bits that an Add row would get by passing
        // kMultiOrdinalFlags.
        palette->SetFlags(kMultiOrdinalFlags);
        m_list.push_back(std::move(palette));
    }

private:
    // A reference, not a copy, so each Add is visible in BuildPaletteCatalog's list right away.
    std::vector<std::unique_ptr<LumoraColorPalette>> &m_list;
};

} // namespace

// Builds a fresh list on every call and caches nothing, so each caller gets its own palette
// objects.
std::vector<std::unique_ptr<LumoraColorPalette>> BuildPaletteCatalog() {
    std::vector<std::unique_ptr<LumoraColorPalette>> list;
    // This is a capacity hint only. The rows below add 169 palettes, and push_back grows the
    // vector as needed.
    list.reserve(120);
    CatalogBuilder catalog(list);

    // Each row: identifier, type, flags, display name, colours as 0xRRGGBB.
    // Categorical palettes.
    catalog.Add(u"lumora10_10_0", Regular, kNoFlags, PaletteName::Lumora10,
                {0x4E79A7, 0xF28E2B, 0xE15759, 0x76B7B2, 0x59A14F, 0xEDC948, 0xB07AA1, 0xFF9DA7, 0x9C755F, 0xBAB0AC});
    // Twenty colours. Categorical rows range from 5 to 20 entries, and nothing pads a row to a
    // fixed length.
    catalog.Add(u"lumora20_10_0", Regular, kNoFlags, PaletteName::Lumora20,
                {0x4E79A7, 0xA0CBE8, 0xF28E2B, 0xFFBE7D, 0x59A14F, 0x8CD17D, 0xB6992D, 0xF1CE63, 0x499894, 0x86BCB6,
                 0xE15759, 0xFF9D9A, 0x79706E, 0xBAB0AC, 0xD37295, 0xFABFD2, 0xB07AA1, 0xD4A6C8, 0x9D7660, 0xD7B5A6});
    // Ten colours and no flags, like most rows in this group.
    catalog.Add(u"color_blind_10_0", Regular, kNoFlags, PaletteName::ColorBlind,
                {0x03699E, 0xE9762D, 0xA0A0A0, 0x555A60, 0x5CA3CD, 0xC6532D, 0x797C81, 0xACD1E8, 0xF7BA87, 0xC7CDD1});
    // The only categorical row with flag bits, carrying the four pair bits as the sequential and
    // diverging ramps do. It has five colours.
    catalog.Add(u"seattle_grays_10_0", Regular, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::SeattleGrays,
                {0x3B3936, 0x615E5B, 0x898683, 0xB1ADAA, 0xDAD6D4});
    // Nine colours.
    catalog.Add(u"traffic_light_10_0", Regular, kNoFlags, PaletteName::TrafficLight,
                {0xA42F30, 0xE04A3D, 0xF1908E, 0xDDA01D, 0xF0C82F, 0xFEE891, 0x2E652E, 0x459745, 0x91C28C});
    catalog.Add(u"orvane_kest_10_0", Regular, kNoFlags, PaletteName::OrvaneKest,
                {0xA9513C, 0xDD9747, 0x838849, 0x0A696B, 0x6EBDC6, 0x544C7C, 0xBF84A9, 0xE3CA8A, 0x8C7261, 0xCCC5BD});
    // Eleven colours, the only categorical row with that count.
    catalog.Add(
        u"brellin_kest_10_0", Regular, kNoFlags, PaletteName::BrellinKest,
        {0x026590, 0x3A9CB8, 0x90CAD8, 0x308A7B, 0x72C09A, 0x4D7440, 0xA6964E, 0xE6D492, 0xCA665F, 0xF0A5A7, 0x70787F});
    // Nine colours, as do traffic_light and jewel_bright.
    catalog.Add(u"tavish_kest_10_0", Regular, kNoFlags, PaletteName::TavishKest,
                {0x704D79, 0xAD7CA6, 0xD3B1CE, 0x4D6C94, 0x78A6C5, 0x48886A, 0xAEBB8E, 0xBD845C, 0x79635E});
    catalog.Add(u"jewel_bright_10_0", Regular, kNoFlags, PaletteName::JewelBright,
                {0xD2163A, 0xE9762D, 0xEFD526, 0x269744, 0x04A7AA, 0x015FB0, 0xA050B9, 0xF97CB9, 0x005E44});
    // Eight colours.
    catalog.Add(u"summer_10_0", Regular, kNoFlags, PaletteName::Summer,
                {0xDF7240, 0xF3BF3A, 0xE54E58, 0x7ABA75, 0x039FB6, 0xFF9DAE, 0x695FB3, 0xE4E092});
    catalog.Add(u"winter_10_0", Regular, kNoFlags, PaletteName::Winter,
                {0x10558A, 0x408ABF, 0x85C0E2, 0x6C62A4, 0xAD94C7, 0x318285, 0x7CBCB7, 0x3F6653, 0xCEE0EA, 0x8B9199});
    // Twelve colours, as do the next two rows.
    catalog.Add(u"green_orange_cyan_yellow_10_0", Regular, kNoFlags, PaletteName::GreenOrangeCyanYellow,
                {0x2E652E, 0x5D9A4B, 0xA5CD87, 0xBF5836, 0xEB8739, 0xFFBF8A, 0x027E8D, 0x22B0BF, 0x99DDE2, 0xBBA631,
                 0xE7DB4B, 0xFEF6A7});
    catalog.Add(u"blue_red_brown_10_0", Regular, kNoFlags, PaletteName::BlueRedBrown,
                {0x004880, 0x0075B4, 0x52A3D7, 0xA8D1EF, 0x9B2629, 0xD34540, 0xF47D7D, 0xFFBBBC, 0x613F2B, 0x916342,
                 0xBB8D66, 0xDDBB9B});
    catalog.Add(u"purple_pink_gray_10_0", Regular, kNoFlags, PaletteName::PurplePinkGray,
                {0x503572, 0x745EA8, 0xA18BCD, 0xCEC0E8, 0x9A3C6C, 0xD55B98, 0xEF96B8, 0xFED1E0, 0x474649, 0x727175,
                 0xA1A0A3, 0xD2D1D5});
    // The identifier is passed through as written, and nothing here normalises hyphens or adds the
    // _10_0 suffix. This row and the two after it use the hyphenated form.
    catalog.Add(u"lumora-10", Regular, kNoFlags, PaletteName::LumoraClassic10,
                {0x1F77B4, 0xFF7F0E, 0x2CA02C, 0xD62728, 0x9467BD, 0x8C564B, 0xE377C2, 0x7F7F7F, 0xBCBD22, 0x17BECF});
    // Ten colours, the same count as lumora-10 above.
    catalog.Add(u"lumora-10-medium", Regular, kNoFlags, PaletteName::LumoraClassicMedium,
                {0x5396CD, 0xF39D58, 0x6CB062, 0xE56B60, 0xA691CE, 0xB48676, 0xEDA6D2, 0xA6A6A6, 0xC1C155, 0x66CAD6});
    // Twenty colours. This row closes the group of seventeen categorical rows that begins with
    // lumora10_10_0.
    catalog.Add(u"lumora-20", Regular, kNoFlags, PaletteName::LumoraClassic20,
                {0x1F77B4, 0xAEC7E8, 0xFF7F0E, 0xFFBB78, 0x2CA02C, 0x98DF8A, 0xD62728, 0xFF9896, 0x9467BD, 0xC5B0D5,
                 0x8C564B, 0xC49C94, 0xE377C2, 0xF7B6D2, 0x7F7F7F, 0xC7C7C7, 0xBCBD22, 0xDBDB8D, 0x17BECF, 0x9EDAE5});

    // Sequential ramps, light to dark.
    catalog.Add(
        u"blue_10_0", Sequential, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::Blue,
        {0xB9DDF1, 0xA6D0EA, 0x94C2E1, 0x83B3D7, 0x75A6CC, 0x6798C1, 0x598AB6, 0x4C7DAB, 0x42709E, 0x376491, 0x2A5783});
    // The twelve sequential rows from blue_10_0 to red_gold_10_0 all carry exactly the four pair
    // bits. Eleven of them have 11 colours.
    catalog.Add(
        u"orange_10_0", Sequential, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::Orange,
        {0xFFC685, 0xFAB767, 0xF5A847, 0xF59536, 0xF2822A, 0xED6F20, 0xE16220, 0xD05822, 0xC04F23, 0xAF4623, 0x9E3D22});
    catalog.Add(
        u"green_10_0", Sequential, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::Green,
        {0xCEE4B7, 0xBBD7A3, 0xA8CA90, 0x95BD7E, 0x81B06C, 0x6CA45A, 0x579749, 0x4A8942, 0x3E7B3A, 0x316E33, 0x26602B});
    catalog.Add(
        u"red_10_0", Sequential, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::Red,
        {0xFFC7C6, 0xFDB4B3, 0xF9A1A0, 0xF48F8E, 0xEF7C7B, 0xE86869, 0xE15357, 0xCF484B, 0xBD3D3F, 0xAC3234, 0x9B2629});
    catalog.Add(
        u"purple_10_0", Sequential, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::Purple,
        {0xDFD2EB, 0xD2C2E3, 0xC5B2DB, 0xB8A2D3, 0xAB93CB, 0x9D84C3, 0x9075BC, 0x8168AD, 0x725B9E, 0x634F90, 0x554382});
    catalog.Add(
        u"brown_10_0", Sequential, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::Brown,
        {0xEECBB0, 0xE4BC9F, 0xD9AC8E, 0xCF9D7E, 0xC48E6E, 0xB97F5F, 0xAF7150, 0xA06447, 0x91573E, 0x834B36, 0x753F2D});
    catalog.Add(
        u"gray_10_0", Sequential, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::Gray,
        {0xDADDDF, 0xCBCDD0, 0xBBBEC0, 0xACAFB1, 0x9DA0A2, 0x8E9193, 0x808284, 0x727476, 0x646668, 0x56595B, 0x494C4D});
    catalog.Add(
        u"gray_warm_10_0", Sequential, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::GrayWarm,
        {0xE0D9D1, 0xD1C9C1, 0xC3BAB2, 0xB4ABA3, 0xA69C94, 0x978E86, 0x897F78, 0x7B716A, 0x6E645D, 0x605650, 0x534943});
    // Nine colours, two fewer than the other sequential rows.
    catalog.Add(u"blue_teal_10_0", Sequential, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::BlueTeal,
                {0xBCE4D8, 0x9DD3D1, 0x81C3CB, 0x65B3C2, 0x45A2B9, 0x368FAE, 0x347DA0, 0x306A93, 0x2C5985});
    catalog.Add(
        u"orange_gold_10_0", Sequential, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::OrangeGold,
        {0xF4D166, 0xF8BE5C, 0xF8AA4C, 0xF5983B, 0xF3852A, 0xEF701B, 0xE2621F, 0xD65322, 0xC54923, 0xB14223, 0x9E3A26});
    catalog.Add(
        u"green_gold_10_0", Sequential, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::GreenGold,
        {0xF4D56C, 0xDBCB60, 0xC3C054, 0xABB54A, 0x93AA42, 0x7B9F3A, 0x639434, 0x4F8736, 0x3C7A36, 0x2A6E36, 0x196135});
    catalog.Add(
        u"red_gold_10_0", Sequential, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::RedGold,
        {0xF7D46C, 0xF2C25C, 0xECAF4E, 0xE69D41, 0xDF8A37, 0xD8772E, 0xD06428, 0xC45329, 0xB6422A, 0xA8322A, 0x98222A});

    // Diverging ramps through a light, low-chroma middle; the halves match in lightness.
    catalog.Add(u"orange_blue_diverging_10_0", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::OrangeBlueDiverging,
                {0x9E3D22, 0xAD4523, 0xBC4D23, 0xCB5522, 0xD95E21, 0xE76820, 0xEE7725, 0xF58A30,
                 0xFA9E3F, 0xFDB053, 0xFFC171, 0xD9D5C9, 0x9DCBE4, 0x8EC2DF, 0x80B6D9, 0x73A8D0,
                 0x669BC7, 0x5C91BF, 0x5385B2, 0x487AA9, 0x3B6EA0, 0x306495, 0x2B5C8A});
    // The thirteen diverging rows from orange_blue_diverging_10_0 onward all carry exactly the
    // four pair bits. Most have 23 entries: eleven, then a single middle entry at index 11, then
    // eleven more.
    catalog.Add(u"red_green_diverging_10_0", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::RedGreenDiverging,
                {0x9E292B, 0xAB3635, 0xB94240, 0xC1534E, 0xC7645D, 0xCD756D, 0xD2857D, 0xD7958D,
                 0xDBA49E, 0xDEB4AF, 0xE0C4C1, 0xDBD7CE, 0xC0CFBD, 0xAEC4AA, 0x9BBA97, 0x89AF84,
                 0x77A572, 0x649A60, 0x51904E, 0x3C853C, 0x257A2B, 0x156F20, 0x006315});
    catalog.Add(u"green_blue_diverging_10_0", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::GreenBlueDiverging,
                {0x2B652B, 0x367035, 0x427C3F, 0x51864E, 0x62905D, 0x729A6D, 0x82A57D, 0x92AF8D,
                 0xA2BA9E, 0xB2C4AF, 0xC2CFC0, 0xDBD7CE, 0xC0CCDB, 0xAEC1D5, 0x9DB6D0, 0x8BABCA,
                 0x78A0C5, 0x6495BF, 0x4E8ABA, 0x3280B4, 0x0475AD, 0x016A9D, 0x025F8D});
    // Shares its first twelve entries, middle included, with red_green_diverging. Only the last
    // eleven differ.
    catalog.Add(u"red_blue_diverging_10_0", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::RedBlueDiverging,
                {0x9E292B, 0xAB3635, 0xB94240, 0xC1534E, 0xC7645D, 0xCD756D, 0xD2857D, 0xD7958D,
                 0xDBA49E, 0xDEB4AF, 0xE0C4C1, 0xDBD7CE, 0xBFCCDB, 0xADC0D5, 0x9BB4D0, 0x88A8CA,
                 0x759DC5, 0x6092BF, 0x4887B9, 0x297CB4, 0x0271A9, 0x006598, 0x025988});
    // Matches red_blue_diverging for its first seven entries and differs from index 7 on.
    catalog.Add(u"red_black_10_0", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::RedBlackDiverging,
                {0x9E292B, 0xAB3635, 0xB94240, 0xC1534E, 0xC7645D, 0xCD756D, 0xD2857D, 0xD6958E,
                 0xDAA59F, 0xDCB5B0, 0xDEC5C2, 0xDCD6D0, 0xCFCAC4, 0xC2BDB8, 0xB5B1AC, 0xA8A5A1,
                 0x9C9995, 0x8F8D8A, 0x83817F, 0x777674, 0x6C6B69, 0x615F5E, 0x565553});
    // Nineteen entries rather than 23. The middle entry is at index 9, with nine on each side.
    catalog.Add(u"gold_purple_diverging_10_0", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::GoldPurpleDiverging,
                {0x856609, 0x937219, 0xA07E2A, 0xAB8B43, 0xB5985B, 0xBFA572, 0xC9B28A, 0xD2C0A2, 0xDACEBA, 0xE1DCD3,
                 0xD3CCE0, 0xC8BDDB, 0xBDAFD6, 0xB1A0D0, 0xA592CB, 0x9A84C6, 0x8D76C1, 0x816AB5, 0x745EA8});
    catalog.Add(u"red_green_gold_diverging_10_0", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::RedGreenGoldDiverging,
                {0x9E292B, 0xAC3736, 0xBA4341, 0xC4544E, 0xCC645D, 0xD4756D, 0xDB857C, 0xE2958D,
                 0xE9A49D, 0xEFB4AE, 0xF4C4BF, 0xE7DCC2, 0xBDD7B9, 0xABCBA6, 0x99C094, 0x87B482,
                 0x75A970, 0x639D5F, 0x50924D, 0x3C873C, 0x277B2C, 0x166F20, 0x006315});
    // Nineteen entries, middle at index 9, like gold_purple_diverging.
    catalog.Add(u"sunrise_sunset_diverging_10_0", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::SunriseSunsetDiverging,
                {0x9F4B16, 0xAE5822, 0xBC6531, 0xC57647, 0xCD865E, 0xD49775, 0xDBA78C, 0xE0B8A3, 0xE4C9BB, 0xE3DCD1,
                 0xCCCDE3, 0xBCBEDF, 0xACAFDA, 0x9CA1D6, 0x8B93D1, 0x7A85CD, 0x6777C8, 0x576BBC, 0x495EAE});
    // This row and the four that follow each have 23 entries and share the same middle entry at
    // index 11.
    catalog.Add(u"orange_blue_white_diverging_10_0", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::OrangeBlueWhiteDiverging,
                {0x983D1F, 0xA84A2B, 0xB95837, 0xC4694A, 0xCD7B5E, 0xD68C73, 0xDE9E88, 0xE5B09E,
                 0xEBC2B4, 0xF1D4CB, 0xF5E7E2, 0xF9F9F9, 0xE4EAF2, 0xCFDBEA, 0xBACDE3, 0xA5BFDB,
                 0x8FB0D3, 0x78A3CC, 0x6095C4, 0x4387BD, 0x1F7AB4, 0x016CA3, 0x025E8F});
    // Shares its first twelve entries with red_blue_white and red_black_white below.
    catalog.Add(u"red_green_white_diverging_10_0", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::RedGreenWhiteDiverging,
                {0x9E292B, 0xAE3938, 0xBF4845, 0xCA5C56, 0xD37069, 0xDB847C, 0xE29790, 0xE9ABA4,
                 0xEEBEB9, 0xF3D2CE, 0xF6E5E3, 0xF9F9F9, 0xE3ECE1, 0xCDDECA, 0xB6D1B2, 0xA0C39C,
                 0x8AB685, 0x74A86F, 0x5E9B5A, 0x458E44, 0x2C8030, 0x197223, 0x006315});
    catalog.Add(u"green_blue_white_diverging_10_0", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::GreenBlueWhiteDiverging,
                {0x2B652B, 0x397338, 0x478145, 0x5A8E56, 0x6E9B69, 0x82A97D, 0x95B691, 0xA9C3A5,
                 0xBDD0B9, 0xD1DECE, 0xE5ECE4, 0xF9F9F9, 0xE4EAF2, 0xCFDCEA, 0xB9CDE2, 0xA4BFDB,
                 0x8DB1D3, 0x76A3CC, 0x5D95C4, 0x3F88BC, 0x147BB3, 0x046DA1, 0x025F8D});
    // Differs from red_green_white only after index 11.
    catalog.Add(u"red_blue_white_diverging_10_0", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::RedBlueWhiteDiverging,
                {0x9E292B, 0xAE3938, 0xBF4845, 0xCA5C56, 0xD37069, 0xDB847C, 0xE29790, 0xE9ABA4,
                 0xEEBEB9, 0xF3D2CE, 0xF6E5E3, 0xF9F9F9, 0xE4EAF2, 0xCEDBEA, 0xB8CCE2, 0xA2BDDB,
                 0x8BAED3, 0x73A0CB, 0x5892C4, 0x3884BC, 0x0476B1, 0x03689C, 0x025988});
    catalog.Add(u"red_black_white_diverging_10_0", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::RedBlackWhiteDiverging,
                {0x9E292B, 0xAE3938, 0xBF4845, 0xCA5C56, 0xD37069, 0xDB847C, 0xE29790, 0xE9ABA4,
                 0xEEBEB9, 0xF3D2CE, 0xF6E5E3, 0xF9F9F9, 0xE9E9E9, 0xD9D9D9, 0xC9C9C9, 0xBABABA,
                 0xABABAB, 0x9C9C9C, 0x8D8D8D, 0x7E7E7E, 0x707070, 0x626262, 0x555555});

    // Cyclic ramps: the hue walks round the circle and ends on another hue than it starts.
    catalog.Add(u"lumora-cyclic", Sequential, kNotQuantitative | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraCyclic,
                {0x1F83B4, 0x0390AC, 0x019297, 0x03957C, 0x41945A, 0x6E8E3F, 0x928432, 0xAF7939, 0xC36C4E, 0xCC636D,
                 0xC6638F, 0xAF6CAF, 0x6F63BB});
    // Both cyclic rows are Sequential in type and carry kNotQuantitative plus the four pair bits,
    // with 13 colours each. lumora-cyclic also sets kNotCategoricalOrQuantitative, and this row
    // does not.
    catalog.Add(u"cyclic_10_0", Sequential, kNotQuantitative | kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::Cyclic,
                {0x0294D1, 0x608ADE, 0x9F7BCD, 0xC66DAE, 0xD86689, 0xD76B64, 0xC77845, 0xAA8634, 0x869239, 0x5A9A51,
                 0x049F75, 0x009C97, 0x0499AF});

    // Six-colour categorical sets.
    catalog.Add(u"kv_default", Regular, kNoFlags, PaletteName::KVDefault,
                {0x0170A9, 0xF3944C, 0xCD564D, 0x65A561, 0x6D538A, 0xE1CC77});
    // The eight kv rows, from kv_default to kv_watermelon, have six colours each and, like the
    // categorical group, no flags.
    catalog.Add(u"kv_color_safe", Regular, kNoFlags, PaletteName::KVColorSafe,
                {0x026399, 0xF09F3C, 0x509FC5, 0xC24C33, 0xABDBF4, 0x818487});
    catalog.Add(u"kv_light", Regular, kNoFlags, PaletteName::KVLight,
                {0x9CCCF3, 0xFFCE9F, 0xFFB3B5, 0xB8E2B2, 0xCEB8E4, 0xF8ECA8});
    catalog.Add(u"kv_dark", Regular, kNoFlags, PaletteName::KVDark,
                {0x014A75, 0xA35532, 0x913136, 0x2F6538, 0x4E3966, 0x93843D});
    catalog.Add(u"kv_bluegrass", Regular, kNoFlags, PaletteName::KVBluegrass,
                {0x016089, 0x249CC5, 0x40773E, 0x93B666, 0x90DFE1, 0x538D8C});
    catalog.Add(u"kv_sunrise", Regular, kNoFlags, PaletteName::KVSunrise,
                {0xF5DD72, 0xF6A442, 0xEB734A, 0xC84442, 0xDE85AE, 0x684E85});
    catalog.Add(u"kv_water", Regular, kNoFlags, PaletteName::KVWater,
                {0x01466E, 0x0072A2, 0x45A0C1, 0x8ACBDA, 0x459291, 0xC6E2E7});
    catalog.Add(u"kv_watermelon", Regular, kNoFlags, PaletteName::KVWatermelon,
                {0xD0474F, 0xF38593, 0xFCC3CB, 0x386F37, 0x68A554, 0xD3E2BD});

    // The classic ramps and their light variants.
    catalog.Add(u"lumora-red", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicRed,
                {0xEAC0BD, 0xF89A90, 0xF57667, 0xE35745, 0xD8392C, 0xCF1719, 0xC21417, 0xB10C1D, 0x9C0824});
    // The classic sequential rows carry kNotCategorical, the four pair bits and
    // kNotCategoricalOrQuantitative. Lengths differ: 9 for red, 7 for green, blue and orange, and
    // 13 for gray.
    catalog.Add(u"lumora-green", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicGreen,
                {0xBCCFB4, 0x94BB83, 0x69A761, 0x339444, 0x27823B, 0x1A7232, 0x09622A});
    catalog.Add(u"lumora-blue", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicBlue,
                {0xB4D4DA, 0x7BC8E2, 0x67ADD4, 0x3A87B7, 0x1C73B1, 0x1C5998, 0x26456E});
    catalog.Add(u"lumora-orange", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicOrange,
                {0xFCC894, 0xF5B274, 0xEE9B55, 0xE68337, 0xD96E23, 0xC55C20, 0xB14C1C});
    // Thirteen colours, the longest classic ramp.
    catalog.Add(u"lumora-gray", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicGray,
                {0xE7E8E9, 0xD8D9DA, 0xC9CACB, 0xBABCBD, 0xACADAE, 0x9D9FA0, 0x8F9192, 0x828384, 0x747576, 0x676869,
                 0x5A5B5C, 0x4D4F50, 0x414243});
    // Classic diverging rows have 11 colours with the middle at index 5. lumora-orange-blue is the
    // exception, with 13 entries and its middle at index 6.
    catalog.Add(
        u"lumora-red-blue", Diverging, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicRedBlue,
        {0x9B1126, 0xB8333B, 0xC35E5C, 0xC9837E, 0xCCA6A3, 0xC9C9C9, 0xA3B0C0, 0x7C98B6, 0x4F81AC, 0x016AA0, 0x01527D});
    catalog.Add(
        u"lumora-red-green", Diverging, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicRedGreen,
        {0x9C0824, 0xBD1316, 0xD11719, 0xDF513F, 0xFC8375, 0xCACACA, 0xA2C18F, 0x69A761, 0x2F8E41, 0x1E7735, 0x09622A});
    catalog.Add(
        u"lumora-red-white-green", Diverging, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicRedWhiteGreen,
        {0x9B1126, 0xC23C42, 0xD66F6B, 0xE59C97, 0xF0C9C6, 0xF6F6F6, 0xC5D7C6, 0x95B897, 0x64996A, 0x307B3F, 0x035B22});
    // Shares its first six entries, middle included, with lumora-red-blue.
    catalog.Add(
        u"lumora-red-black", Diverging, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicRedBlack,
        {0x9B1126, 0xB8333B, 0xC35E5C, 0xC9837E, 0xCCA6A3, 0xC9C9C9, 0xAFAFAF, 0x959595, 0x7C7C7C, 0x656565, 0x4E4E4E});
    // Shares its first six entries with lumora-red-white-green.
    catalog.Add(
        u"lumora-red-white-black", Diverging, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicRedWhiteBlack,
        {0x9B1126, 0xC23C42, 0xD66F6B, 0xE59C97, 0xF0C9C6, 0xF6F6F6, 0xD2D2D2, 0xAFAFAF, 0x8D8D8D, 0x6C6C6C, 0x4E4E4E});
    catalog.Add(
        u"lumora-green-blue", Diverging, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicGreenBlue,
        {0x116229, 0x2E793D, 0x598D5F, 0x7FA181, 0xA4B5A4, 0xC9C9C9, 0xA5B2C1, 0x7F9BB9, 0x5485B1, 0x0170A9, 0x025988});
    // Thirteen entries, so its middle sits at index 6 rather than 5.
    catalog.Add(u"lumora-orange-blue", Diverging, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicOrangeBlue,
                {0x9F4B16, 0xB25B26, 0xBD7043, 0xC48664, 0xC99C85, 0xCAB3A6, 0xC9C9C9, 0xAEB8C5, 0x91A8C2, 0x7298BE,
                 0x4E89B9, 0x1C79B2, 0x03699E});
    catalog.Add(
        u"lumora-orange-white-blue", Diverging, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicOrangeWhiteBlue,
        {0x9F4B16, 0xC06731, 0xD38A60, 0xE3AD90, 0xEFD1C2, 0xF6F6F6, 0xCBD9E9, 0x9FBCDB, 0x6FA0CD, 0x3185BF, 0x03699E});
    // Each light sequential row has seven colours and the same first entry.
    catalog.Add(u"lumora-red-light", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicRedLight,
                {0xE5E5E5, 0xEBDDDD, 0xF0D5D5, 0xF5CCCE, 0xF9C4C6, 0xFDBBBE, 0xFFB2B6});
    catalog.Add(u"lumora-green-light", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicGreenLight,
                {0xE5E5E5, 0xDEE5DB, 0xD7E6D1, 0xCFE6C6, 0xC7E6BC, 0xBFE6B1, 0xB7E6A7});
    // Unlike the red and green light rows, blue-light and orange-light leave
    // kNotCategoricalOrQuantitative clear.
    catalog.Add(u"lumora-blue-light", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::LumoraClassicBlueLight,
                {0xE5E5E5, 0xE0E3E8, 0xDBE1EA, 0xD5DFEC, 0xD0DCEF, 0xCADAF1, 0xC4D8F3});
    catalog.Add(u"lumora-orange-light", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::LumoraClassicOrangeLight,
                {0xE5E5E5, 0xEBE1D9, 0xF0DDCD, 0xF5D9C2, 0xF9D4B6, 0xFDD0AA, 0xFFCC9E});
    // The five light diverging rows drop kNotCategorical but keep the four pair bits. Each has 11
    // colours, middle at index 5.
    catalog.Add(
        u"lumora-red-green-light", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicRedGreenLight,
        {0xFFB2B6, 0xFCBDC0, 0xF8C7C9, 0xF2D1D2, 0xECDBDC, 0xE5E5E5, 0xDDE6D9, 0xD4E6CC, 0xCAE6C0, 0xC1E6B4, 0xB7E6A7});
    // This row, red-white-black-light and orange-white-blue-light share their middle entry at
    // index 5.
    catalog.Add(
        u"lumora-red-white-green-light", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicRedWhiteGreenLight,
        {0xF6AFAF, 0xFFBBBA, 0xFFCBCA, 0xFFDAD9, 0xFDE9E9, 0xF9F9F9, 0xE7F1E5, 0xD4E8D1, 0xC2DFBD, 0xAFD6A9, 0xA4CB9F});
    catalog.Add(
        u"lumora-red-white-black-light", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicRedWhiteBlackLight,
        {0xE48F90, 0xF69F9F, 0xF9B5B5, 0xFACCCB, 0xFBE3E2, 0xF9F9F9, 0xE8E8E8, 0xD7D7D7, 0xC6C6C6, 0xB6B6B6, 0xA6A6A6});
    // The only light diverging row without kNotCategoricalOrQuantitative.
    catalog.Add(
        u"lumora-orange-blue-light", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::LumoraClassicOrangeBlueLight,
        {0xFFCC9E, 0xFCD1AD, 0xF8D6BB, 0xF2DBC9, 0xECE0D7, 0xE5E5E5, 0xDFE3E8, 0xD8E0EB, 0xD2DDEE, 0xCBDBF1, 0xC4D8F3});
    catalog.Add(
        u"lumora-orange-white-blue-light", Diverging, kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::LumoraClassicOrangeWhiteBlueLight,
        {0xF1BC91, 0xFCC69B, 0xFDD3B2, 0xFDDFC9, 0xFCECE1, 0xF9F9F9, 0xE8F0F8, 0xD6E7F7, 0xC3DEF6, 0xB0D5F4, 0xA6CBEA});

    // Area ramps.
    catalog.Add(
        u"area-red", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::AreaRed,
        {0xF5CAC7, 0xFBB3AB, 0xFD9C8F, 0xFE8B7A, 0xFD7864, 0xF46B55, 0xEA5E45, 0xE04E35, 0xD43E25, 0xC92B14, 0xBD1100});
    // The area rows use the same flags as the classic ramps. Red, green and brown have 11 colours
    // each.
    catalog.Add(
        u"area-green", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::AreaGreen,
        {0xDBE8B4, 0xC3E394, 0xACDC7A, 0x9AD26D, 0x8AC765, 0x7ABC5F, 0x6CAE59, 0x60A24D, 0x569735, 0x4A8C1C, 0x3C8200});
    catalog.Add(
        u"area-brown", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::AreaBrown,
        {0xF4D1AA, 0xECC398, 0xE3B587, 0xDBA777, 0xD39867, 0xCB8A57, 0xC27C49, 0xB66F41, 0xAA6339, 0x9E5732, 0x914B2A});
    // Twenty-one entries, ten on each side of index 10. area-red-green-light below has the same
    // length.
    catalog.Add(u"area-red-green", Diverging, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::AreaRedGreen,
                {0xBD1100, 0xC82912, 0xD23A21, 0xDC4930, 0xE6583E, 0xEF654D, 0xF7705B,
                 0xFD7E6B, 0xFE8E7E, 0xFCA294, 0xE9DABE, 0xC7E298, 0xB1DE7F, 0xA0D571,
                 0x90CB68, 0x82C162, 0x75B65D, 0x69AA56, 0x5EA049, 0x559633, 0x4A8C1C});

    // Three-colour tints, and two-colour pairs (a colour and its tint).
    catalog.Add(u"rf_stoplight_lt", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::StoplightLight, {0xFBA5A2, 0xF3D481, 0xD5F0CA});
    // The eighteen three-colour rows are Sequential and carry kNotQuantitative, kNotCategorical,
    // kListPairB and both map bits. kListPairA is left clear.
    catalog.Add(u"tint88", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Tint88, {0xEFEAE4, 0xE3DCD1, 0xD5CEC4});
    catalog.Add(u"tan-green", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::TanGreen, {0xE8CEA9, 0xC2C495, 0x92B584});
    catalog.Add(u"blue75", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Blue75, {0xB8CFE3, 0x94BEDF, 0x81ABCC});
    catalog.Add(u"blue80", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Blue80, {0xC6DDF2, 0xA2CBED, 0x8FB8DA});
    catalog.Add(u"gold75", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Gold75, {0xDFCA9F, 0xD3B66E, 0xBFA35D});
    catalog.Add(u"gold80", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Gold80, {0xEDD8AD, 0xE2C37B, 0xCDB069});
    catalog.Add(u"green75", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Green75, {0xBED2B5, 0xA1C294, 0x8EAF81});
    catalog.Add(u"green80", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Green80, {0xCCE0C3, 0xAED0A1, 0x9CBC8E});
    catalog.Add(u"tan75", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Tan75, {0xDBC9B6, 0xD0B495, 0xBCA183});
    catalog.Add(u"tan80", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Tan80, {0xE9D7C4, 0xDEC2A3, 0xCAAF90});
    catalog.Add(u"teal75", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Teal75, {0xB0D3D3, 0x87C3C5, 0x75B0B1});
    catalog.Add(u"teal80", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Teal80, {0xBEE1E1, 0x95D1D2, 0x82BEBF});
    catalog.Add(u"rf_gray65", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Gray65, {0xB0B0B0, 0x9E9E9E, 0x8B8B8B});
    catalog.Add(u"rf_gray75", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Gray75, {0xCCCCCC, 0xB9B9B9, 0xA6A6A6});
    catalog.Add(u"gray80", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Gray80, {0xD7D7D7, 0xC6C6C6, 0xB6B6B6});
    catalog.Add(u"gray85", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Gray85, {0xE2E2E2, 0xD4D4D4, 0xC6C6C6});
    catalog.Add(u"gray88", Sequential, kNotQuantitative | kNotCategorical | kListPairB | kMapPairA | kMapPairB, PaletteName::Gray88, {0xE8E8E8, 0xDDDDDD, 0xD1D1D1});
    // The sixteen two-colour rows swap the list bits of the three-colour rows: kListPairA is set
    // and kListPairB is clear. Each row has exactly two entries.
    catalog.Add(u"bp_gray60", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::Gray60Pair, {0x9A9999, 0xD3D3D3});
    catalog.Add(u"bp_gray50", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::Gray50Pair, {0x7F7F7F, 0xC1C1C1});
    catalog.Add(u"bp_gray40", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::Gray40Pair, {0x666666, 0xA6A6A6});
    catalog.Add(u"bp_gray30", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::Gray30Pair, {0x4E4E4E, 0x8B8B8B});
    catalog.Add(u"bp_brown", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::BrownPair, {0x89573B, 0xB99E90});
    catalog.Add(u"bp_red", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::RedPair, {0xC43538, 0xE09992});
    catalog.Add(u"bp_orange", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::OrangePair, {0xEF8030, 0xFFDCC7});
    catalog.Add(u"bp_yellow", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::YellowPair, {0xEDD93C, 0xF8E8A8});
    catalog.Add(u"bp_ltgreen", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::LightGreenPair, {0x97C66E, 0xDBEFC6});
    catalog.Add(u"bp_green", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::GreenPair, {0x489440, 0xAFCFA7});
    catalog.Add(u"bp_forest", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::ForestPair, {0x246030, 0x809A81});
    catalog.Add(u"bp_teal", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::TealPair, {0x2F999C, 0xAFD6D7});
    catalog.Add(u"bp_brightblue", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::BrightBluePair, {0x0294D1, 0xA9D4F7});
    catalog.Add(u"bp_blue", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::BluePair, {0x005D98, 0x839ABC});
    catalog.Add(u"bp_grayblue", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::GrayBluePair, {0x657F92, 0xB4C0C9});
    catalog.Add(u"bp_purple", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kMapPairA | kMapPairB, PaletteName::PurplePair, {0x6C55A7, 0xAB9DC4});

    // Map ramps, then the light and dark variants of the area and map ramps.
    catalog.Add(u"lumora-map-blue-green", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::MapBlueGreen,
                {0xE0E6C3, 0xA5CDA8, 0x5DB49F, 0x05969E, 0x027491});
    // The map rows have five colours each. blue-green and temperatur leave
    // kNotCategoricalOrQuantitative clear, and the other five set it.
    catalog.Add(u"lumora-map-brown", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::MapBrown,
                {0xEDDAC1, 0xD6B694, 0xBF926A, 0xA86F43, 0x8B4F2C});
    catalog.Add(u"lumora-map-purple", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::MapPurple,
                {0xE1DAEC, 0xBFB3DA, 0x9D8DC8, 0x786AB6, 0x534B94});
    catalog.Add(u"lumora-map-grey", Sequential, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::MapGrey,
                {0xE2E2E2, 0xBEBEBE, 0x9B9B9B, 0x797979, 0x595959});
    catalog.Add(u"lumora-map-orange-blue", Diverging, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::MapOrangeBlue,
                {0xB75F29, 0xDD9D79, 0xE2E2E2, 0x89AFD5, 0x247DB7});
    catalog.Add(u"lumora-map-light-red-green", Diverging, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kNotCategoricalOrQuantitative, PaletteName::MapLightRedGreen,
                {0xE99492, 0xF8C0BD, 0xF1F1F1, 0xBBD5B0, 0x8DB67D});
    // Like the other diverging map rows, it has its middle entry at index 2.
    catalog.Add(u"lumora-map-temperatur", Diverging, kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB, PaletteName::MapTemperature,
                {0x0378B4, 0x83AFDB, 0xE6E8EC, 0xEC9485, 0xC5483B});
    // The light variants carry kNotQuantitative, kNotCategorical, both list bits and kMapPairB,
    // with kMapPairA clear. They reuse the display name of their base row, so area-red,
    // area-red-light and area-red-dark all show PaletteName::AreaRed. Only the identifier tells
    // them apart.
    catalog.Add(
        u"area-red-light", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairB, PaletteName::AreaRed,
        {0xFFE9E8, 0xFFDEDC, 0xFFD2CF, 0xFFC7C3, 0xFFBBB6, 0xFFAFA9, 0xFFA39B, 0xFF968D, 0xFB8C81, 0xF38378, 0xEB7A6E});
    catalog.Add(
        u"area-green-light", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairB, PaletteName::AreaGreen,
        {0xF2F2DB, 0xE8EBC9, 0xDEE4B8, 0xD3DDA7, 0xC7D797, 0xBAD187, 0xACCA77, 0xA0C36F, 0x94BC68, 0x88B560, 0x7CAE59});
    catalog.Add(
        u"area-brown-light", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairB, PaletteName::AreaBrown,
        {0xFBEBDB, 0xF6E1CD, 0xF2D7BE, 0xEECDB0, 0xE9C3A2, 0xE5B895, 0xE1AE88, 0xD9A480, 0xD29B78, 0xCA9270, 0xC38968});
    // Twenty-one entries, matching area-red-green.
    catalog.Add(u"area-red-green-light", Diverging, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairB, PaletteName::AreaRedGreen,
                {0xE97B73, 0xF3837A, 0xFC8C82, 0xFE988F, 0xFFA59C, 0xFFB2A9, 0xFFBEB7,
                 0xFFCAC3, 0xFFD6D1, 0xFFE1DE, 0xF6F0E1, 0xE0ECD5, 0xD4E4C6, 0xC8DDB6,
                 0xBCD6A7, 0xB0CE98, 0xA4C789, 0x98C07A, 0x8BB86B, 0x83B063, 0x7BA85B});
    // The light map rows keep the five-colour length of their base rows.
    catalog.Add(u"lumora-map-blue-green-light", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairB, PaletteName::MapBlueGreen,
                {0xF0F3DC, 0xC7E3C8, 0x96D2C2, 0x64C0C7, 0x57A8C6});
    catalog.Add(u"lumora-map-brown-light", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairB, PaletteName::MapBrown,
                {0xF9ECDB, 0xEBD3BA, 0xDEBA9C, 0xD2A17F, 0xBE8A6E});
    catalog.Add(u"lumora-map-purple-light", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairB, PaletteName::MapPurple,
                {0xF0ECF7, 0xDBD2ED, 0xC4B8E2, 0xAC9FD8, 0x9489C1});
    catalog.Add(u"lumora-map-grey-light", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairB, PaletteName::MapGrey,
                {0xF3F3F3, 0xDBDBDB, 0xC4C4C4, 0xACACAC, 0x969696});
    catalog.Add(u"lumora-map-orange-blue-light", Diverging, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairB, PaletteName::MapOrangeBlue,
                {0xDE956C, 0xF2C0A5, 0xF1F1F1, 0xB3CDEB, 0x7CAAD7});
    catalog.Add(u"lumora-map-temperatur-light", Diverging, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairB, PaletteName::MapTemperature,
                {0x72A5D5, 0xAFCCED, 0xF1F4F7, 0xF7BBB0, 0xE08A7B});
    // The dark variants mirror the light ones, with kMapPairA set and kMapPairB clear. Their
    // lengths do not follow the base rows: the area dark rows have five colours against eleven.
    catalog.Add(u"area-red-dark", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA, PaletteName::AreaRed,
                {0xDC5950, 0xC3423E, 0xAA292D, 0x8C1721, 0x6B0E18});
    catalog.Add(u"area-green-dark", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA, PaletteName::AreaGreen,
                {0x6A923B, 0x4E7D2B, 0x33681C, 0x1C5315, 0x0D3E10});
    catalog.Add(u"area-brown-dark", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA, PaletteName::AreaBrown,
                {0xAC7C54, 0x976440, 0x824C2C, 0x683821, 0x4B271A});
    // Three entries against 21 for area-red-green, so the middle entry is index 1.
    catalog.Add(u"area-red-green-dark", Diverging, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA, PaletteName::AreaRedGreen, {0x9E292B, 0xA5A096, 0x2F6022});
    catalog.Add(u"lumora-map-blue-green-dark", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA, PaletteName::MapBlueGreen,
                {0xA7B780, 0x679D75, 0x1D8172, 0x026069, 0x004155});
    catalog.Add(u"lumora-map-brown-dark", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA, PaletteName::MapBrown,
                {0xC7A67A, 0xAA845C, 0x8E6441, 0x724528, 0x552813});
    catalog.Add(u"lumora-map-purple-dark", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA, PaletteName::MapPurple,
                {0xB2A5C9, 0x9183B1, 0x706299, 0x4E4383, 0x2C2864});
    catalog.Add(u"lumora-map-grey-dark", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA, PaletteName::MapGrey,
                {0xB0B0B0, 0x8D8D8D, 0x6A6A6A, 0x4A4A4A, 0x2C2C2C});
    catalog.Add(u"lumora-map-orange-blue-dark", Diverging, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA, PaletteName::MapOrangeBlue,
                {0x7A2F0B, 0xA46C53, 0xB0B0B0, 0x5D7C9E, 0x014A75});
    // Three entries, while the other temperatur rows have five.
    catalog.Add(u"lumora-map-temperatur-dark", Diverging, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA, PaletteName::MapTemperature,
                {0x024F7C, 0xA9ABAF, 0x8F221C});

    // Multi-ordinal palettes: no display name of their own, flags set after the colours.
    catalog.AddMultiOrdinal(u"multiordinal_blue_10_0", {0x4E79A7, 0x618DB7, 0x75A1C7, 0x8AB6D8, 0xA0CBE8});
    // The twenty multi-ordinal rows all have five colours. They come in two sets of ten
    // identifiers, with and without the _10_0 suffix.
    catalog.AddMultiOrdinal(u"multiordinal_orange_10_0", {0xF28E2B, 0xF69A41, 0xF9A655, 0xFCB269, 0xFFBE7D});
    catalog.AddMultiOrdinal(u"multiordinal_green_10_0", {0x59A14F, 0x66AD5A, 0x72B966, 0x7FC571, 0x8CD17D});
    catalog.AddMultiOrdinal(u"multiordinal_gold_10_0", {0xB6992D, 0xC5A63B, 0xD3B348, 0xE2C056, 0xF1CE63});
    catalog.AddMultiOrdinal(u"multiordinal_teal_10_0", {0x499894, 0x59A19C, 0x69AAA5, 0x77B3AD, 0x86BCB6});
    catalog.AddMultiOrdinal(u"multiordinal_red_10_0", {0xE15759, 0xE96969, 0xF17B79, 0xF88C89, 0xFF9D9A});
    catalog.AddMultiOrdinal(u"multiordinal_gray_10_0", {0x79706E, 0x877F7C, 0x968D8A, 0xA59D99, 0xB4ACA8});
    catalog.AddMultiOrdinal(u"multiordinal_pink_10_0", {0xD37295, 0xDD85A4, 0xE799B3, 0xF1ACC2, 0xFABFD2});
    catalog.AddMultiOrdinal(u"multiordinal_purple_10_0", {0xB07AA1, 0xB985AB, 0xC290B4, 0xCB9BBE, 0xD4A6C8});
    catalog.AddMultiOrdinal(u"multiordinal_brown_10_0", {0x9D7660, 0xAC8571, 0xBA9582, 0xC9A594, 0xD7B5A6});
    // This row starts the ten identifiers without the _10_0 suffix.
    catalog.AddMultiOrdinal(u"multiordinal_blue", {0x1F77B4, 0x4F8AC1, 0x729ECE, 0x90B2DB, 0xAEC7E8});
    catalog.AddMultiOrdinal(u"multiordinal_orange", {0xFF7F0E, 0xFF8F31, 0xFF9E4A, 0xFFAC61, 0xFFBB78});
    catalog.AddMultiOrdinal(u"multiordinal_green", {0x2CA02C, 0x4CB045, 0x67BF5C, 0x80CF73, 0x98DF8A});
    catalog.AddMultiOrdinal(u"multiordinal_red", {0xD62728, 0xE24A42, 0xED665D, 0xF77F79, 0xFF9896});
    catalog.AddMultiOrdinal(u"multiordinal_purple", {0x9467BD, 0xA179C3, 0xAD8BC9, 0xB99ECF, 0xC5B0D5});
    catalog.AddMultiOrdinal(u"multiordinal_brown", {0x8C564B, 0x9A675C, 0xA8786E, 0xB68A81, 0xC49C94});
    catalog.AddMultiOrdinal(u"multiordinal_pink", {0xE377C2, 0xE887C6, 0xED97CA, 0xF2A7CE, 0xF7B6D2});
    catalog.AddMultiOrdinal(u"multiordinal_gray", {0x7F7F7F, 0x909090, 0xA2A2A2, 0xB4B4B4, 0xC7C7C7});
    catalog.AddMultiOrdinal(u"multiordinal_gold", {0xBCBD22, 0xC5C443, 0xCDCC5D, 0xD4D376, 0xDBDB8D});
    catalog.AddMultiOrdinal(u"multiordinal_teal", {0x17BECF, 0x4EC5D4, 0x6DCCDA, 0x87D3DF, 0x9EDAE5});

    // Density (heatmap) ramps: light backgrounds go light to dark, dark backgrounds dark to light.
    catalog.Add(u"density_light_orange", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kHeatmap, PaletteName::DensityLightOrange,
                {0xFEF2E5, 0xFBDDBF, 0xF8C79B, 0xF4B178, 0xEF9A58, 0xEA8338, 0xDC6E29, 0xC95E26, 0xB54E23, 0xA13F1F});
    // The ten density rows are the only ones with kHeatmap, and their flag word is
    // kMultiOrdinalFlags plus kHeatmap. Most have 10 colours, light_multicolor and dark_red have
    // 9, and dark_multicolor has 7.
    catalog.Add(u"density_light_grayred", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kHeatmap, PaletteName::DensityLightGrayRed,
                {0xEEEEEE, 0xEED5D2, 0xECBCB6, 0xE8A39C, 0xE28A82, 0xDB706A, 0xD15653, 0xBD4243, 0xA92D33, 0x961424});
    catalog.Add(u"density_light_blueteal", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kHeatmap, PaletteName::DensityLightBlueTeal,
                {0xDAF7F4, 0xB9E4E4, 0x98D2D7, 0x76BFCC, 0x51ADC3, 0x1F9ABA, 0x0185AB, 0x027199, 0x015D87, 0x014A75});
    catalog.Add(u"density_light_grayteal", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kHeatmap, PaletteName::DensityLightGrayTeal,
                {0xEEEEEE, 0xCFDDDD, 0xB1CCCD, 0x92BCBD, 0x73ABAE, 0x509B9F, 0x278A90, 0x01797F, 0x02666C, 0x025459});
    catalog.Add(u"density_light_multicolor", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kHeatmap, PaletteName::DensityLightMulticolor,
                {0xF8F4E0, 0xF4DE88, 0xFCBF4C, 0xFE9D55, 0xF47F63, 0xE5626F, 0xC0548A, 0x7957A0, 0x355393});
    // The five dark-background rows carry the same flags as the five light ones above.
    catalog.Add(u"density_dark_blue", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kHeatmap, PaletteName::DensityDarkBlue,
                {0x333538, 0x394957, 0x395E78, 0x31749A, 0x0A8CBD, 0x01A3D8, 0x4FB8E6, 0x86CCEE, 0xB2E1F7, 0xDEF4FF});
    catalog.Add(u"density_dark_red", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kHeatmap, PaletteName::DensityDarkRed,
                {0x383433, 0x653F3A, 0x934940, 0xC15145, 0xF05849, 0xFA806B, 0xFFA491, 0xFFC8BA, 0xFFE9E4});
    catalog.Add(u"density_dark_green", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kHeatmap, PaletteName::DensityDarkGreen,
                {0x333533, 0x3D4B3A, 0x47613F, 0x517844, 0x5D8F47, 0x6BA64B, 0x8DBA6D, 0xADCD8F, 0xCCE1B3, 0xEAF5D9});
    catalog.Add(u"density_dark_gold", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kHeatmap, PaletteName::DensityDarkGold,
                {0x363432, 0x524532, 0x6C5831, 0x856B2F, 0x9F802A, 0xB79522, 0xCCAC3C, 0xDFC367, 0xF2DB90, 0xFFF3CF});
    catalog.Add(u"density_dark_multicolor", Sequential, kNotQuantitative | kNotCategorical | kListPairA | kListPairB | kMapPairA | kMapPairB | kHeatmap, PaletteName::DensityDarkMulticolor,
                {0x373737, 0x1F5287, 0x197D8C, 0x29A869, 0x95CE3F, 0xFFE800, 0xFFFFFF});

    // Returned by value, so the caller owns all 169 palettes, in call order.
    return list;
}

} // namespace lumstylemodel::detail
