#include "backgroundtally.h"

#include <QThread>

#include <memory>

namespace qm::harvest {

BackgroundTally::BackgroundTally(QObject *parent) : QObject(parent) {}

BackgroundTally::~BackgroundTally()
{
    finishThread();
}

void BackgroundTally::start(const KeywordTally &tally, const QList<qm::web::MetaEntry> &harvestTags)
{
    finishThread();
    // Both copies share their data until the thread adds to its own.
    auto result = std::make_shared<KeywordTally>(tally);
    m_thread = QThread::create([result, tags = harvestTags] { result->tallyKeywords(tags); });
    m_wanted = true;
    const quint64 generation = ++m_generation;
    connect(m_thread, &QThread::finished, this, [this, result, generation] {
        // A late word from a thread abandoned and already waited for.
        if (generation != m_generation)
            return;
        finishThread();
        if (!m_wanted)
            return;
        m_wanted = false;
        emit done(*result);
    });
    m_thread->start();
}

void BackgroundTally::finishThread()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread.data();
}

} // namespace qm::harvest
