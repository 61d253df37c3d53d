#include "runinput.h"

#include "serpmessages.h"
#include "text/localenumbers.h"

#include <algorithm>

namespace qm::serp {

namespace {

// Empty or nothing but blanks; a tab or a line break is a character like any other here.
bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

// The leading number of a range box. A number longer than the boxes allow (a command line
// can give one) is held to a bound far past any results page, so page × 10 and the widths
// worked out from it stay within int.
int rangeNumber(const QString &text)
{
    constexpr double kBound = 100'000'000;
    return int(std::clamp(text::leadingNumber(text), -kBound, kBound));
}

} // namespace

qm::text::Result<qm::text::Done, RunRefusal> validateRun(const RunInput &input)
{
    using qm::text::fail;
    if (isBlank(input.phrase))
        return fail(RunRefusal::MissingPhrase, messages::kMissingPhrase);
    if (input.ranges.isEmpty())
        return fail(RunRefusal::MissingRange, messages::kMissingRange);
    if (input.terms.isEmpty())
        return fail(RunRefusal::MissingTerm, messages::kMissingTerm);
    for (const SerpRange &range : input.ranges) {
        if (range.to < range.from)
            return fail(RunRefusal::InvalidRange, messages::kInvalidRange);
        if (qint64(range.to) - range.from > kMaxPagesPerRange)
            return fail(RunRefusal::RangeTooWide, messages::kRangeTooWide);
    }
    for (const QString &term : input.terms) {
        if (isBlank(term))
            return fail(RunRefusal::BlankTerm, messages::kBlankTerm);
    }
    return {};
}

AddItemOutcome addItem(const QString &typed)
{
    if (typed.isEmpty())
        return {std::nullopt, messages::kTermTyping};
    return {typed, QString()};
}

AddRangeOutcome addRange(const QString &fromText, const QString &toText)
{
    const int from = rangeNumber(fromText);
    const int to = rangeNumber(toText);
    if (!(to > from))
        return {std::nullopt, messages::kRangeTyping};
    return {SerpRange{from, to}, QString()};
}

} // namespace qm::serp
