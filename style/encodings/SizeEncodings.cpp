/*
 * Builds the size encodings, each of which fixes a minimum-to-maximum size ratio at construction.
 * The categorical ratio comes from an integer range, and the quantitative ratio is a constant.
 * Line size gets half the ratio that every other attribute gets. Range and center size encodings
 * reuse the quantitative ratio and differ only in the visitor method that they dispatch to.
 */
#include <lumstylemodel/SizeEncodings.h>

namespace {

// The attribute whose size ratios are half those of every other attribute.
constexpr StyleAttribute s_halvedRatioAttribute = StyleAttributeLineSize;

// Uses second/first when first is at least 1, and 0.1 otherwise, then doubles the result for every
// attribute except line size. For example, (4, 2) gives 0.5, which is 1.0 for a non-line
// attribute, and (0, 7) gives 0.1, which is 0.2 for a non-line attribute.
double CategoricalRatio(StyleAttribute attribute, std::pair<int, int> const &range) {
    // Divided in single precision, so (3, 1) gives 0.3333333432674408, not 1/3 in double.
    double ratio = range.first >= 1
                       ? static_cast<double>(static_cast<float>(range.second) / static_cast<float>(range.first))
                       : 0.1;
    // Doubling for the others, rather than halving line size, keeps the base ratio as the
    // line-size value.
    if (attribute != s_halvedRatioAttribute)
        ratio *= 2;
    return ratio;
}

} // namespace

CategoricalSizeEncoding::CategoricalSizeEncoding(StyleContext const &styleContext, StyleAttribute attribute,
                                                 std::pair<int, int> const &range)
    : Encoding(styleContext, attribute), m_minToMaxRatio(CategoricalRatio(attribute, range)) {}

CategoricalSizeEncoding::CategoricalSizeEncoding(CategoricalSizeEncoding const &other) = default;

CategoricalSizeEncoding::~CategoricalSizeEncoding() = default;

Attribute *CategoricalSizeEncoding::Clone() const { return new CategoricalSizeEncoding(*this); }

void CategoricalSizeEncoding::Accept(ConstEncodingVisitor &visitor) const { visitor.VisitCategoricalSize(*this); }

void CategoricalSizeEncoding::Accept(EncodingVisitor &visitor) { visitor.VisitCategoricalSize(*this); }

// The same halving rule with constants: 0.005 for line size and 0.01 for every other attribute.
QuantitativeSizeEncoding::QuantitativeSizeEncoding(StyleContext const &styleContext, StyleAttribute attribute)
    : Encoding(styleContext, attribute), m_minToMaxRatio(attribute == s_halvedRatioAttribute ? 0.005 : 0.01) {}

QuantitativeSizeEncoding::QuantitativeSizeEncoding(QuantitativeSizeEncoding const &other) = default;

QuantitativeSizeEncoding::~QuantitativeSizeEncoding() = default;

Attribute *QuantitativeSizeEncoding::Clone() const { return new QuantitativeSizeEncoding(*this); }

void QuantitativeSizeEncoding::Accept(ConstEncodingVisitor &visitor) const { visitor.VisitQuantitativeSize(*this); }

void QuantitativeSizeEncoding::Accept(EncodingVisitor &visitor) { visitor.VisitQuantitativeSize(*this); }

// Takes its ratio from QuantitativeSizeEncoding's constructor, so the line-size halving applies
// here too.
RangeSizeEncoding::RangeSizeEncoding(StyleContext const &styleContext, StyleAttribute attribute)
    : QuantitativeSizeEncoding(styleContext, attribute) {}

RangeSizeEncoding::RangeSizeEncoding(RangeSizeEncoding const &other) = default;

RangeSizeEncoding::~RangeSizeEncoding() = default;

Attribute *RangeSizeEncoding::Clone() const { return new RangeSizeEncoding(*this); }

void RangeSizeEncoding::Accept(ConstEncodingVisitor &visitor) const { visitor.VisitRangeSize(*this); }

void RangeSizeEncoding::Accept(EncodingVisitor &visitor) { visitor.VisitRangeSize(*this); }

CenterSizeEncoding::CenterSizeEncoding(StyleContext const &styleContext, StyleAttribute attribute)
    : QuantitativeSizeEncoding(styleContext, attribute) {}

CenterSizeEncoding::CenterSizeEncoding(CenterSizeEncoding const &other) = default;

CenterSizeEncoding::~CenterSizeEncoding() = default;

Attribute *CenterSizeEncoding::Clone() const { return new CenterSizeEncoding(*this); }

void CenterSizeEncoding::Accept(ConstEncodingVisitor &visitor) const { visitor.VisitCenterSize(*this); }

void CenterSizeEncoding::Accept(EncodingVisitor &visitor) { visitor.VisitCenterSize(*this); }
