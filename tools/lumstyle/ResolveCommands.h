// The explanation of a cascade verdict as text and as JSON, shared by the
// explain and demo commands.
#pragma once

#include "tools/lumstyle/StyleQueries.h"

#include <ostream>

namespace lumstyle {

// The winner, then the applying rules in a table (best first, each with its
// score parts and the step that decided against it), then the rules that do
// not apply with the step that rejected them.
void PrintExplanation(std::ostream &out, LoadedSheet const &sheet, Query const &query,
                      StyleExplanation const &explanation, bool color);
nlohmann::json ExplanationJson(LoadedSheet const &sheet, Query const &query, StyleExplanation const &explanation);

} // namespace lumstyle
