// The rule-against-query test behind ScoreComputer::FindStyleScoreForKey,
// written once over the element-distance lookup so that other forms of the
// distance table (kept for measurement) score by exactly the same steps.
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Cascade.h>
#include <lumstylemodel/StyleContext.h>

#include "style/cascade/ElementTree.h"

namespace lumstylemodel::detail {

// Whether the query's property inherits from ancestor elements, worked out
// once per computer.
struct InheritanceCache {
    bool &inherits;
    bool &known;
};

// `distance(descendant, ancestor)` gives the parent steps between two
// elements, or a negative value when the second is not the first or one of
// its ancestors.
template <class DistanceLookup>
inline bool ScoreRule(std::int32_t stylesLevel, InheritanceCache inheritance, Attribute const &rule,
                      StyleContext const &query, StyleAttribute attribute, SearchScore &score,
                      DistanceLookup const &distance) {
    StyleContext const &selector = rule.GetStyleContext();
    score.SetSourceDist(stylesLevel);

    if (selector.GetFieldType() != FieldTypeAny) {
        if (selector.GetFieldType() != query.GetFieldType())
            return false;
        score.SetFieldTypeScore(SearchScore::sm_exactMatchScore);
    }
    if (selector.GetFieldScope() != 0) {
        if (selector.GetFieldScope() != query.GetFieldScope())
            return false;
        score.SetScopeScore(SearchScore::sm_exactMatchScore);
    }
    if (selector.GetPseudoClass() != 0) {
        if (selector.GetPseudoClass() != query.GetPseudoClass())
            return false;
        score.SetHasPseudo(true);
    }
    if (selector.GetDataClass() != 0) {
        if (selector.GetDataClass() == query.GetDataClass())
            score.SetDataClassScore(SearchScore::sm_exactMatchScore);
        else if (selector.GetDataClass() == StyleDataClassSecond && query.GetDataClass() == StyleDataClassFirst)
            score.SetDataClassScore(SearchScore::sm_nearMatchScore);
        else
            return false;
    }

    int const steps = distance(query.GetElement(), selector.GetElement());
    if (steps < 0)
        return false;
    if (steps > 0) {
        if (!inheritance.known) {
            inheritance.inherits = ElementTree::Inherits(attribute);
            inheritance.known = true;
        }
        if (!inheritance.inherits)
            return false;
    }

    bool const ruleNamesFields = selector.IsFieldSpecific();
    if (ruleNamesFields && !selector.AreFieldsEqual(query))
        return false;
    if (selector.IsIDSpecific() && !selector.IsIDEqual(query))
        return false;
    if (selector.IsClassSpecific()) {
        if (!selector.IsClassEqual(query))
            return false;
        score.SetClassScore(SearchScore::sm_exactMatchScore);
    }

    score.SetHasID(selector.IsIDSpecific());
    score.SetImportant(rule.GetImportant());
    score.SetElementScore(SearchScore::sm_maximumElementScore - steps);
    StyleElement const element = selector.GetElement();
    // Rules on the highlighted, hovered and selected marks outrank field-specific ones.
    score.SetElementBeatsField(element == StyleElementHighlightedMark || element == StyleElementHoveredMark ||
                               element == StyleElementSelectedMark);
    if (query.IsFieldSpecific())
        score.SetFieldScore(ruleNamesFields ? SearchScore::sm_exactMatchScore : SearchScore::sm_nearMatchScore);
    return true;
}

} // namespace lumstylemodel::detail
