#include "keywordmatching.h"

#include "metataglist.h"
#include "text/localenumbers.h"

namespace qm::harvest {

QString matchedKeyword(const QString &keywordText)
{
    const qsizetype equals = keywordText.lastIndexOf(u'=');
    return equals < 0 ? keywordText : keywordText.mid(equals + 1);
}

int countMatches(QString content, const QString &keyword)
{
    if (keyword.isEmpty())
        return 0;
    // Removing the first occurrence again and again removes, in turn, the occurrence that is
    // completed first when the text is read from the left. So one pass suffices: each
    // character joins what is kept, and when that then ends with the keyword, the keyword
    // comes off. Cutting and closing the text for every removal would cost time in the
    // square of its length.
    QString kept;
    kept.reserve(content.size());
    int count = 0;
    for (const QChar c : std::as_const(content)) {
        kept.append(c);
        if (kept.endsWith(keyword)) {
            kept.chop(keyword.size());
            ++count;
        }
    }
    return count;
}

void matchKeyword(MetaTagList &list, const QString &keywordText, const QLocale &locale)
{
    if (!keywordText.isEmpty()) {
        const QString keyword = matchedKeyword(keywordText);
        for (int index = 0; index < list.rowCount(); ++index)
            list.setAppears(index, QString::number(countMatches(list.row(index).content, keyword)));
    }
    matchShares(list, locale);
}

void matchShares(MetaTagList &list, const QLocale &locale)
{
    double total = 0;
    for (const MetaTagRow &row : list.rows())
        total += qm::text::leadingNumber(row.appears);
    const double divisor = total == 0 ? 1 : total;
    for (int index = 0; index < list.rowCount(); ++index) {
        const double share = qm::text::leadingNumber(list.row(index).appears) * 100 / divisor;
        list.setShare(index, share == 0 ? qm::text::shortestText(0, locale)
                                        : qm::text::threeDecimalsText(share, locale));
    }
}

} // namespace qm::harvest
