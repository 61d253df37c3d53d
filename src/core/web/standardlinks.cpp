/*
 * Reduces a page's links to resource keys, each kept once in first-seen order, and tells whether a
 * Content-Type names HTML.
 */
#include "standardlinks.h"

#include "pagelinks.h"
#include "resourcekey.h"

#include <QSet>

namespace qm::web {

QStringList readStandardLinks(const QString &html, const QString &pageAddress)
{
    QStringList links;
    QSet<QString> seen;
    for (const PageLink &link : readPageLinks(html, pageAddress)) {
        if (link.address.isEmpty())
            continue;
        // Duplicates are judged by key, so two addresses with the same key count once.
        const QString key = resourceKey(link.address);
        if (!seen.contains(key)) {
            seen.insert(key);
            links.append(key);
        }
    }
    return links;
}

bool isHtmlContentType(const QString &contentType)
{
    // Only the media type before any ';' counts, case-folded: "Text/HTML; charset=utf-8" gives
    // "text/html".
    const QString type = contentType.section(u';', 0, 0).trimmed().toLower();
    return type.isEmpty() || type == u"text/html"_qs || type == u"application/xhtml+xml"_qs;
}

} // namespace qm::web
