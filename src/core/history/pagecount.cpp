/*
 * Counts distinct pages by hashing each page key and keeping the first 64 bits in a set, and skips
 * an address equal to the previous one.
 */
#include "pagecount.h"

#include "pagekey.h"

#include <QCryptographicHash>

#include <cstring>

namespace qm::history {

void PageCount::addRows(const qm::site::SiteRows &rows)
{
    for (const qm::site::SiteRow &row : rows) {
        // Separator rows list no page.
        if (!row.isSeparator())
            add(row.url);
    }
}

void PageCount::addAddresses(const QStringList &addresses)
{
    for (const QString &address : addresses)
        add(address);
}

void PageCount::clear()
{
    m_keys.clear();
    // Resetting m_lastUrl means the first address after clear is counted even if it matches the
    // last one before it.
    m_lastUrl.clear();
    m_pages = 0;
}

void PageCount::add(const QString &url)
{
    // A page's rows come together: its address is read once, not once per row.
    if (url == m_lastUrl)
        return;
    m_lastUrl = url;
    const QByteArray digest =
        QCryptographicHash::hash(pageKey(url).toUtf8(), QCryptographicHash::Sha1);
    quint64 value = 0;
    // Takes the digest's first eight bytes as the set key.
    std::memcpy(&value, digest.constData(), sizeof value);
    if (m_keys.insert(value).second)
        ++m_pages;
}

} // namespace qm::history
