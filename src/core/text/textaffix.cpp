/*
 * Tests a prefix or suffix with letter case ignored, then adds it when missing or strips it when
 * present.
 */
#include "textaffix.h"

namespace qm::text {

namespace {

bool hasAffix(const QString &text, const QString &affix, bool atStart)
{
    return atStart ? text.startsWith(affix, Qt::CaseInsensitive)
                   : text.endsWith(affix, Qt::CaseInsensitive);
}

} // namespace

QString ensureAffix(const QString &text, const QString &affix, bool atStart)
{
    if (hasAffix(text, affix, atStart))
        return text;
    // ensureAffix("report.XLSX", ".xlsx", false) returns the text unchanged.
    return atStart ? affix + text : text + affix;
}

QString removeAffix(const QString &text, const QString &affix, bool atStart)
{
    // An empty affix leaves the text as it is.
    if (affix.isEmpty() || !hasAffix(text, affix, atStart))
        return text;
    return atStart ? text.mid(affix.size()) : text.left(text.size() - affix.size());
}

} // namespace qm::text
