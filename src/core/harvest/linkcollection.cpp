#include "linkcollection.h"

#include "text/textsearch.h"

#include <algorithm>

namespace qm::harvest {

namespace {

// A chosen link as the duplicate test compares it: without its scheme, blanks trimmed.
QString bareLink(const QString &earlier)
{
    QString bare = earlier;
    bare.remove(QStringLiteral("https://"));
    bare.remove(QStringLiteral("http://"));
    return qm::text::trimBlanks(bare).toString();
}

bool containsAny(const QString &link, const QStringList &bareLinks)
{
    return std::any_of(bareLinks.cbegin(), bareLinks.cend(),
                       [&link](const QString &bare) { return link.contains(bare); });
}

} // namespace

bool isDuplicateLink(const QString &link, const QStringList &chosen)
{
    return std::any_of(chosen.cbegin(), chosen.cend(), [&link](const QString &earlier) {
        return link.contains(bareLink(earlier));
    });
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
    QStringList bareChosen; // each chosen link made bare once, not once per later link
    // The walk covers the whole document; once the list is full no link can join it.
    for (const qm::web::DocumentElement &element : elements) {
        if (chosen.size() >= maximum)
            continue;
        if (element.tagName != QLatin1String("A") || element.value.isEmpty())
            continue;
        if (isExcludedLink(element.value, excludeWords) || containsAny(element.value, bareChosen))
            continue;
        chosen.append(qm::text::trimBlanks(element.value).toString());
        bareChosen.append(bareLink(chosen.last()));
    }
    return chosen;
}

} // namespace qm::harvest
