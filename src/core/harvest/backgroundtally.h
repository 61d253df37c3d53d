#pragma once

#include "keywordtally.h"
#include "web/metaentry.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QThread;

namespace qm::harvest {

// The keyword tally of a harvest on a thread of its own: at a thousand pages it reads tens of
// thousands of tags, too long for the window's thread. The thread works on copies, so the
// harvest may change meanwhile; the result arrives on this object's thread.
class BackgroundTally : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundTally(QObject *parent = nullptr);
    // Waits for a tally under way; it works on copies, so nothing else is kept waiting.
    ~BackgroundTally() override;

    // Tallies the tags into a copy of `tally`; `done` brings the copy. A tally under way is
    // abandoned first.
    void start(const KeywordTally &tally, const QList<qm::web::MetaEntry> &harvestTags);
    bool isRunning() const { return m_wanted; }
    // The tally under way ends without `done`.
    void abandon() { m_wanted = false; }

signals:
    void done(const qm::harvest::KeywordTally &tally);

private:
    void finishThread();

    QPointer<QThread> m_thread;
    // The stale-run guard: bumped as a run starts or ends; a late reply of an older
    // generation is dropped.
    quint64 m_generation = 0;
    bool m_wanted = false;
};

} // namespace qm::harvest
