#pragma once

#include "crawlstore.h"

#include "site/checkedlink.h"

#include <functional>

namespace qm::history {

// The checked addresses of a crawl store's runs: how each external link or resource answered
// and the pages that name it. A call that fails says why in its result; nothing throws.
class CheckStore
{
public:
    explicit CheckStore(CrawlStore &store) : m_store(store) {}

    // One transaction: the addresses after those stored, each with its pages.
    StoreStatus append(qint64 run, const qm::site::CheckedLinks &links);
    // In the order the run stored them, each with its pages.
    StoreStatus forEach(qint64 run,
                        const std::function<void(const qm::site::CheckedLink &)> &visit);

private:
    CrawlStore &m_store;
};

} // namespace qm::history
