/*
 * Carries out the session steps that touch several of its parts at once: listing the page scanned
 * last into the meta tag and keyword lists while logging, rebuilding the meta tag list under a new
 * filter, and emptying the harvest or the log. Progress changes are announced through
 * progressChanged.
 */
#include "harvestsession.h"

#include "generaldate.h"
#include "keywordsplit.h"

namespace qm::harvest {

HarvestSession::HarvestSession(QObject *parent) : QObject(parent) {}

void HarvestSession::setProgress(double progress)
{
    m_progress = progress;
    emit progressChanged(progress);
}

QString HarvestSession::nowText() const
{
    // Goes through the settable clock and locale, so tests get fixed text.
    return generalDateText(now(), m_locale);
}

void HarvestSession::listLatestPage(const QString &url)
{
    // The page's tags go into the meta tag list before its keywords are listed.
    m_metaTagList.addPageTags(m_tagStore.pageTags());
    showKeywords(url);
}

void HarvestSession::showKeywords(const QString &url)
{
    // Counts every keyword split from the page's keywords tags, including ones already in the list
    // (addKeyword's false result is ignored). So the "No keywords found" line appears only when no
    // keywords tag gave any keyword; it is written even when url is empty.
    int attempts = 0;
    for (const qm::web::MetaEntry &tag : m_tagStore.pageTags()) {
        if (!isKeywordsTag(tag.name))
            continue;
        const QStringList keywords = splitKeywords(tag.content);
        if (!url.isEmpty())
            m_log.appendLog(QStringLiteral(" - Searching for keywords in ") + url);
        for (const QString &keyword : keywords) {
            m_keywordList.addKeyword(keyword);
            ++attempts;
        }
    }
    if (attempts == 0)
        m_log.appendLog(QStringLiteral(" - No keywords found in ") + url);
}

void HarvestSession::applyMetaTypeFilter(const MetaTypeFilter &filter)
{
    m_metaTagList.applyFilter(filter, harvestTags());
}

void HarvestSession::deleteHarvest()
{
    // The progress is left as it is.
    m_tagStore.clearHarvest();
    m_keywordTally.clear();
    m_log.clear();
    m_keywordList.clear();
    m_metaTagList.clear();
}

void HarvestSession::clearLog()
{
    m_log.clear();
    setProgress(kIdleProgress);
}

} // namespace qm::harvest
