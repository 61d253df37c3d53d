/*
 * Builds a results-page address for pages from..to. For example, from 2, to 5 gives "&start=20"
 * and "&num=30", while from 2, to 3 gives "&start=20" alone. The qint64 casts keep the products
 * from overflowing int.
 */
#include "queryaddress.h"

#include <QUrl>

namespace qm::serp {

QString queryAddress(const QString &baseAddress, const QString &phrase, const QString &languageCode,
                     int from, int to)
{
    QString address = baseAddress + QStringLiteral("search?q=") +
                      QString::fromLatin1(QUrl::toPercentEncoding(phrase)) +
                      QStringLiteral("&hl=") + languageCode + QStringLiteral("&lr=&start=") +
                      QString::number(qint64(from) * 10) + QStringLiteral("&sa=N");
    if (to - from != 1)
        address += QStringLiteral("&num=") + QString::number((qint64(to) - from) * 10);
    return address;
}

} // namespace qm::serp
