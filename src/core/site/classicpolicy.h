#pragma once

#include "crawlpolicy.h"

#include <QList>
#include <QSet>

#include <deque>

namespace qm::site {

// The site crawl's own link rules: the start page's links taken against the site root, the
// root listed first, then each level's pages stepped through their directories with the
// text scan for href values, pages caught as broken by their title.
class ClassicPolicy : public CrawlPolicy
{
public:
    bool revisitsPages() const override { return true; }
    void read(const qm::web::FetchResult &result, CrawledPage &page,
              StringPool &pool) const override;
    void begin(const QString &startText) override;
    bool step(CrawlContext &context) override;
    void expand(CrawlContext &context, const CrawledPage &page, int depth) override;

private:
    struct Action
    {
        enum Kind
        {
            Start,
            Root,
            Visit,
            Step,
            CheckLevelOne,
            NextLevel,
            Finish
        };
        Kind kind;
        QString address;
        int level = 1;
        QString foundOn; // the page whose links gave the address
    };
    struct FoundLink
    {
        QString address;
        QString foundOn;
    };

    bool crawlStart(CrawlContext &context, const Action &action);
    bool visit(CrawlContext &context, const Action &action);
    bool stepPage(CrawlContext &context, const Action &action);
    void nextLevel(CrawlContext &context, int level);
    void appendKnown(const QStringList &links);

    std::deque<Action> m_actions;
    QList<FoundLink> m_levelLinks[4]; // [1] to [3] are the level lists
    QSet<QString> m_knownKeys;
    QString m_root;
};

} // namespace qm::site
