// Rich text: runs of text with their emphasis. The plain text is the runs
// joined in order.
//
//   FormattedText title(u"Sales");
//   title.AddRun(u" 2026", FormattedText::Bold);
//   title.ToString();   // "Sales 2026"
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/TString.h>

#include <cstdint>
#include <vector>

// Emphasis values are separate bits, so they combine with OR: Bold | Italic stores 3 in the run's
// int32 field, which is not typed as the enum so combined values fit. Equality compares runs in
// order, both text and emphasis. Two texts with the same plain text, one as a single run "ab" and
// the other as runs "a" and "b", therefore compare unequal.
class LUMSTYLEMODEL_API FormattedText {
public:
    enum Emphasis : std::int32_t {
        Plain = 0,
        Bold = 1,
        Italic = 2,
        Underline = 4
    };

    struct Run {
        TString text;
        std::int32_t emphasis = Plain;
        friend bool operator==(Run const &, Run const &) = default;
    };

    FormattedText() = default;
    explicit FormattedText(TString const &plain);
    FormattedText(FormattedText const &) = default;
    FormattedText(FormattedText &&) noexcept = default;
    FormattedText &operator=(FormattedText const &) = default;
    FormattedText &operator=(FormattedText &&) noexcept = default;
    virtual ~FormattedText();

    void AddRun(TString text, std::int32_t emphasis = Plain);
    std::vector<Run> const &GetRuns() const { return m_runs; }
    TString ToString() const;

    friend bool operator==(FormattedText const &a, FormattedText const &b) { return a.m_runs == b.m_runs; }

private:
    std::vector<Run> m_runs;
};
