#pragma once

#include "text/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm::serp {

// A range of results pages of ten results: From..To asks for results From × 10 + 1 to To × 10.
struct SerpRange
{
    int from = 0;
    int to = 0;

    friend bool operator==(const SerpRange &, const SerpRange &) = default;
};

inline constexpr int kMaxPagesPerRange = 10;

// What the analysis window holds when a Run starts.
struct RunInput
{
    QString phrase;
    QStringList terms; // in the order added; repeats stay
    QList<SerpRange> ranges;
    int engineIndex = 0;
    bool caseSensitive = false;
};

// Why a Run may not start.
enum class RunRefusal
{
    MissingPhrase,
    MissingRange,
    MissingTerm,
    InvalidRange,
    RangeTooWide,
    BlankTerm,
};

// The first check a Run fails, with the message shown; a success when the Run may start.
qm::text::Result<qm::text::Done, RunRefusal> validateRun(const RunInput &input);

// Add Item: the term to append, or the error message when the box is empty.
struct AddItemOutcome
{
    std::optional<QString> term;
    QString error;
};
AddItemOutcome addItem(const QString &typed);

// Add Range: reads the leading number of each box (none gives 0); the range to append when
// To > From, else the error message.
struct AddRangeOutcome
{
    std::optional<SerpRange> range;
    QString error;
};
AddRangeOutcome addRange(const QString &fromText, const QString &toText);

} // namespace qm::serp
