#include "runinput.h"

#include "serpmessages.h"
#include "text/localenumbers.h"

namespace qm::serp {

namespace {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

std::optional<QString> validateRun(const RunInput &input)
{
    if (isBlank(input.phrase))
        return messages::kMissingPhrase;
    if (input.ranges.isEmpty())
        return messages::kMissingRange;
    if (input.terms.isEmpty())
        return messages::kMissingTerm;
    for (const SerpRange &range : input.ranges) {
        if (range.to < range.from)
            return messages::kInvalidRange;
        if (range.to - range.from > kMaxPagesPerRange)
            return messages::kRangeTooWide;
    }
    for (const QString &term : input.terms) {
        if (isBlank(term))
            return messages::kBlankTerm;
    }
    return std::nullopt;
}

AddItemOutcome addItem(const QString &typed)
{
    if (typed.isEmpty())
        return {std::nullopt, messages::kTermTyping};
    return {typed, QString()};
}

AddRangeOutcome addRange(const QString &fromText, const QString &toText)
{
    const int from = int(text::leadingNumber(fromText));
    const int to = int(text::leadingNumber(toText));
    if (!(to > from))
        return {std::nullopt, messages::kRangeTyping};
    return {SerpRange{from, to}, QString()};
}

} // namespace qm::serp
