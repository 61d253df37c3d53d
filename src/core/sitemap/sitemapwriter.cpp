/*
 * Turns a list of page addresses into sitemap XML and writes it. sitemapFiles packs the addresses
 * into urlset bodies, starting a new one whenever the next entry would pass the address count or
 * the byte room. A single urlset is written at the given path; several become numbered child files
 * beside it, plus an index at that path that names each child by its address under the site root.
 * saveSitemap checks the destination once and then writes the files in the order sitemapFiles
 * returns them, stopping at the first failed save.
 */
#include "sitemapwriter.h"

#include "store/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace qm::sitemap {

namespace {

const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QByteArray kNamespace = " xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"";

// toHtmlEscaped turns &, <, > and the double quote into entities, and the single quote is replaced
// afterwards, so the & of the added "&apos;" is not escaped a second time.
QByteArray escaped(const QString &address)
{
    return address.toHtmlEscaped().replace(u'\'', QStringLiteral("&apos;")).toUtf8();
}

QByteArray entry(const char *element, const QString &address)
{
    return QByteArray("  <") + element + "><loc>" + escaped(address) + "</loc></" + element + ">\n";
}

QByteArray opening(const char *root)
{
    return kHead + "<" + root + kNamespace + ">\n";
}

QByteArray closing(const char *root)
{
    return QByteArray("</") + root + ">\n";
}

// "dir/name.xml" and 3 give "dir/name-3.xml".
QString childPath(const QString &path, int number)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString base = info.fileName().chopped(suffix.size());
    return info.dir().filePath(base + u'-' + QString::number(number) + suffix);
}

} // namespace

QList<SitemapOutputFile> sitemapFiles(const QString &path, const QStringList &addresses,
                                      const QString &siteRoot, const SitemapLimits &limits)
{
    // Urlsets cut by address count and by size, each within the limits.
    QList<QByteArray> sets;
    QByteArray current = opening("urlset");
    qsizetype inCurrent = 0;
    // The closing tag's size is kept back so that a finished set, with its closing tag added,
    // still fits within maxBytes.
    const qint64 room = limits.maxBytes - closing("urlset").size();
    for (const QString &address : addresses) {
        const QByteArray line = entry("url", address);
        // A set always takes its first entry whatever that entry's size, so no empty set is cut.
        // With maxAddresses 2, the addresses a, b and c give the sets [a, b] and [c].
        if (inCurrent > 0 &&
            (inCurrent == limits.maxAddresses || current.size() + line.size() > room)) {
            sets.append(current + closing("urlset"));
            current = opening("urlset");
            inCurrent = 0;
        }
        current += line;
        ++inCurrent;
    }
    // The last set is always appended, so an empty address list still gives one urlset with no
    // entries at path.
    sets.append(current + closing("urlset"));
    if (sets.size() == 1)
        return {{path, sets.constFirst()}};

    QList<SitemapOutputFile> files;
    QByteArray index = opening("sitemapindex");
    const QUrl root(siteRoot.endsWith(u'/') ? siteRoot : siteRoot + u'/');
    for (int i = 0; i < sets.size(); ++i) {
        const QString child = childPath(path, i + 1);
        files.append({child, sets.at(i)});
        index += entry("sitemap", root.resolved(QUrl(QFileInfo(child).fileName())).toString());
    }
    files.append({path, index + closing("sitemapindex")});
    return files;
}

qm::store::SaveResult saveSitemap(const QString &path, const QStringList &addresses,
                                  const QString &siteRoot, const SitemapLimits &limits)
{
    // Only the destination path is checked; the children go into the same folder, and each save
    // below still reports its own failure.
    qm::store::SaveResult saved = qm::store::checkSaveDestination(path);
    if (!saved)
        return saved;
    for (const SitemapOutputFile &file : sitemapFiles(path, addresses, siteRoot, limits)) {
        saved = qm::store::saveTextFile(file.path, file.contents);
        if (!saved)
            return saved;
    }
    return saved;
}

} // namespace qm::sitemap
