#pragma once

#include "crawledpage.h"
#include "crawlqueue.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::web {
struct FetchResult;
}

namespace qm::site {

class StringPool;

// What a link policy may do within a crawl run: take pages, list them, end the run.
class CrawlContext
{
public:
    // The page once it has arrived; else nullptr, and the policy is asked to step again when
    // it comes. Good until the next take or prefetch.
    virtual const CrawledPage *take(const QString &address, int depth) = 0;
    virtual void prefetch(const QString &address, int depth) = 0;
    // The page under this address has been used: counted, named when it failed, and let go
    // (the page is not read after this call).
    virtual void pageDone(const QString &address, const CrawledPage &page,
                          const QString &foundOn) = 0;
    // Lists the page's records under address, from the last back to the first; with
    // testBroken, a record whose content begins with "404" or "400" makes it a broken link.
    virtual void listPage(const CrawledPage &page, const QString &address, bool testBroken) = 0;
    virtual void addBrokenLink(const QString &address) = 0;
    // A link the scope leaves out: named, never fetched.
    virtual void leaveOut(const QString &address, const QString &foundOn) = 0;
    // The separator row before a level.
    virtual void beginLevel(int level) = 0;
    virtual bool hasListedRows() const = 0;
    virtual void endNotFound(const QStringList &messages) = 0;
    virtual void endFinished() = 0;

protected:
    ~CrawlContext() = default;
};

// An address the crawl starts from besides the start page, and where it was found.
struct SeedAddress
{
    QString address;
    QString foundOn;
};

// The rules of one link mode: what is read of a page, which pages are taken in what order
// and how they are listed. The crawl job around it fetches, caches, commits and stops.
class CrawlPolicy
{
public:
    virtual ~CrawlPolicy() = default;

    // Whether a used page must keep its links and tags for another spelling of it.
    virtual bool revisitsPages() const = 0;
    // Reads what the policy needs of a page that arrived.
    virtual void read(const qm::web::FetchResult &result, CrawledPage &page,
                      StringPool &pool) const = 0;
    // A fresh run from the text of the Site URL box (never empty).
    virtual void begin(const QString &startText) = 0;
    // Takes the run's next step; false when it waits for a page or the run has ended.
    virtual bool step(CrawlContext &context) = 0;
    // A page lies at depth (link steps from the start page): asks ahead for what it leads to.
    virtual void expand(CrawlContext &context, const CrawledPage &page, int depth) = 0;
    // Once the run has ended (endFinished), takes these addresses as the first level of a
    // further round, following their links as from the start page; false when the policy
    // cannot, or none of them is new.
    virtual bool seed(CrawlContext &context, const QList<SeedAddress> &seeds)
    {
        Q_UNUSED(context);
        Q_UNUSED(seeds);
        return false;
    }
    // What the policy queued and took since the last call (its scalars left to the crawl);
    // empty for a policy that keeps no queue.
    virtual QueueJournal takeJournal() { return {}; }
    // After begin(): goes on from where a stored run stopped, asking ahead for the pages it
    // still has to take; false when the policy cannot.
    virtual bool resume(CrawlContext &context, const ResumePoint &point)
    {
        Q_UNUSED(context);
        Q_UNUSED(point);
        return false;
    }
};

} // namespace qm::site
