/*
 * Checks each distinct address once, a bounded number at a time. add queues a new address by its
 * request key, and pump starts requests while slots are free. ask sends HEAD first, and answered
 * either retries with GET or judges the result, frees the slot and pumps again. A generation
 * counter, bumped by cancel and reset, makes replies and redirects from an earlier run do nothing.
 */
#include "linkchecker.h"

#include "web/fetchresult.h"
#include "web/pagefetcher.h"
#include "web/resourcekey.h"

#include <QUrl>

namespace qm::site {

LinkChecker::LinkChecker(QObject *parent) : QObject(parent) {}

void LinkChecker::reset(qm::web::PageFetcher *fetcher, int parallel)
{
    cancel();
    m_fetcher = fetcher;
    // There is at least one slot, or pump would never start a request.
    m_parallel = std::max(1, parallel);
    m_links.clear();
    m_judged.clear();
    m_index.clear();
    m_requests = 0;
}

void LinkChecker::cancel()
{
    ++m_generation;
    m_queue.clear();
    // Replies still out belong to the old generation and are ignored, so they never decrement this
    // count.
    m_inFlight = 0;
}

void LinkChecker::add(const QString &address, bool external, CheckUse use, const QString &page)
{
    const QString key = qm::web::requestKey(address);
    const auto found = m_index.constFind(key);
    if (found != m_index.cend()) {
        CheckedLink &link = m_links[*found];
        const CheckSource source{page, use};
        // A page naming the same address again for the same use adds no second source.
        if (!link.sources.contains(source))
            link.sources.append(source);
        return;
    }
    CheckedLink link;
    link.address = address;
    link.external = external;
    link.sources.append({page, use});
    const qsizetype index = m_links.size();
    m_links.append(link);
    m_judged.append(false);
    m_index.insert(key, index);
    // Indices stay valid because m_links only grows until reset.
    m_queue.push_back(index);
    pump();
}

void LinkChecker::pump()
{
    while (m_fetcher && m_inFlight < m_parallel && !m_queue.empty()) {
        const qsizetype index = m_queue.front();
        m_queue.pop_front();
        ++m_inFlight;
        ask(index, true);
    }
}

void LinkChecker::ask(qsizetype index, bool head)
{
    ++m_requests;
    const QString &address = m_links.at(index).address;
    qm::web::FetchReply *reply = head ? m_fetcher->fetchHead(address) : m_fetcher->fetch(address);
    const quint64 generation = m_generation;
    reply->setRedirectCheck([this, generation](const QUrl &) {
        if (generation == m_generation)
            ++m_requests;
        // Every redirect is followed; only the current run's count grows.
        return true;
    });
    connect(reply, &qm::web::FetchReply::finished, this,
            [this, generation, index, head](const qm::web::FetchResult &result) {
                if (generation == m_generation)
                    answered(index, head, result);
            });
}

void LinkChecker::answered(qsizetype index, bool head, const qm::web::FetchResult &result)
{
    if (head && needsGetAfterHead(result)) {
        // The slot stays taken, because the GET reuses it, so m_inFlight is not decremented here.
        ask(index, false);
        return;
    }
    judgeCheck(m_links[index], result);
    m_judged[index] = true;
    --m_inFlight;
    pump();
    if (isIdle())
        emit idle();
}

CheckedLinks LinkChecker::judged() const
{
    CheckedLinks links;
    for (qsizetype i = 0; i < m_links.size(); ++i) {
        if (m_judged.at(i))
            links.append(m_links.at(i));
    }
    return links;
}

} // namespace qm::site
