#pragma once

#include "crawlpolicy.h"
#include "crawlscope.h"

#include <QList>
#include <QSet>

#include <utility>

namespace qm::site {

// Links read as a browser reads them: the start page listed first under its own address,
// then level by level the pages its links lead to, each resource once under its final
// address; a page that fails or answers 400 or more is a broken link.
class StandardPolicy : public CrawlPolicy
{
public:
    explicit StandardPolicy(const CrawlScope &scope = {}) : m_scope(scope) {}

    bool revisitsPages() const override { return false; }
    void read(const qm::web::FetchResult &result, CrawledPage &page,
              StringPool &pool) const override;
    void begin(const QString &startText) override;
    bool step(CrawlContext &context) override;
    void expand(CrawlContext &context, const CrawledPage &page, int depth) override;
    bool seed(CrawlContext &context, const QList<SeedAddress> &seeds) override;
    QueueJournal takeJournal() override { return std::exchange(m_journal, {}); }
    bool resume(CrawlContext &context, const ResumePoint &point) override;

private:
    struct FoundLink
    {
        QString address;
        QString foundOn;
    };

    bool takeStart(CrawlContext &context);
    bool takeNext(CrawlContext &context);
    bool nextLevel(CrawlContext &context);
    void collectLinks(const CrawledPage &page, const QString &listedAs, int depth);
    void noteTaken(const QString &address, const CrawledPage &page, TakenAs as);
    void flushLeftOut(CrawlContext &context);
    // The last level taken: the scope's depth, or none when it sets no limit.
    bool isLastLevel() const { return m_scope.depth > 0 && m_level >= m_scope.depth; }

    CrawlScope m_scope;
    ScopeRules m_rules;
    QString m_start;
    bool m_started = false;
    int m_level = 1;
    QList<FoundLink> m_current;
    qsizetype m_next = 0; // the next link of m_current to take
    QList<FoundLink> m_collected;
    QList<FoundLink> m_leftOut; // found by the page being taken, named once it is done
    QSet<QString> m_seen;       // resource keys of every address taken or to be taken
    QSet<QString> m_listed;     // final addresses listed
    QSet<QString> m_broken;     // final addresses listed as broken
    QueueJournal m_journal;     // what was queued and taken since the crawl last asked
};

} // namespace qm::site
