#include "linkcollection.h"

#include "text/textsearch.h"

namespace qm::harvest {

bool isDuplicateLink(const QString &link, const QStringList &chosen)
{
    for (const QString &earlier : chosen) {
        QString bare = earlier;
        bare.remove(QStringLiteral("https://"));
        bare.remove(QStringLiteral("http://"));
        if (link.contains(qm::text::trimBlanks(bare)))
            return true;
    }
    return false;
}

bool isExcludedLink(const QString &link, const QStringList &excludeWords)
{
    for (const QString &word : excludeWords) {
        const QStringView trimmed = qm::text::trimBlanks(word);
        if (!trimmed.isEmpty() && link.contains(trimmed))
            return true;
    }
    return false;
}

QStringList collectLinks(const qm::web::DocumentElements &elements, const QStringList &excludeWords,
                         int maximum)
{
    QStringList chosen;
    // The walk covers the whole document; once the list is full no link can join it.
    for (const qm::web::DocumentElement &element : elements) {
        if (chosen.size() >= maximum)
            continue;
        if (element.tagName != QLatin1String("A") || element.value.isEmpty())
            continue;
        if (isExcludedLink(element.value, excludeWords) || isDuplicateLink(element.value, chosen))
            continue;
        chosen.append(qm::text::trimBlanks(element.value).toString());
    }
    return chosen;
}

} // namespace qm::harvest
