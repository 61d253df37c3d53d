/*
 * Reads the results total and the result addresses from a results page's elements, then filters
 * those addresses. readResultsTotal and collectResultUrls each make one pass over the elements.
 * cleanResultUrls keeps the addresses urlAccepted allows, without case-insensitive repeats, in
 * their first order.
 */
#include "resultspage.h"

#include <QRegularExpression>
#include <QSet>

namespace qm::serp {

std::optional<qint64> readResultsTotal(const web::DocumentElements &elements)
{
    for (const auto &element : elements) {
        if (element.value == web::noElementValue || !element.value.contains(u"swrnum"))
            continue;
        // With no "=", lastIndexOf gives -1, so the whole value is parsed as the number.
        const QString number = element.value.mid(element.value.lastIndexOf(u'=') + 1);
        bool ok = false;
        const qint64 total = number.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return total;
    }
    // No element held "swrnum", which is reported as a total of 0, not as a failure.
    return 0;
}

QStringList collectResultUrls(const web::DocumentElements &elements)
{
    static const QString marker = QStringLiteral("related:");
    QStringList addresses;
    for (const auto &element : elements) {
        if (element.className != u"fl")
            continue;
        const qsizetype at = element.value.indexOf(marker);
        if (at >= 0)
            addresses.append(element.value.mid(at + marker.size()));
    }
    return addresses;
}

bool urlAccepted(const QString &address)
{
    // A scheme is letters, digits, "+", "." or "-" before a ":"; "host:8080/..." is a port.
    static const QRegularExpression schemePrefix(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?![0-9]+(/|$))"));
    const auto match = schemePrefix.match(address);
    if (!match.hasMatch())
        return true;
    const QString scheme = match.captured(1).toLower();
    return scheme == u"http" || scheme == u"https";
}

QStringList cleanResultUrls(const QStringList &addresses)
{
    QStringList retained;
    QSet<QString> seen;
    for (const QString &address : addresses) {
        if (!urlAccepted(address))
            continue;
        // Case-folding makes "Site.com/A" and "site.com/a" one address; the form met first stays.
        const QString key = address.toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        retained.append(address);
    }
    return retained;
}

} // namespace qm::serp
