/*
 * A results-page source that answers from a fixed list of result links rather than a browser. It
 * reads the start and num parameters of the requested address to choose which links to return.
 * Each load is reported asynchronously, and only the latest load's answer is emitted.
 */
#include "listedresultssource.h"

#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace qm::serp {

ListedResultsSource::ListedResultsSource(QList<ResultLink> results, QObject *parent)
    : ResultsPageSource(parent), m_results(std::move(results))
{
}

void ListedResultsSource::load(const QString &address)
{
    // Each load raises the generation, so a pending answer from an earlier load sees a newer
    // number and is dropped.
    const int generation = ++m_generation;
    const web::DocumentElements elements = elementsFor(address);
    // Reported on the next turn of the event loop, as a browser would.
    QTimer::singleShot(0, this, [this, generation, elements] {
        if (generation == m_generation)
            emit loaded(elements);
    });
}

web::DocumentElements ListedResultsSource::elementsFor(const QString &address) const
{
    const QUrlQuery query{QUrl(address)};
    const qsizetype start = qMax(0LL, query.queryItemValue(QStringLiteral("start")).toLongLong());
    const QString numText = query.queryItemValue(QStringLiteral("num"));
    // num defaults to 10. With start=10&num=5 over 12 results, links 10 and 11 are returned. A
    // negative start or num is clamped to 0.
    const qsizetype count = numText.isEmpty() ? 10 : qMax(0LL, numText.toLongLong());
    web::DocumentElements elements{{QStringLiteral("BODY"), QString(), web::noElementValue}};
    for (qsizetype i = start; i < start + count && i < m_results.size(); ++i) {
        const QString &result = m_results.at(i).address;
        elements.append({QStringLiteral("A"), QString(), result});
        // Each result also gets an anchor of class "fl" whose value is "related:" followed by its
        // address.
        elements.append(
            {QStringLiteral("A"), QStringLiteral("fl"), QStringLiteral("related:") + result});
    }
    // A final anchor carries the total number of listed results.
    elements.append({QStringLiteral("A"), QString(),
                     QStringLiteral("listed:swrnum=") + QString::number(m_results.size())});
    return elements;
}

} // namespace qm::serp
