/*
 * Holds text as runs, each with an emphasis value, and ToString joins the run texts without their
 * emphasis. An empty plain text starts with no runs.
 */
#include <lumstylemodel/foundation/FormattedText.h>

FormattedText::FormattedText(TString const &plain) {
    if (!plain.IsEmpty())
        m_runs.push_back(Run{plain, Plain});
}

FormattedText::~FormattedText() = default;

void FormattedText::AddRun(TString text, std::int32_t emphasis) { m_runs.push_back(Run{std::move(text), emphasis}); }

TString FormattedText::ToString() const {
    TString plain;
    for (Run const &run : m_runs)
        plain += run.text;
    return plain;
}
