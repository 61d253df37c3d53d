/*
 * Reads a sitemap body into a SitemapFile: its kind, the absolute http(s) addresses in its <loc>
 * entries, and the problems met along the way, each written as a sentence for people. A body that
 * starts with the gzip magic bytes is inflated first, and every body is held to the byte limit.
 * The XML is then streamed with QXmlStreamReader, tracking element depth by hand so that only a
 * <loc> directly inside an entry counts. sitemapsInRobots separately picks the Sitemap lines out
 * of robots.txt text.
 */
#include "sitemapreader.h"

#include "web/bodyinflation.h"

#include <QLocale>
#include <QUrl>
#include <QXmlStreamReader>

namespace qm::sitemap {

namespace {

// A few bad addresses are named; the rest are counted.
constexpr int kNamedBadAddresses = 5;

bool isGzip(const QByteArray &body)
{
    // These are the two bytes every gzip stream starts with, so a body shorter than two bytes is
    // never treated as gzip.
    return body.size() >= 2 && quint8(body.at(0)) == 0x1f && quint8(body.at(1)) == 0x8b;
}

bool isAbsoluteWebAddress(const QString &text)
{
    // The text is parsed strictly, so one holding characters an address may not contain is
    // invalid. A relative address such as "/page" has no scheme and fails too.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QString megabytes(qint64 bytes)
{
    // Counts whole megabytes, rounded down: 1,572,864 bytes reads as "1 MB".
    return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MB");
}

QString count(qsizetype n)
{
    // A fixed English locale groups digits the same way on every machine, for example 50000 as
    // "50,000".
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qlonglong(n));
}

// The file's XML bytes within the byte limit; false when there are none to read.
bool uncompressed(const QByteArray &body, const SitemapLimits &limits, QByteArray &xml,
                  SitemapFile &file, bool &cut)
{
    cut = false;
    if (isGzip(body)) {
        // The inflated bytes are asked for up to limits.maxBytes, and a TooLarge outcome marks the
        // file as cut.
        qm::web::InflatedBody inflated = qm::web::inflateGzipPrefix(body, limits.maxBytes);
        if (inflated.outcome == qm::web::InflatedBody::Outcome::Undecodable) {
            file.problems.append(QStringLiteral("damaged gzip file"));
            return false;
        }
        cut = inflated.outcome == qm::web::InflatedBody::Outcome::TooLarge;
        xml = std::move(inflated.bytes);
    } else {
        cut = body.size() > limits.maxBytes;
        // A plain body over the limit keeps its first maxBytes bytes; with a 10 MB limit, a 12 MB
        // body is read as its first 10 MB.
        xml = cut ? body.first(limits.maxBytes) : body;
    }
    if (cut)
        file.problems.append(QStringLiteral("larger than %1 uncompressed: the rest is not read")
                                 .arg(megabytes(limits.maxBytes)));
    return true;
}

} // namespace

SitemapFile readSitemap(const QByteArray &body, const SitemapLimits &limits)
{
    SitemapFile file;
    QByteArray xml;
    bool cut = false;
    // Undecodable gzip returns here with its one problem and the kind left as constructed.
    if (!uncompressed(body, limits, xml, file, cut))
        return file;
    QXmlStreamReader reader(xml);
    // Addresses are <loc> children of <url> (a urlset) or <sitemap> (an index).
    QString entryName;
    // depth counts open elements: 1 is the root, 2 an entry, and 3 a child such as <loc>.
    int depth = 0;
    bool inEntry = false;
    qsizetype badAddresses = 0;
    bool full = false;
    while (!reader.atEnd() && !full) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // Closing an element at depth 2 closes the entry, so no <loc> is read until the next
            // entry opens.
            if (depth == 2)
                inEntry = false;
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QStringView name = reader.name();
        if (depth == 1) {
            // The root element alone decides the kind. Any other root ends the read at once with
            // no addresses.
            if (name == u"urlset") {
                file.kind = SitemapFile::Kind::UrlSet;
                entryName = QStringLiteral("url");
            } else if (name == u"sitemapindex") {
                file.kind = SitemapFile::Kind::Index;
                entryName = QStringLiteral("sitemap");
            } else {
                file.problems.append(
                    QStringLiteral("not a sitemap: the root element is <%1>").arg(name));
                return file;
            }
        } else if (depth == 2) {
            // An element at depth 2 that is not the entry name, such as <url> inside a
            // sitemapindex, hides its <loc>.
            inEntry = name == entryName;
        } else if (depth == 3 && inEntry && name == u"loc") {
            const QString loc = reader.readElementText().trimmed();
            if (reader.hasError())
                break; // a <loc> cut short is no address
            --depth;   // readElementText consumed the end tag
            if (!isAbsoluteWebAddress(loc)) {
                // The first five bad addresses are named and the rest only counted: with 8 bad
                // ones, 5 are named and one closing problem reads "3 more".
                if (++badAddresses <= kNamedBadAddresses)
                    file.problems.append(
                        QStringLiteral("not an absolute http(s) address: \"%1\"").arg(loc));
                continue;
            }
            // The read stops only when another good address arrives after maxAddresses are kept,
            // so a file with exactly maxAddresses addresses gives no problem.
            if (file.addresses.size() == limits.maxAddresses) {
                file.problems.append(QStringLiteral("more than %1 addresses: the rest is not read")
                                         .arg(count(limits.maxAddresses)));
                full = true;
                continue;
            }
            file.addresses.append(loc);
        }
    }
    if (badAddresses > kNamedBadAddresses)
        file.problems.append(QStringLiteral("%1 more addresses that are not absolute http(s) ones")
                                 .arg(count(badAddresses - kNamedBadAddresses)));
    // A file cut at the byte limit ends mid-element: that is the limit's problem, not the XML's.
    if (!full && !cut && reader.hasError()) {
        const QString where = QStringLiteral("line %1, column %2")
                                  .arg(reader.lineNumber())
                                  .arg(reader.columnNumber());
        // With no root element read, the body is called not XML. With a root, the addresses read
        // before the break are kept.
        if (file.kind == SitemapFile::Kind::Unreadable)
            file.problems.append(
                QStringLiteral("not XML (%1 at %2)").arg(reader.errorString(), where));
        else
            file.problems.append(QStringLiteral("broken XML (%1 at %2): the rest is not read")
                                     .arg(reader.errorString(), where));
    } else if (file.kind == SitemapFile::Kind::Unreadable && file.problems.isEmpty()) {
        // Covers a file with no root, no XML error and no other problem, so every unreadable file
        // carries at least one reason.
        file.problems.append(QStringLiteral("not a sitemap: no root element"));
    }
    return file;
}

QStringList sitemapsInRobots(const QString &robotsText)
{
    QStringList found;
    // Each line is read on its own, and trimming removes a trailing carriage return.
    for (QStringView line : QStringView(robotsText).split(u'\n')) {
        const qsizetype comment = line.indexOf(u'#');
        if (comment >= 0)
            line = line.first(comment);
        line = line.trimmed();
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0 || line.first(colon).trimmed().compare(u"sitemap", Qt::CaseInsensitive) != 0)
            continue;
        const QString address = line.mid(colon + 1).trimmed().toString();
        // Relative addresses are skipped and repeats are kept once, in the order first met.
        if (isAbsoluteWebAddress(address) && !found.contains(address))
            found.append(address);
    }
    return found;
}

} // namespace qm::sitemap
