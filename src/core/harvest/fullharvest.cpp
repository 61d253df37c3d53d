#include "fullharvest.h"

#include "harvestsession.h"
#include "spiderrun.h"

namespace qm::harvest {

QString FullHarvest::deleteQuestionText()
{
    return QStringLiteral("Do you want to delete all previous Keywords and Metatags?");
}

FullHarvest::FullHarvest(HarvestSession &session, SpiderRun &run, QObject *parent)
    : QObject(parent), m_session(session), m_run(run)
{
    connect(&m_run, &SpiderRun::finished, this, &FullHarvest::onRunFinished);
}

bool FullHarvest::start(const qm::web::DocumentElements &elements, const HarvestSettings &settings,
                        const DeleteQuestion &askDelete)
{
    if (m_running || m_run.isRunning())
        return false;
    if (!m_session.harvestTags().isEmpty() && askDelete && askDelete())
        m_session.deleteHarvest();
    m_running = true;
    if (!m_run.start(elements, settings)) {
        m_running = false;
        return false;
    }
    return true;
}

void FullHarvest::onRunFinished()
{
    if (!m_running)
        return; // a run started from the menu alone
    m_running = false;
    m_session.tallyKeywords();
    emit completed(QStringLiteral("Process Complete \r") + m_session.nowText());
}

} // namespace qm::harvest
