// ColorPaletteLookup under any sequence of custom palette changes, lookups,
// lists and defaults, with a preference provider that may name any palette
// or raise. A plain model keeps the custom palettes in order; every answer
// is checked against it and against the lists' documented relations.
#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/foundation/Errors.h>

#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Thrown only by ScriptedProvider, so the checks can tell a scripted failure apart from any other
// exception the lookup raises.
struct ProviderFailure : std::runtime_error {
    ProviderFailure() : std::runtime_error("provider failed") {}
};

// PickId chooses among these identifiers. They include an empty one, so refusing empty identifiers
// is exercised, and a small set, so adding an identifier that is already present happens often.
char16_t const *const s_ids[] = {u"",          u"mine",       u"second", u"lumora-10", u"blue_10_0",
                                  u"kv_default", u"unknown-id", u"third",  u"x"};

ColorPaletteID PickId(FuzzedDataProvider &input) {
    return ColorPaletteID(s_ids[input.ConsumeIntegralInRange<std::size_t>(0, std::size(s_ids) - 1)]);
}

// Shared with the provider: the choices it hands out and whether it raises.
struct ProviderScript {
    // GetMultiOrdinalIDs returns the whole list and GetId indexes it by role. Cases 5 and 6 of the
    // main loop rewrite this script between calls, so the provider's answers change while the
    // lookup holds it.
    std::vector<ColorPaletteID> choices;
    bool raises = false;
};

// Answers from the shared script at call time; while raises is set, every call throws
// ProviderFailure instead.
class ScriptedProvider : public IColorPalettePreferenceProvider {
public:
    explicit ScriptedProvider(ProviderScript const &script) : m_script(script) {}
    ColorPaletteID GetId(DefaultPaletteType role) const override {
        if (m_script.raises)
            throw ProviderFailure();
        auto const index = static_cast<std::size_t>(role);
        // A role past the end of choices gets an empty identifier, e.g. role 3 when only two
        // choices are set.
        return index < m_script.choices.size() ? m_script.choices[index] : ColorPaletteID();
    }
    std::vector<ColorPaletteID> GetMultiOrdinalIDs() const override {
        if (m_script.raises)
            throw ProviderFailure();
        return m_script.choices;
    }

private:
    // Held by reference, so the script must outlive the provider; it does, because the script is
    // declared before the lookup in LLVMFuzzerTestOneInput and is therefore destroyed after it.
    ProviderScript const &m_script;
};

// Model row for one accepted custom palette: its identifier, the flags it was made with (custom
// bit cleared), and the address the lookup must keep handing back.
struct CustomEntry {
    ColorPaletteID id;
    int flags;
    LumoraColorPalette const *address;
};

bool Contains(ColorPaletteLookup::PaletteList const &list, LumoraColorPalette const *palette) {
    return std::find(list.begin(), list.end(), palette) != list.end();
}

// The full list must be the built-ins followed by the custom palettes in insertion order. Each
// custom palette must keep its address, carry its own flags plus the custom flag, and be found by
// identifier. With everyList, every entry of the four typed lists must also be a non-null member
// of the full list.
void CheckLists(ColorPaletteLookup const &lookup, std::vector<CustomEntry> const &model, std::size_t builtInCount,
                bool everyList) {
    ColorPaletteLookup::PaletteList const all = lookup.GetLumoraPalettes();
    FUZZ_CHECK(all.size() == builtInCount + model.size());
    ColorPaletteLookup::PaletteList const custom = lookup.GetCustomPalettes();
    FUZZ_CHECK(custom.size() == model.size());
    for (std::size_t i = 0; i < model.size(); ++i) {
        FUZZ_CHECK(custom[i] == model[i].address);
        // Custom palettes sit right after the built-ins, e.g. with 10 built-ins model[0] must be
        // all[10].
        FUZZ_CHECK(all[builtInCount + i] == model[i].address);
        FUZZ_CHECK(custom[i]->GetFlags() == (model[i].flags | LumoraColorPalette::sm_flagCustom));
        FUZZ_CHECK(lookup.GetPalette(model[i].id, 0) == model[i].address);
    }
    if (!everyList)
        return;
    std::unordered_set<LumoraColorPalette const *> const known(all.begin(), all.end());
    for (auto const &list : {lookup.GetCategoricalPalettes(), lookup.GetQuantitativePalettes(),
                             lookup.GetHeatmapPalettes(), lookup.GetMapPalettes()})
        for (LumoraColorPalette const *palette : list)
            FUZZ_CHECK(palette != nullptr && known.contains(palette));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    ProviderScript script;
    std::unique_ptr<IColorPalettePreferenceProvider const> provider;
    if (input.ConsumeBool())
        provider = std::make_unique<ScriptedProvider>(script);
    ColorPaletteLookup lookup(std::move(provider));
    // Counted before any custom palette exists; every later check assumes the built-in set never
    // changes, whatever is removed.
    std::size_t const builtInCount = lookup.GetLumoraPalettes().size();
    std::vector<CustomEntry> model;

    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 9)) {
        case 0: {
            ColorPaletteID const id = PickId(input);
            // The custom bit is cleared from the random flags so the model can predict the stored
            // flags as flags | sm_flagCustom.
            int const flags = input.ConsumeIntegralInRange(0, 0x1FF) & ~LumoraColorPalette::sm_flagCustom;
            auto palette = std::make_unique<LumoraColorPalette>(
                id, ColorPaletteType(input.ConsumeIntegralInRange(0, 6)), CoreData::StringIdNone, flags);
            for (int i = input.ConsumeIntegralInRange(0, 4); i > 0; --i)
                palette->AddColor(ColorObject(i * 40, 255 - i * 40, i));
            // Taken before the move so the model can later compare it with the pointers the lookup
            // returns.
            LumoraColorPalette const *const address = palette.get();
            // An empty identifier is refused as a taken one is.
            bool const taken = lookup.GetPalette(id, 0) != nullptr || id.AsString().IsEmpty();
            lookup.AddCustomColorPalette(std::move(palette));
            // An accepted palette is taken and the pointer left null; a refused one must come back
            // in the caller's pointer with its flags unchanged.
            FUZZ_CHECK((palette == nullptr) == !taken);
            if (taken)
                FUZZ_CHECK(palette->GetFlags() == flags);
            else
                model.push_back({id, flags, address});
            break;
        }
        case 1: {
            ColorPaletteID const id = PickId(input);
            lookup.RemoveCustomPalette(id);
            // Only custom entries are in the model, so if the identifier names a built-in palette
            // the count check then requires that built-in palette to remain.
            std::erase_if(model, [&id](CustomEntry const &entry) { return entry.id == id; });
            break;
        }
        case 2: {
            ColorPaletteID const id = PickId(input);
            int const required = input.ConsumeIntegralInRange(0, 0x1FF);
            // Any palette found must carry the requested identifier and every required flag bit;
            // required 0 accepts any flags.
            LumoraColorPalette const *found = lookup.GetPalette(id, required);
            if (found) {
                FUZZ_CHECK(found->GetPaletteId() == id);
                FUZZ_CHECK((found->GetFlags() & required) == required);
            }
            FUZZ_CHECK(lookup.HasPalette(id) == (lookup.GetPalette(id, 0) != nullptr));
            break;
        }
        // Adding null must change nothing, which the list check after the switch confirms.
        case 3: lookup.AddCustomColorPalette(nullptr); break;
        case 4: {
            // Types -1 and 7 fall outside the range used to build palettes, and the call must
            // still be handled.
            auto const type = ColorPaletteType(input.ConsumeIntegralInRange(-1, 7));
            int const mask = input.ConsumeIntegralInRange(0, 0x1FF);
            // Every palette in the filtered-out list must differ in type and share no flag bit
            // with the mask.
            for (LumoraColorPalette const *palette : lookup.GetPalettesFilteredOutBy(type, mask))
                FUZZ_CHECK(palette->GetType() != type && (palette->GetFlags() & mask) == 0);
            break;
        }
        case 5:
            // Replaces the provider's choices with 0 to 12 identifiers, which may name no palette
            // at all.
            script.choices.clear();
            for (int i = input.ConsumeIntegralInRange(0, 12); i > 0; --i)
                script.choices.push_back(PickId(input));
            break;
        case 6: script.raises = input.ConsumeBool(); break;
        case 7: lookup.SetCustomThemeBaseTheme(StyleTheme(input.ConsumeIntegralInRange(-1, 7))); break;
        case 8: {
            auto const theme = StyleTheme(input.ConsumeIntegralInRange(-1, 7));
            // Any int, including zero and negative values, is passed as the count.
            int const count = input.ConsumeIntegral<int>();
            using Getter = LumoraColorPalette const *(ColorPaletteLookup::*)(StyleTheme) const;
            Getter const getters[] = {
                &ColorPaletteLookup::GetDefaultLargeNominalPalette,
                &ColorPaletteLookup::GetDefaultOrdinalPalette,
                &ColorPaletteLookup::GetDefaultInterpolatedPositivePalette,
                &ColorPaletteLookup::GetDefaultInterpolatedNegativePalette,
                &ColorPaletteLookup::GetDefaultInterpolatedDivergingPalette,
                &ColorPaletteLookup::GetDefaultInterpolatedPositiveLightPalette,
                &ColorPaletteLookup::GetDefaultInterpolatedNegativeLightPalette,
                &ColorPaletteLookup::GetDefaultInterpolatedDivergingLightPalette,
                &ColorPaletteLookup::GetDefaultInterpolatedPositiveAreaPalette,
                &ColorPaletteLookup::GetDefaultInterpolatedNegativeAreaPalette,
                &ColorPaletteLookup::GetDefaultInterpolatedDivergingAreaPalette,
            };
            try {
                // ConsumeBool picks either the count-based nominal getter or one of the eleven
                // theme-only getters.
                LumoraColorPalette const *palette =
                    input.ConsumeBool()
                        ? lookup.GetDefaultNominalPalette(count, theme)
                        : (lookup.*getters[input.ConsumeIntegralInRange<std::size_t>(0, std::size(getters) - 1)])(theme);
                FUZZ_CHECK(palette != nullptr);
                // Whatever the provider names, the default returned must be one of the palettes
                // the lookup lists.
                FUZZ_CHECK(Contains(lookup.GetLumoraPalettes(), palette));
                for (LumoraColorPalette const *each : lookup.GetDefaultMultiOrdinalPalettes(theme))
                    FUZZ_CHECK(each != nullptr && Contains(lookup.GetLumoraPalettes(), each));
                (void)lookup.GetDefaultDivergingMiddleColor(theme);
                (void)lookup.GetDefaultDivergingPositiveColor(theme);
                (void)lookup.GetDefaultDivergingNegativeColor(theme);
                (void)lookup.GetDefaultSequentialBaseColor(theme);
            } catch (ProviderFailure const &) {
                // ProviderFailure may escape only while the script raises; with no provider it can
                // never be thrown.
                FUZZ_CHECK(script.raises);
            } catch (LogicException const &) {
                // A theme without defaults.
            }
            break;
        }
        case 9: {
            // Roles 0 to 11; GetId maps roles past the end of choices to an empty identifier.
            auto const role = DefaultPaletteType(input.ConsumeIntegralInRange(0, 11));
            try {
                (void)lookup.GetColorPaletteAssignment(role);
            } catch (ProviderFailure const &) {
                FUZZ_CHECK(script.raises);
            }
            break;
        }
        }
        // Runs after every operation, with only the cheaper checks.
        CheckLists(lookup, model, builtInCount, false);
    }
    // The four typed lists are checked once, at the end.
    CheckLists(lookup, model, builtInCount, true);
    return 0;
}
