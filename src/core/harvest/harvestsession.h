#pragma once

#include "harvestlog.h"
#include "keywordlist.h"
#include "keywordtally.h"
#include "metataglist.h"
#include "web/metatagstore.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>

#include <functional>

namespace qm::harvest {

// Everything the harvest keeps for the life of the program: the tag lists, the keyword
// statistics, the two result lists, the log, the progress and the count of pages fetched.
// Spider runs fill it; the window, the exports and the statistics read it.
class HarvestSession : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    static constexpr double kIdleProgress = 0.001;

    explicit HarvestSession(QObject *parent = nullptr);

    qm::web::MetaTagStore &tagStore() { return m_tagStore; }
    const QList<qm::web::MetaEntry> &harvestTags() const { return m_tagStore.harvestTags(); }
    KeywordTally &keywordTally() { return m_keywordTally; }
    const KeywordTally &keywordTally() const { return m_keywordTally; }
    KeywordList &keywordList() { return m_keywordList; }
    MetaTagList &metaTagList() { return m_metaTagList; }
    HarvestLog &log() { return m_log; }

    // Page fetches made by spider runs since the session began; never reset.
    qint64 pagesFetched() const { return m_pagesFetched; }
    void countPageFetched() { ++m_pagesFetched; }

    double progress() const { return m_progress; }
    void setProgress(double progress);

    // The clock and locale of log lines, messages and file headers; tests fix them.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setLocale(const QLocale &locale) { m_locale = locale; }
    const QLocale &locale() const { return m_locale; }
    QDateTime now() const { return m_clock(); }
    QString nowText() const;

    // Lists the tags and keywords of the page scanned last, logging the keyword lines.
    void listLatestPage(const QString &url);
    // The new filter, and the meta tag list rebuilt from the whole harvest.
    void applyMetaTypeFilter(const MetaTypeFilter &filter);
    // Builds the keyword statistics from the harvest's keywords tags.
    void tallyKeywords() { m_keywordTally.tallyKeywords(harvestTags()); }

    // The answer Yes to the delete question: tags, keyword statistics, log and both lists
    // emptied; the count of pages fetched stays.
    void deleteHarvest();
    // The log's Clear button: the log emptied and the progress back to its idle value.
    void clearLog();

signals:
    void progressChanged(double progress);

private:
    void showKeywords(const QString &url);

    qm::web::MetaTagStore m_tagStore;
    KeywordTally m_keywordTally;
    KeywordList m_keywordList;
    MetaTagList m_metaTagList;
    HarvestLog m_log;
    qint64 m_pagesFetched = 0;
    double m_progress = kIdleProgress;
    Clock m_clock = [] {
        return QDateTime::currentDateTime();
    };
    QLocale m_locale;
};

} // namespace qm::harvest
