#pragma once

#include "crawlstore.h"

#include "audit/pagefacts.h"

#include <QHash>

namespace qm::history {

// What the scripts changed on the pages of runs that read pages as the browser engine showed
// them: per page, the links only the shown page has, those only the page as sent has, and the
// facts that differ. The issues rendered-only-links and script-changed-facts are read from it.
class ScriptChangeStore
{
public:
    explicit ScriptChangeStore(CrawlStore &store) : m_store(store) {}

    // One transaction: the pages of the batch that were shown rendered.
    StoreStatus append(qint64 run, const QList<qm::audit::PageFacts> &pages);
    // By page address; pages not shown rendered are not there.
    StoreResult<QHash<QString, qm::audit::ScriptChanges>> read(qint64 run);

private:
    CrawlStore &m_store;
};

} // namespace qm::history
