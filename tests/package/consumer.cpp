/*
 * Exits 0 only if a legend context set to the map type reports the ID legend-map.
 */
#include <lumstylemodel/lumstylemodel.h>

int main() {
    StyleContext legend(StyleElement(29));
    legend.SetIDAsLegendType(LegendType::Map);
    return legend.GetID() == u"legend-map" ? 0 : 1;
}
