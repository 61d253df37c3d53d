/*
 * Reads result addresses from a saved results page or from an exported list. readResultLinks walks
 * the page's links and peels up to kMaxHops tracking hops through targetIn, but only from the
 * engine's own hosts or "r." hosts. It drops links that still land on the engine, removes repeats
 * by address without fragment, and numbers results and ads separately. readResultList parses
 * delimited lines with splitFields, takes each line's first http(s) field, sorts by position and
 * keeps the first of each address. brandLabel lets isEngineHost treat sister hosts under other
 * suffixes as the engine.
 */
#include "resultlinks.h"

#include "web/standardlinks.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace qm::serp {

namespace {

// Parameters that carry the destination of a click-through on the engines seen so far; a
// hint only: any parameter whose value is an absolute http(s) address is read as one.
const QStringList kTargetKeys = {
    QStringLiteral("q"),      QStringLiteral("url"), QStringLiteral("u"),
    QStringLiteral("adurl"),  QStringLiteral("ru"),  QStringLiteral("dest"),
    QStringLiteral("target"), QStringLiteral("to"),  QStringLiteral("link")};
// Caps the unwrapping, so a chain of hops that keeps pointing at more hops ends after five.
constexpr int kMaxHops = 5;

bool isWebAddress(const QString &text)
{
    return text.startsWith(u"http://", Qt::CaseInsensitive) ||
           text.startsWith(u"https://", Qt::CaseInsensitive);
}

// The brand label of a host: the last label left after dropping the top-level label and the
// short labels of the suffix before it ("co" of "co.uk"). Empty for an IP address.
QString brandLabel(const QString &host)
{
    // Hosts of dots and digits only, and bracketed IPv6 hosts, have no brand.
    static const QRegularExpression ipv4(QStringLiteral("^[0-9.]+$"));
    if (host.isEmpty() || ipv4.match(host).hasMatch() || host.startsWith(u'['))
        return {};
    QStringList labels = host.toLower().split(u'.', Qt::SkipEmptyParts);
    if (labels.size() > 1)
        labels.removeLast(); // the top-level label
    while (labels.size() > 1 && labels.constLast().size() <= 3)
        labels.removeLast();
    return labels.isEmpty() ? QString() : labels.constLast();
}

QString targetIn(const QUrl &url)
{
    const QUrlQuery query(url);
    QString fallback;
    // A value under a known key wins at once; otherwise the first absolute http(s) value under any
    // key is kept as the fallback.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!isWebAddress(value))
            continue;
        if (kTargetKeys.contains(key.toLower()))
            return value;
        if (fallback.isEmpty())
            fallback = value;
    }
    if (!fallback.isEmpty())
        return fallback;
    // "r."-style hops carry it as a path piece: /RU=https%3a%2f%2f.../RK=2/RS=...
    const QStringList pieces = url.path(QUrl::FullyEncoded).split(u'/');
    for (const QString &piece : pieces) {
        const qsizetype equals = piece.indexOf(u'=');
        // Pieces with no "=", or starting with one, carry no key.
        if (equals <= 0)
            continue;
        const QString value = QUrl::fromPercentEncoding(piece.mid(equals + 1).toUtf8());
        if (isWebAddress(value))
            return value;
    }
    return {};
}

QStringList splitFields(const QString &line)
{
    // The separator is chosen once per line: a tab wins over a comma, and a comma over a
    // semicolon.
    const QChar separator = line.contains(u'\t') ? u'\t' : line.contains(u',') ? u',' : u';';
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            // Inside quotes, a doubled quote is one literal quote character, not the end of the
            // field.
            if (quoted && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == separator && !quoted) {
            fields.append(field.trimmed());
            field.clear();
        } else {
            field += c;
        }
    }
    fields.append(field.trimmed());
    return fields;
}

} // namespace

bool isEngineHost(const QString &host, const QString &engineHost)
{
    if (host.compare(engineHost, Qt::CaseInsensitive) == 0)
        return true;
    const QString brand = brandLabel(engineHost);
    // An engine given as an IP address has no brand, so only an exact host match counts.
    return !brand.isEmpty() && brandLabel(host) == brand;
}

QString unwrapTrackingHop(const QString &link, bool *isAdClick)
{
    const QUrl url(link);
    const QString target = targetIn(url);
    if (isAdClick) {
        // A link counts as an ad click only when a target was found and the path holds "aclk" or
        // the query has "adurl".
        const QString path = url.path().toLower();
        *isAdClick = !target.isEmpty() && (path.contains(u"aclk") ||
                                           QUrlQuery(url).hasQueryItem(QStringLiteral("adurl")));
    }
    return target;
}

ResultLinkReading readResultLinks(const QString &html, const QString &pageAddress)
{
    const QString engineHost = QUrl(pageAddress).host();
    ResultLinkReading reading;
    QSet<QString> seen;
    for (const QString &link : web::readStandardLinks(html, pageAddress)) {
        if (!isWebAddress(link))
            continue;
        ResultLink result{link, QString(), {}, 0};
        bool ad = false;
        for (int hop = 0; hop < kMaxHops; ++hop) {
            const QUrl url(result.address);
            const bool ownHost = isEngineHost(url.host(), engineHost);
            // A hop is the engine's own click-through, or a redirect host such as "r.x.com".
            if (!ownHost && !url.host().startsWith(u"r.", Qt::CaseInsensitive))
                break;
            bool adClick = false;
            const QString target = unwrapTrackingHop(result.address, &adClick);
            if (target.isEmpty())
                break;
            // Once any hop in the chain is an ad click, the result stays an ad.
            ad = ad || adClick;
            result.hops.append(result.address);
            result.address = target;
        }
        // A target still on the engine after unwrapping (its own pages, navigation) is not a
        // result.
        if (isEngineHost(QUrl(result.address).host(), engineHost))
            continue;
        const QString key = QUrl(result.address).adjusted(QUrl::RemoveFragment).toString();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        QList<ResultLink> &list = ad ? reading.ads : reading.results;
        // Results and ads are numbered from 1 in separate sequences.
        result.position = list.size() + 1;
        list.append(result);
    }
    return reading;
}

QList<ResultLink> readResultList(const QString &text)
{
    QList<ResultLink> links;
    qint64 order = 0;
    for (const QString &line : text.split(u'\n')) {
        // Trimming also strips the "\r" of CRLF line ends.
        const QStringList fields = splitFields(line.trimmed());
        const auto addressAt = std::find_if(fields.begin(), fields.end(),
                                            [](const QString &f) { return isWebAddress(f); });
        if (addressAt == fields.end())
            continue;
        ++order;
        bool numbered = false;
        // The first field sets the position only when it is a positive whole number. Otherwise the
        // line's order among address lines is used; a header line has no address, so it does not
        // advance that order.
        const qint64 position = fields.constFirst().toLongLong(&numbered);
        const qsizetype at = addressAt - fields.begin();
        ResultLink link{
            *addressAt, fields.value(at + 1), {}, numbered && position > 0 ? position : order};
        links.append(link);
    }
    // A stable sort leaves lines with equal positions in file order, so the pass below keeps each
    // address's best position, and the earliest line on a tie.
    std::stable_sort(links.begin(), links.end(), [](const ResultLink &a, const ResultLink &b) {
        return a.position < b.position;
    });
    QSet<QString> seen;
    QList<ResultLink> unique;
    for (const ResultLink &link : std::as_const(links)) {
        // Addresses are compared with case respected.
        if (!seen.contains(link.address)) {
            seen.insert(link.address);
            unique.append(link);
        }
    }
    return unique;
}

} // namespace qm::serp
