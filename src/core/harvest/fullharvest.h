#pragma once

#include "harvestsettings.h"
#include "web/documentelements.h"

#include <QObject>

#include <functional>

namespace qm::harvest {

class BackgroundTally;
class HarvestSession;
class KeywordTally;
class SpiderRun;

// The harvest the tool bar starts: the delete question when the harvest holds tags, a
// spider run, the keyword statistics (worked out on a thread of their own), then the
// completion message.
class FullHarvest : public QObject
{
    Q_OBJECT
public:
    // Asked only when the harvest holds tags; true is the answer Yes.
    using DeleteQuestion = std::function<bool()>;

    static QString deleteQuestionText();

    FullHarvest(HarvestSession &session, SpiderRun &run, QObject *parent = nullptr);

    // False, and nothing asked or done, while a run or the statistics are going on.
    bool start(const qm::web::DocumentElements &elements, const HarvestSettings &settings,
               const DeleteQuestion &askDelete);
    // From the start until the completion message.
    bool isRunning() const { return m_running || isTallying(); }
    // The run has ended and the keyword statistics are being worked out.
    bool isTallying() const;
    // The statistics under way are dropped: no completion message, the statistics as before.
    void abandon();

signals:
    // After the keyword statistics were built: "Process Complete ", CR, date and time. The
    // statistics window opens after it. It comes from the event loop, never from within the
    // run's end.
    void completed(const QString &message);

private:
    void onRunFinished();
    void onTallied(const KeywordTally &tally);

    HarvestSession &m_session;
    SpiderRun &m_run;
    BackgroundTally *m_tally = nullptr;
    bool m_running = false; // the spider run of a full harvest is going on
};

} // namespace qm::harvest
