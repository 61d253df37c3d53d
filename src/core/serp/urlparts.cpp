/*
 * Splits a result address into host, www prefix, domain labels, directory pieces and page name,
 * then counts one term in each part. countUrlParts and subdomainWordCount both start from
 * splitUrlParts, which drops an http or https scheme first, so no piece holds it. Only the
 * whole-address occurrence count reads the address as passed, scheme included.
 */
#include "urlparts.h"

#include "termcounting.h"

#include <QStringList>

namespace qm::serp {

namespace {

// Results name host and path; an http or https address that is accepted as well is split
// after its scheme, so its host is not taken for "https:".
QString withoutScheme(const QString &address)
{
    for (const QString &scheme : {QStringLiteral("http://"), QStringLiteral("https://")}) {
        if (address.startsWith(scheme, Qt::CaseInsensitive))
            return address.mid(scheme.size());
    }
    return address;
}

} // namespace

UrlParts splitUrlParts(const QString &fullAddress)
{
    const QString address = withoutScheme(fullAddress);
    UrlParts parts;
    const qsizetype firstSlash = address.indexOf(u'/');
    const qsizetype lastSlash = address.lastIndexOf(u'/');
    parts.host = firstSlash < 0 ? address : address.left(firstSlash);
    if (address.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) {
        parts.prefix = QStringLiteral("www.");
        parts.bareHost = parts.host.mid(4);
    } else {
        parts.bareHost = parts.host;
    }
    const QStringList labels = parts.bareHost.split(u'.');
    parts.hasSubdomain = labels.size() >= 3 && labels.at(2).size() == 3;
    parts.domainLabels = parts.hasSubdomain ? labels.mid(1) : parts.host.split(u'.');
    // The piece starts at the first slash, so its first split entry is empty: "a.com/x/y/p.html"
    // gives "", x, y. An empty piece never holds a non-empty term.
    if (firstSlash >= 0 && lastSlash > firstSlash)
        parts.directoryPieces = address.mid(firstSlash, lastSlash - firstSlash).split(u'/');
    if (lastSlash >= 0)
        parts.pageName = address.mid(lastSlash + 1);
    return parts;
}

UrlPartCount countUrlParts(const QString &address, const QString &term, Qt::CaseSensitivity cs)
{
    const UrlParts parts = splitUrlParts(address);
    const auto holds = [&](const QString &piece) {
        return !term.isEmpty() && piece.contains(term, cs);
    };
    UrlPartCount count;
    count.occurrences = countTermOccurrences(address, term, cs);
    for (const QString &label : parts.domainLabels)
        count.domain += holds(label) ? 1 : 0;
    for (const QString &piece : parts.directoryPieces)
        count.directory += holds(piece) ? 1 : 0;
    count.pageName = holds(parts.pageName) ? 1 : 0;
    count.hasSubdomain = parts.hasSubdomain;
    if (parts.hasSubdomain)
        count.subdomain = holds(parts.prefix + parts.bareHost.section(u'.', 0, 0)) ? 1 : 0;
    return count;
}

qint64 subdomainWordCount(const QString &address)
{
    const UrlParts parts = splitUrlParts(address);
    if (!parts.hasSubdomain)
        return 0;
    QString label = parts.bareHost.section(u'.', 0, 0);
    label.replace(u'-', u' ').replace(u'_', u' ');
    // Empty pieces count as words: "a--b" becomes "a  b" and splits into three.
    return label.split(u' ').size();
}

} // namespace qm::serp
