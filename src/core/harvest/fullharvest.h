#pragma once

#include "harvestsettings.h"
#include "web/documentelements.h"

#include <QObject>

#include <functional>

namespace qm::harvest {

class HarvestSession;
class SpiderRun;

// The harvest the tool bar starts: the delete question when the harvest holds tags, a
// spider run, the keyword statistics, then the completion message.
class FullHarvest : public QObject
{
    Q_OBJECT
public:
    // Asked only when the harvest holds tags; true is the answer Yes.
    using DeleteQuestion = std::function<bool()>;

    static QString deleteQuestionText();

    FullHarvest(HarvestSession &session, SpiderRun &run, QObject *parent = nullptr);

    // False, and nothing asked or done, while a run is going on.
    bool start(const qm::web::DocumentElements &elements, const HarvestSettings &settings,
               const DeleteQuestion &askDelete);
    bool isRunning() const { return m_running; }

signals:
    // After the keyword statistics were built: "Process Complete ", CR, date and time. The
    // statistics window opens after it.
    void completed(const QString &message);

private:
    void onRunFinished();

    HarvestSession &m_session;
    SpiderRun &m_run;
    bool m_running = false;
};

} // namespace qm::harvest
