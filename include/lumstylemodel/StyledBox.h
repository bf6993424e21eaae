// The decoration of a rectangular element: fill, four borders, four corner
// radii, margins and paddings.
//
//   StyledBox box(ColorObject(255, 255, 255), BorderStyleSolid, 1, ColorObject(0, 0, 0),
//                 StyledBox::InvalidIntValue, StyledBox::InvalidIntValue, StyledBox::InvalidIntValue);
//   box.SetMargin(5, StyledBox::SideAll);
//   box.GetMargin(StyledBox::SideLeft);     // 5, from the shared value
//   box.HasMargin(StyledBox::SideLeft);     // false
//   box.UpdateMargin(StyledBox::SideLeft, 5);   // false: already the effective value
//
// Every per-side and per-corner value is optional. Location 0 holds the value
// shared by all sides (or corners); an individual location without a value of
// its own reads the shared one. Location numbers are not checked: a number
// outside 0 to 4 is stored and read like any other, but the totals and the
// clean-up of the Update operations never look at it.
//
// The default constructor and LoadFromPrefs read the session's preferences
// (SessionContext::Get().GetIPreferences()); without a preference store they
// raise the "Null pointer dereferenced" LogicException.
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/LineStyle.h>
#include <lumstylemodel/StyleEnumerations.h>
#include <lumstylemodel/foundation/Color.h>
#include <lumstylemodel/foundation/TString.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace lumstylemodel::detail {
// At most one value per location. Locations 0 to 4 live inline; any other
// number goes to a map, so that it is stored like the rest without costing
// the common case an allocation.
template <class Location, class Value>
class LocationValues {
public:
    Value const *Find(Location location) const {
        if (IsInline(location)) {
            auto const &slot = m_inline[static_cast<std::size_t>(location)];
            return slot ? &*slot : nullptr;
        }
        auto const found = m_other.find(location);
        return found == m_other.end() ? nullptr : &found->second;
    }

    // The location's own value, else the shared value of location 0, else empty.
    Value Effective(Location location, Value const &empty) const {
        if (Value const *own = Find(location))
            return *own;
        if (location != 0) {
            if (Value const *shared = Find(Location(0)))
                return *shared;
        }
        return empty;
    }

    void Set(Location location, Value const &value) {
        if (IsInline(location))
            m_inline[static_cast<std::size_t>(location)] = value;
        else
            m_other.insert_or_assign(location, value);
    }

    // True when an entry was removed.
    bool Remove(Location location) {
        if (!IsInline(location))
            return m_other.erase(location) != 0;
        auto &slot = m_inline[static_cast<std::size_t>(location)];
        bool const had = slot.has_value();
        slot.reset();
        return had;
    }

    friend bool operator==(LocationValues const &, LocationValues const &) = default;

private:
    static bool IsInline(Location location) { return location >= 0 && location < 5; }

    std::array<std::optional<Value>, 5> m_inline;
    std::map<Location, Value> m_other;
};
} // namespace lumstylemodel::detail

class LUMSTYLEMODEL_API StyledBox {
public:
    // 0 is the value shared by all sides. Top and bottom (1, 3) make the
    // vertical totals, right and left (2, 4) the horizontal ones.
    enum SideLocation : std::int32_t {
        SideAll = 0,
        SideTop = 1,
        SideRight = 2,
        SideBottom = 3,
        SideLeft = 4
    };
    // 0 is the value shared by all corners.
    enum CornerLocation : std::int32_t {
        CornerAll = 0,
        CornerTopLeft = 1,
        CornerTopRight = 2,
        CornerBottomRight = 3,
        CornerBottomLeft = 4
    };

    static constexpr BorderStyle DefaultBorderStyle = BorderStyleNone;
    static constexpr int DefaultBorderWidth = 0;
    // Passed for padding, margin or corner radius: the value is not given.
    static constexpr int InvalidIntValue = 0xFEFEFE;
    // 1, 2, 3, 4. Built at library load, before any other static object of the library.
    static const std::vector<SideLocation> IndividualSides;
    static const std::vector<CornerLocation> IndividualCorners;

    // From the preferences "default.background.color", "default.border.width",
    // "default.border.color" and "default.border-style" (an unknown word gives none).
    StyledBox();
    // Border width, style and colour go to location 0. Padding, margin and
    // corner radius go to location 0 unless they equal InvalidIntValue.
    StyledBox(ColorObject fillColor, BorderStyle borderStyle, int borderWidth, ColorObject borderColor, int padding,
              int margin, unsigned int cornerRadius);

    // Same flags and fill colour, and the same stored entries in every family:
    // a shared value is not equal to the same value stored for each side.
    bool IsEqual(StyledBox const &other) const;
    bool operator==(StyledBox const &other) const { return IsEqual(other); }
    bool operator!=(StyledBox const &other) const { return !IsEqual(other); }

    // Getters give the effective value (see the header comment); Has tells
    // whether the location has an entry of its own.
    unsigned int GetBorderWidth(SideLocation side) const;
    bool HasBorderWidth(SideLocation side) const;
    void SetBorderWidth(unsigned int width, SideLocation side);
    // Stores width 0 for all five locations; styles and colours stay.
    void ResetBorders();

    BorderStyle GetBorderStyle(SideLocation side) const;
    bool HasBorderStyle(SideLocation side) const;
    void SetBorderStyle(BorderStyle style, SideLocation side);

    // A default-constructed colour when nothing applies.
    ColorObject GetBorderColor(SideLocation side) const;
    bool HasBorderColor(SideLocation side) const;
    void SetBorderColor(ColorObject const &color, SideLocation side);

    // Reset removes the location's own entry and tells whether there was one;
    // the Reset...s forms remove every entry. Update stores as little as it
    // can: it returns false and stores nothing when the effective value is
    // already the requested one, and an update of location 0 also removes the
    // entries of the four individual locations, so the shared value becomes
    // the only one.
    unsigned int GetCornerRadius(CornerLocation corner) const;
    bool HasCornerRadius(CornerLocation corner) const;
    void SetCornerRadius(unsigned int radius, CornerLocation corner);
    bool ResetCornerRadius(CornerLocation corner);
    void ResetCornerRadii();
    bool UpdateCornerRadius(CornerLocation corner, unsigned int radius);

    int GetMargin(SideLocation side) const;
    bool HasMargin(SideLocation side) const;
    void SetMargin(int margin, SideLocation side);
    bool ResetMargin(SideLocation side);
    void ResetMargins();
    bool UpdateMargin(SideLocation side, int margin);

    int GetPadding(SideLocation side) const;
    bool HasPadding(SideLocation side) const;
    void SetPadding(int padding, SideLocation side);
    bool ResetPadding(SideLocation side);
    void ResetPaddings();
    bool UpdatePadding(SideLocation side, int padding);

    ColorObject GetFillColor() const { return m_fillColor; }
    // Also sets has-fill to whether the colour is not fully transparent.
    void SetFillColor(ColorObject const &color);
    bool GetHasFill() const { return m_hasFill; }
    void SetHasFill(bool hasFill) { m_hasFill = hasFill; }
    bool HasAutoFill() const { return m_autoFill; }
    void SetHasAutoFill(bool autoFill) { m_autoFill = autoFill; }
    bool GetInner() const { return m_inner; }
    void SetInner(bool inner) { m_inner = inner; }

    // Sums of effective values; they wrap on overflow.
    unsigned int GetHorizontalBorderWidth() const;
    unsigned int GetVerticalBorderWidth() const;
    int GetHorizontalMargins() const;
    int GetVerticalMargins() const;
    int GetHorizontalPaddings() const;
    int GetVerticalPaddings() const;
    // Margin, border width and padding of one side.
    int GetContentInset(SideLocation side) const;
    int GetHorizontalContentInset() const;
    int GetVerticalContentInset() const;

    // Solid, dashed and dotted borders map to the line patterns of the same
    // name; every other style reads as none, and other patterns store none.
    LinePattern GetLinePattern(SideLocation side) const;
    void SetLinePattern(LinePattern pattern, SideLocation side);
    // Only location 0 is read and written. The stroke width is truncated
    // toward zero when stored; a NaN or negative width stores 0 and a width
    // beyond the range of unsigned int stores its largest value.
    LineStyle GetLineStyle() const;
    void SetLineStyle(LineStyle const &lineStyle);

    // Applies the preferences first + "." + second + "." + "background.color",
    // "border.color", "border.width" and "border-style" that exist; missing
    // ones leave the box as it is.
    void LoadFromPrefs(TString const &first, TString const &second);
    // Decodes a border-style word leniently (unknown words give none) into location 0.
    void SetPrefsBorderStyle(TString const &style);

private:
    lumstylemodel::detail::LocationValues<SideLocation, unsigned int> m_borderWidths;
    lumstylemodel::detail::LocationValues<SideLocation, BorderStyle> m_borderStyles;
    lumstylemodel::detail::LocationValues<SideLocation, ColorObject> m_borderColors;
    lumstylemodel::detail::LocationValues<CornerLocation, unsigned int> m_cornerRadii;
    lumstylemodel::detail::LocationValues<SideLocation, int> m_paddings;
    lumstylemodel::detail::LocationValues<SideLocation, int> m_margins;
    ColorObject m_fillColor;
    bool m_autoFill = false;
    bool m_hasFill = false;
    bool m_inner = false;
};
