/*
 * Fetches the top pages and the user's page in parallel through one PageFetcher, and passes the
 * read pages to analyseGap once the last reply is in. Each result goes into a slot by index, so
 * the report keeps rank order whatever order the replies arrive in. The user's page always takes
 * the last slot.
 */
#include "gaprun.h"

#include "gappagereader.h"
#include "web/pagefetcher.h"

namespace qm::serp {

GapRun::GapRun(QObject *parent) : QObject(parent), m_fetcher(new web::PageFetcher(this)) {}

void GapRun::start(const GapRunSettings &settings)
{
    m_settings = settings;
    m_fetcher->setTimeoutSeconds(settings.timeoutSeconds);
    m_fetcher->setMaxParallel(qMax(1, settings.parallel));
    m_fetcher->setPoliteness(settings.politeness);
    const QStringList addresses = settings.topAddresses + QStringList{settings.ownAddress};
    m_pages = QList<GapPageInput>(addresses.size());
    m_done = 0;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        web::FetchReply *reply = m_fetcher->fetch(addresses.at(i));
        connect(reply, &web::FetchReply::finished, this,
                [this, i](const web::FetchResult &result) { onFetched(i, result); });
    }
}

void GapRun::onFetched(qsizetype index, const web::FetchResult &result)
{
    // The address list is rebuilt the same way as in start, so each index maps to the same
    // address.
    const QStringList addresses = m_settings.topAddresses + QStringList{m_settings.ownAddress};
    m_pages[index] = readGapPage(addresses.at(index), result);
    ++m_done;
    emit pageRead(m_done, m_pages.size());
    if (m_done < m_pages.size())
        return;
    // Taking the last slot leaves m_pages holding only the top pages, in rank order.
    const GapPageInput own = m_pages.takeLast();
    m_report = analyseGap(m_settings.terms, m_pages, own);
    emit finished();
}

} // namespace qm::serp
