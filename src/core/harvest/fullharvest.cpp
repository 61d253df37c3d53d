/*
 * Drives the full harvest. start may clear earlier results and then starts the spider run. The
 * run's finished signal hands the session's tally and tags to a BackgroundTally. Its done signal
 * stores the result in the session and emits completed. m_running marks that the current run
 * belongs to this harvest.
 */
#include "fullharvest.h"

#include "backgroundtally.h"
#include "harvestsession.h"
#include "spiderrun.h"

namespace qm::harvest {

QString FullHarvest::deleteQuestionText()
{
    return QStringLiteral("Do you want to delete all previous Keywords and Metatags?");
}

FullHarvest::FullHarvest(HarvestSession &session, SpiderRun &run, QObject *parent)
    : QObject(parent), m_session(session), m_run(run), m_tally(new BackgroundTally(this))
{
    connect(&m_run, &SpiderRun::finished, this, &FullHarvest::onRunFinished);
    connect(m_tally, &BackgroundTally::done, this, &FullHarvest::onTallied);
}

bool FullHarvest::start(const qm::web::DocumentElements &elements, const HarvestSettings &settings,
                        const DeleteQuestion &askDelete)
{
    if (isRunning() || m_run.isRunning())
        return false;
    // askDelete may be empty, and it is called only when the session already holds tags.
    if (!m_session.harvestTags().isEmpty() && askDelete && askDelete())
        m_session.deleteHarvest();
    // This is set before the run starts, so onRunFinished treats the end of this run as its own
    // even if that end arrives during start.
    m_running = true;
    if (!m_run.start(elements, settings)) {
        m_running = false;
        return false;
    }
    return true;
}

bool FullHarvest::isTallying() const
{
    return m_tally->isRunning();
}

void FullHarvest::abandon()
{
    m_tally->abandon();
}

void FullHarvest::onRunFinished()
{
    // A run started by anything other than start leaves m_running false and is ignored here.
    if (!m_running)
        return; // a run started from the menu alone
    m_running = false;
    m_tally->start(m_session.keywordTally(), m_session.harvestTags());
}

void FullHarvest::onTallied(const KeywordTally &tally)
{
    // The session's tally is replaced by the copy the thread worked on.
    m_session.keywordTally() = tally;
    emit completed(QStringLiteral("Process Complete \r") + m_session.nowText());
}

} // namespace qm::harvest
