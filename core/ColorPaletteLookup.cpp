/*
 * Serves colour palettes by identifier and by role. A built-in list is built once per process and
 * shared by every lookup object, and each ColorPaletteLookup also owns palettes added at run time.
 * GetOnce creates three const tables lazily behind untyped slots: the built-in list with its hash
 * index, the default palette identifier for each role per theme, and the multi-ordinal identifier
 * lists per theme. Role lookups ask the optional preference provider first and fall back to the
 * theme's table. The list getters walk built-in palettes before custom ones and select by type and
 * flag bits.
 */
#include <lumstylemodel/ColorPaletteLookup.h>

#include "core/PaletteCatalog.h"

#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/InitOnce.h>

#include <boost/any.hpp>

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <utility>

namespace {

// The source unit named by ThrowLogicException for failures raised here.
char const *const s_sourceUnit = "main/core/ColorPaletteLookup";
// The room for custom palettes made when the first one is added.
constexpr std::size_t s_firstCustomRoom = 8;

// The built-in list with an index by identifier, so that GetPalette is one
// hash probe instead of a walk over every identifier. The index points into
// the palettes of the list, which never change once built.
struct BuiltInPalettes {
    // Owns the built-in palettes. byId points at the palettes themselves, which stay put even if
    // the vector of unique_ptrs reallocates.
    std::vector<std::unique_ptr<LumoraColorPalette>> list;
    std::unordered_map<TString, LumoraColorPalette const *> byId;
};

using DefaultPaletteIDs = std::unordered_map<StyleTheme, std::unordered_map<DefaultPaletteType, ColorPaletteID>>;
using DefaultMultiOrdinalPaletteIDs = std::unordered_map<StyleTheme, std::vector<ColorPaletteID>>;

// Each slot is null until its table is built and holds the table's address afterwards; GetOnce
// reads them through std::atomic_ref.
void *s_paletteList = nullptr;
void *s_defaultPaletteIDs = nullptr;
void *s_defaultMultiOrdinalPaletteIDs = nullptr;

// Builds the catalogue and its index and hands them over as a shared_ptr to const inside a
// boost::any. When two palettes share an identifier, emplace keeps the first.
boost::any *CreatePaletteList(void *) {
    auto palettes = std::make_shared<BuiltInPalettes>();
    palettes->list = lumstylemodel::detail::BuildPaletteCatalog();
    palettes->byId.reserve(palettes->list.size());
    for (auto const &palette : palettes->list)
        palettes->byId.emplace(palette->GetPaletteId().AsString(), palette.get());
    return new boost::any(std::shared_ptr<BuiltInPalettes const>(std::move(palettes)));
}

// Maps each role to a palette identifier, per theme.
boost::any *CreateDefaultPaletteIDs(void *) {
    auto const ids = [](std::initializer_list<std::pair<DefaultPaletteType, char16_t const *>> entries) {
        std::unordered_map<DefaultPaletteType, ColorPaletteID> map;
        for (auto const &[role, id] : entries)
            map.emplace(role, ColorPaletteID(TString(id)));
        return map;
    };
    auto table = std::make_shared<DefaultPaletteIDs>();
    // StyleTheme4 has a table of its own.
    table->emplace(StyleTheme4, ids({{SmallNominal, u"lumora10_10_0"},
                                     {LargeNominal, u"lumora20_10_0"},
                                     {Ordinal, u"blue_10_0"},
                                     {InterpolatedPositive, u"blue_10_0"},
                                     {InterpolatedNegative, u"orange_10_0"},
                                     {InterpolatedDiverging, u"orange_blue_diverging_10_0"},
                                     {InterpolatedPositiveLight, u"lumora-blue-light"},
                                     {InterpolatedNegativeLight, u"lumora-orange-light"},
                                     {InterpolatedDivergingLight, u"lumora-orange-blue-light"},
                                     {InterpolatedPositiveArea, u"blue_teal_10_0"},
                                     {InterpolatedNegativeArea, u"orange_gold_10_0"},
                                     {InterpolatedDivergingArea, u"orange_blue_diverging_10_0"}}));
    auto const classic = ids({{SmallNominal, u"lumora-10"},
                              {LargeNominal, u"lumora-20"},
                              {Ordinal, u"lumora-blue"},
                              {InterpolatedPositive, u"lumora-green"},
                              {InterpolatedNegative, u"lumora-red"},
                              {InterpolatedDiverging, u"lumora-red-green"},
                              {InterpolatedPositiveLight, u"lumora-green-light"},
                              {InterpolatedNegativeLight, u"lumora-red-light"},
                              {InterpolatedDivergingLight, u"lumora-red-green-light"},
                              {InterpolatedPositiveArea, u"area-green"},
                              {InterpolatedNegativeArea, u"area-red"},
                              {InterpolatedDivergingArea, u"area-red-green"}});
    // The three other themes each get a copy of one shared classic table.
    for (StyleTheme theme : {StyleTheme1, StyleTheme2, StyleTheme3})
        table->emplace(theme, classic);
    return new boost::any(std::shared_ptr<DefaultPaletteIDs const>(std::move(table)));
}

boost::any *CreateDefaultMultiOrdinalPaletteIDs(void *) {
    auto const ids = [](std::initializer_list<char16_t const *> names) {
        std::vector<ColorPaletteID> list(names.size());
        std::size_t i = 0;
        for (char16_t const *name : names)
            list[i++] = ColorPaletteID(TString(name));
        return list;
    };
    auto table = std::make_shared<DefaultMultiOrdinalPaletteIDs>();
    // The order of each list is the order in which GetDefaultMultiOrdinalPalettes returns its
    // palettes.
    table->emplace(StyleTheme4, ids({u"multiordinal_blue_10_0", u"multiordinal_orange_10_0", u"multiordinal_green_10_0",
                                     u"multiordinal_gold_10_0", u"multiordinal_teal_10_0", u"multiordinal_red_10_0",
                                     u"multiordinal_gray_10_0", u"multiordinal_pink_10_0", u"multiordinal_purple_10_0",
                                     u"multiordinal_brown_10_0"}));
    auto const classic = ids({u"multiordinal_blue", u"multiordinal_orange", u"multiordinal_green", u"multiordinal_red",
                              u"multiordinal_purple", u"multiordinal_brown", u"multiordinal_pink", u"multiordinal_gray",
                              u"multiordinal_gold", u"multiordinal_teal"});
    for (StyleTheme theme : {StyleTheme1, StyleTheme2, StyleTheme3})
        table->emplace(theme, classic);
    return new boost::any(std::shared_ptr<DefaultMultiOrdinalPaletteIDs const>(std::move(table)));
}

// Recovers the table's address from a holder made by a Create function; the any_cast type must
// match the stored shared_ptr<T const>, or boost::any_cast throws.
template <class T>
void *Extract(boost::any *holder) {
    return const_cast<T *>(boost::any_cast<std::shared_ptr<T const>>(*holder).get());
}

// Once built, a table is read with one acquire load; InitOnce (and its lock)
// is reached only while the slot is still empty.
template <class T>
T const *GetOnce(void *&slot, boost::any *(*create)(void *), char const *name, unsigned int errorId,
                 char16_t const *errorName) {
    // An acquire load, so a slot that is already filled is read without any lock.
    void *table = std::atomic_ref<void *>(slot).load(std::memory_order_acquire);
    if (table == nullptr) {
        // InitOnce receives the slot, the creator and Extract<T>. The slot is then loaded again,
        // and one that is still empty raises a logic exception that names the table.
        InitOnce(&slot, create, nullptr, &Extract<T>);
        table = std::atomic_ref<void *>(slot).load(std::memory_order_acquire);
        if (table == nullptr)
            ThrowLogicException(s_sourceUnit, 116, name, LumoraError::MakeError(errorId, errorName));
    }
    return static_cast<T const *>(table);
}

BuiltInPalettes const &GetBuiltInPalettes() {
    return *GetOnce<BuiltInPalettes>(s_paletteList, &CreatePaletteList, "paletteList", 0x3C5A0E21u,
                                     u"LogicException_MissingPaletteList_0x3C5A0E21");
}

DefaultPaletteIDs const &GetDefaultPaletteIDs() {
    return *GetOnce<DefaultPaletteIDs>(s_defaultPaletteIDs, &CreateDefaultPaletteIDs, "s_defaultPaletteIDs",
                                       0x3C5A0E22u, u"LogicException_MissingDefaultPaletteTable_0x3C5A0E22");
}

DefaultMultiOrdinalPaletteIDs const &GetDefaultMultiOrdinalPaletteIDs() {
    return *GetOnce<DefaultMultiOrdinalPaletteIDs>(
        s_defaultMultiOrdinalPaletteIDs, &CreateDefaultMultiOrdinalPaletteIDs, "s_defaultMultiOrdinalPaletteIDs",
        0x3C5A0E23u, u"LogicException_MissingDefaultPaletteTable_0x3C5A0E23");
}

} // namespace

IColorPalettePreferenceProvider::~IColorPalettePreferenceProvider() = default;

// Building the built-in list here keeps that cost out of later lookups. The provider may be null,
// and every method that uses it checks first.
ColorPaletteLookup::ColorPaletteLookup(std::unique_ptr<IColorPalettePreferenceProvider const> &&provider)
    : m_preferenceProvider(std::move(provider)) {
    CreateLumoraPalettes();
}

ColorPaletteLookup::~ColorPaletteLookup() {
    // The index is cleared before the palettes it points into.
    m_customById.clear();
    m_customPalettes.clear();
    m_preferenceProvider.reset();
}

void ColorPaletteLookup::CreateLumoraPalettes() { GetBuiltInPalettes(); }

template <class Visit>
void ColorPaletteLookup::ForEachPalette(Visit &&visit) const {
    // Built-in palettes are visited in catalogue order, then custom ones in the order added, so
    // every list getter returns this order.
    for (auto const &palette : GetBuiltInPalettes().list)
        visit(*palette);
    for (auto const &palette : m_customPalettes)
        visit(*palette);
}

// A rejected palette is one that is null, has an empty identifier, or has an identifier some
// palette already holds (flags 0 match any palette). It stays with the caller, and no return value
// reports the refusal.
void ColorPaletteLookup::AddCustomColorPalette(std::unique_ptr<LumoraColorPalette> &&palette) {
    // An empty identifier is what an empty user choice looks up; it must find
    // nothing, so that the theme's default stays in force.
    if (!palette || palette->GetPaletteId().AsString().IsEmpty() || GetPalette(palette->GetPaletteId(), 0) != nullptr)
        return;
    // Whatever may throw comes first (the room in the list, then the index
    // entry); the push_back into reserved room and the flag cannot fail, so a
    // failure leaves the lookup and the caller's palette as they were.
    // The room grows by doubling (reserving one more each time would copy the
    // whole list on every addition).
    if (m_customPalettes.size() == m_customPalettes.capacity())
        m_customPalettes.reserve(std::max<std::size_t>(s_firstCustomRoom, 2 * m_customPalettes.capacity()));
    // Keyed by the identifier text. The pointer stays valid after the move because only the
    // unique_ptr moves, not the palette.
    m_customById.emplace(palette->GetPaletteId().AsString(), palette.get());
    m_customPalettes.push_back(std::move(palette));
    LumoraColorPalette &stored = *m_customPalettes.back();
    // Every added palette is marked custom, which is what GetCustomPalettes selects on.
    stored.SetFlags(stored.GetFlags() | LumoraColorPalette::sm_flagCustom);
}

void ColorPaletteLookup::RemoveCustomPalette(ColorPaletteID const &id) {
    // An identifier missing from the custom index, built-in ones included, is ignored, so built-in
    // palettes cannot be removed.
    if (m_customById.erase(id.AsString()) == 0)
        return;
    // Pointers handed out earlier for this palette are invalid once it is erased.
    std::erase_if(m_customPalettes, [&id](auto const &palette) { return palette->GetPaletteId() == id; });
}

LumoraColorPalette const *ColorPaletteLookup::GetPalette(ColorPaletteID const &id, int requiredFlags) const {
    // Identifiers are unique across the built-in and custom palettes (custom
    // palettes with a taken identifier are refused), so the one palette with
    // this identifier is the first match in iteration order.
    auto const matches = [requiredFlags](LumoraColorPalette const &palette) {
        // Every bit of requiredFlags must be set, so 0 matches any palette.
        return (palette.GetFlags() & requiredFlags) == requiredFlags;
    };
    auto const &builtIn = GetBuiltInPalettes().byId;
    // A built-in hit ends the search even when its flags fail, since no custom palette can share
    // its identifier.
    if (auto const found = builtIn.find(id.AsString()); found != builtIn.end())
        return matches(*found->second) ? found->second : nullptr;
    if (auto const found = m_customById.find(id.AsString()); found != m_customById.end())
        return matches(*found->second) ? found->second : nullptr;
    return nullptr;
}

// Returns every palette, built-in first and custom after.
ColorPaletteLookup::PaletteList ColorPaletteLookup::GetLumoraPalettes() const {
    PaletteList result;
    ForEachPalette([&result](LumoraColorPalette const &palette) { result.push_back(&palette); });
    return result;
}

ColorPaletteLookup::PaletteList ColorPaletteLookup::GetCustomPalettes() const {
    PaletteList result;
    ForEachPalette([&result](LumoraColorPalette const &palette) {
        if (palette.GetFlags() & LumoraColorPalette::sm_flagCustom)
            result.push_back(&palette);
    });
    return result;
}

// Keeps the palettes whose type differs from type and that carry none of the mask bits.
ColorPaletteLookup::PaletteList ColorPaletteLookup::GetPalettesFilteredOutBy(ColorPaletteType type, int mask) const {
    PaletteList result;
    ForEachPalette([&](LumoraColorPalette const &palette) {
        if (palette.GetType() != type && (palette.GetFlags() & mask) == 0)
            result.push_back(&palette);
    });
    return result;
}

// The same as above with a list of excluded types; an empty list excludes by flags only.
ColorPaletteLookup::PaletteList
ColorPaletteLookup::GetPalettesFilteredOutByTypes(std::vector<ColorPaletteType> const &types, int mask) const {
    PaletteList result;
    ForEachPalette([&](LumoraColorPalette const &palette) {
        if (std::find(types.begin(), types.end(), palette.GetType()) == types.end() && (palette.GetFlags() & mask) == 0)
            result.push_back(&palette);
    });
    return result;
}

// Categorical: every palette except ordered-diverging ones and those flagged as not categorical.
ColorPaletteLookup::PaletteList ColorPaletteLookup::GetCategoricalPalettes() const {
    return GetPalettesFilteredOutBy(ColorPaletteTypeOrderedDiverging,
                                    LumoraColorPalette::sm_flagNotCategorical |
                                        LumoraColorPalette::sm_flagNotCategoricalOrQuantitative);
}

// Quantitative: every palette except regular ones and those flagged as not quantitative.
ColorPaletteLookup::PaletteList ColorPaletteLookup::GetQuantitativePalettes() const {
    return GetPalettesFilteredOutBy(ColorPaletteTypeRegular,
                                    LumoraColorPalette::sm_flagNotQuantitative |
                                        LumoraColorPalette::sm_flagNotCategoricalOrQuantitative);
}

ColorPaletteLookup::PaletteList ColorPaletteLookup::GetHeatmapPalettes() const {
    PaletteList result;
    ForEachPalette([&result](LumoraColorPalette const &palette) {
        if (palette.GetFlags() & LumoraColorPalette::sm_flagHeatmap)
            result.push_back(&palette);
    });
    // The second pass leaves out heatmap-flagged palettes, so no palette is listed twice, and it
    // adds non-regular palettes that are not flagged as non-quantitative.
    int const excluded = LumoraColorPalette::sm_flagHeatmap | LumoraColorPalette::sm_flagNotQuantitative |
                         LumoraColorPalette::sm_flagNotCategoricalOrQuantitative;
    ForEachPalette([&](LumoraColorPalette const &palette) {
        if (palette.GetType() != ColorPaletteTypeRegular && (palette.GetFlags() & excluded) == 0)
            result.push_back(&palette);
    });
    return result;
}

ColorPaletteLookup::PaletteList ColorPaletteLookup::GetMapPalettes() const {
    // A non-regular palette is kept unless it carries both pair flags; one flag alone does not
    // exclude it.
    int const pair = LumoraColorPalette::sm_flagMapPairA | LumoraColorPalette::sm_flagMapPairB;
    PaletteList result;
    ForEachPalette([&](LumoraColorPalette const &palette) {
        if (palette.GetType() != ColorPaletteTypeRegular && (palette.GetFlags() & pair) != pair)
            result.push_back(&palette);
    });
    return result;
}

void ColorPaletteLookup::ValidateStyleTheme(StyleTheme &theme) const {
    // Custom resolves to its base theme first, so a base of StyleThemeNone still ends at
    // StyleTheme4.
    if (theme == StyleThemeCustom)
        theme = m_customThemeBaseTheme;
    if (theme == StyleThemeNone)
        theme = StyleTheme4;
}

ColorPaletteID ColorPaletteLookup::GetDefaultPaletteID(StyleTheme theme, DefaultPaletteType role) const {
    ValidateStyleTheme(theme);
    auto const &table = GetDefaultPaletteIDs();
    auto const themeEntry = table.find(theme);
    // An unknown theme or role gives an empty identifier.
    if (themeEntry == table.end())
        return ColorPaletteID();
    auto const roleEntry = themeEntry->second.find(role);
    return roleEntry == themeEntry->second.end() ? ColorPaletteID() : roleEntry->second;
}

LumoraColorPalette const *ColorPaletteLookup::GetDefaultPalette(StyleTheme theme, DefaultPaletteType role) const {
    // The provider's choice wins only when it names an existing palette; otherwise the theme
    // default applies.
    if (m_preferenceProvider)
        if (auto const *chosen = GetPalette(m_preferenceProvider->GetId(role), 0))
            return chosen;
    if (auto const *palette = GetPalette(GetDefaultPaletteID(theme, role), 0))
        return palette;
    // Reached only when neither the choice nor the theme default exists. Callers such as the
    // diverging colour getters dereference the result unchecked and rely on this throw.
    ThrowLogicException(s_sourceUnit, 282, "palette",
                        LumoraError::MakeError(0x3C5A0E24u, u"LogicException_NoDefaultPalette_0x3C5A0E24"));
}

LumoraColorPalette const *ColorPaletteLookup::GetDefaultNominalPalette(int count, StyleTheme theme) const {
    LumoraColorPalette const *small = GetDefaultSmallNominalPalette(theme);
    // The small palette serves any count up to its own size, zero and negatives included; one more
    // switches to the large palette.
    return count <= small->GetNumColors() ? small : GetDefaultLargeNominalPalette(theme);
}

LumoraColorPalette const *ColorPaletteLookup::GetDefaultSmallNominalPalette(StyleTheme theme) const {
    return GetDefaultPalette(theme, SmallNominal);
}
LumoraColorPalette const *ColorPaletteLookup::GetDefaultLargeNominalPalette(StyleTheme theme) const {
    return GetDefaultPalette(theme, LargeNominal);
}
LumoraColorPalette const *ColorPaletteLookup::GetDefaultOrdinalPalette(StyleTheme theme) const {
    return GetDefaultPalette(theme, Ordinal);
}
LumoraColorPalette const *ColorPaletteLookup::GetDefaultInterpolatedPositivePalette(StyleTheme theme) const {
    return GetDefaultPalette(theme, InterpolatedPositive);
}
LumoraColorPalette const *ColorPaletteLookup::GetDefaultInterpolatedNegativePalette(StyleTheme theme) const {
    return GetDefaultPalette(theme, InterpolatedNegative);
}
LumoraColorPalette const *ColorPaletteLookup::GetDefaultInterpolatedDivergingPalette(StyleTheme theme) const {
    return GetDefaultPalette(theme, InterpolatedDiverging);
}
LumoraColorPalette const *ColorPaletteLookup::GetDefaultInterpolatedPositiveLightPalette(StyleTheme theme) const {
    return GetDefaultPalette(theme, InterpolatedPositiveLight);
}
LumoraColorPalette const *ColorPaletteLookup::GetDefaultInterpolatedNegativeLightPalette(StyleTheme theme) const {
    return GetDefaultPalette(theme, InterpolatedNegativeLight);
}
LumoraColorPalette const *ColorPaletteLookup::GetDefaultInterpolatedDivergingLightPalette(StyleTheme theme) const {
    return GetDefaultPalette(theme, InterpolatedDivergingLight);
}
LumoraColorPalette const *ColorPaletteLookup::GetDefaultInterpolatedPositiveAreaPalette(StyleTheme theme) const {
    return GetDefaultPalette(theme, InterpolatedPositiveArea);
}
LumoraColorPalette const *ColorPaletteLookup::GetDefaultInterpolatedNegativeAreaPalette(StyleTheme theme) const {
    return GetDefaultPalette(theme, InterpolatedNegativeArea);
}
LumoraColorPalette const *ColorPaletteLookup::GetDefaultInterpolatedDivergingAreaPalette(StyleTheme theme) const {
    return GetDefaultPalette(theme, InterpolatedDivergingArea);
}

ColorPaletteLookup::PaletteList ColorPaletteLookup::GetDefaultMultiOrdinalPalettes(StyleTheme theme) const {
    PaletteList result;
    // Identifiers that name no palette are skipped.
    auto const collect = [this, &result](std::vector<ColorPaletteID> const &ids) {
        for (ColorPaletteID const &id : ids)
            if (auto const *palette = GetPalette(id, 0))
                result.push_back(palette);
    };
    // Without a provider there is no user choice: go straight to the theme's list.
    if (m_preferenceProvider)
        collect(m_preferenceProvider->GetMultiOrdinalIDs());
    // A user list that resolves even partly is used as it stands, without filling in from the
    // theme.
    if (!result.empty())
        return result;
    ValidateStyleTheme(theme);
    auto const &table = GetDefaultMultiOrdinalPaletteIDs();
    // An unknown theme gives an empty list.
    if (auto const entry = table.find(theme); entry != table.end())
        collect(entry->second);
    return result;
}

ColorObject ColorPaletteLookup::GetDefaultDivergingPositiveColor(StyleTheme theme) const {
    LumoraColorPalette const *palette = GetDefaultInterpolatedDivergingPalette(theme);
    // The last colour. On an empty palette -1 becomes 0 in GetColor, which then returns
    // MissingColor.
    return palette->GetColor(palette->GetNumColors() - 1);
}

ColorObject ColorPaletteLookup::GetDefaultDivergingNegativeColor(StyleTheme theme) const {
    return GetDefaultInterpolatedDivergingPalette(theme)->GetColor(0);
}

ColorObject ColorPaletteLookup::GetDefaultDivergingMiddleColor(StyleTheme theme) const {
    LumoraColorPalette const *palette = GetDefaultInterpolatedDivergingPalette(theme);
    // The middle index rounds down: 7 colours give index 3, and 10 give index 5, the upper of the
    // two centre colours.
    return palette->GetColor(palette->GetNumColors() / 2);
}

ColorObject ColorPaletteLookup::GetDefaultSequentialBaseColor(StyleTheme theme) const {
    // The first colour of the default positive ramp.
    return GetDefaultInterpolatedPositivePalette(theme)->GetColor(0);
}

ColorPaletteID ColorPaletteLookup::GetColorPaletteAssignment(DefaultPaletteType role) const {
    // Without a provider nobody has assigned anything.
    return m_preferenceProvider ? m_preferenceProvider->GetId(role) : ColorPaletteID();
}
