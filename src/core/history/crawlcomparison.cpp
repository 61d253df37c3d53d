/*
 * Compares two stored crawls page by page. For each run, PageIndex builds a map keyed by
 * pageKey(url) that keeps the order of first appearance. It also records whether a page had site
 * rows, whether it appeared among the broken links or problems, and the distinct contents of its
 * tags. compareCrawls walks the newer index for added, newly broken, mended and changed pages,
 * then the older index for removed ones. Each list therefore follows its run's order of first
 * appearance.
 */
#include "crawlcomparison.h"

#include "pagekey.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace qm::history {

namespace {

struct TagContents
{
    QString name; // as first spelled
    QStringList contents;
};

struct PageInfo
{
    QString url; // as first spelled
    // True once the page has at least one row that is not a separator.
    bool listed = false;
    bool broken = false;
    std::vector<TagContents> tags;
    // Points into tags, which keeps the names in the order first seen.
    QHash<QString, std::size_t> tagAt; // case-folded name -> index in tags
};

// The pages of one run in order of first appearance.
class PageIndex
{
public:
    explicit PageIndex(const StoredCrawl &crawl)
    {
        for (const qm::site::SiteRow &row : crawl.rows) {
            if (row.isSeparator())
                continue;
            // Rows whose urls share a pageKey merge into one page, shown under the first spelling
            // met.
            PageInfo &page = pageFor(row.url);
            page.listed = true;
            addContent(page, row.name, row.content);
        }
        // Broken links and problems can add pages that have no rows; those pages stay unlisted.
        for (const QString &url : crawl.brokenLinks)
            pageFor(url).broken = true;
        for (const qm::site::SiteProblem &problem : crawl.problems)
            pageFor(problem.url).broken = true;
    }

    const std::vector<QString> &order() const { return m_order; }
    // Needs a key present in the index, such as one taken from order().
    const PageInfo &page(const QString &key) const { return m_pages.find(key).value(); }
    const PageInfo *find(const QString &key) const
    {
        const auto it = m_pages.constFind(key);
        return it == m_pages.cend() ? nullptr : &it.value();
    }

private:
    PageInfo &pageFor(const QString &url)
    {
        const QString key = pageKey(url);
        auto it = m_pages.find(key);
        if (it == m_pages.end()) {
            it = m_pages.insert(key, PageInfo{url, false, false, {}, {}});
            m_order.push_back(key);
        }
        return it.value();
    }

    static void addContent(PageInfo &page, const QString &name, const QString &content)
    {
        // Tag names match case-folded, so "Description" and "description" share one entry named as
        // first spelled.
        const QString nameKey = name.toCaseFolded();
        auto at = page.tagAt.constFind(nameKey);
        if (at == page.tagAt.cend()) {
            at = page.tagAt.insert(nameKey, page.tags.size());
            page.tags.push_back({name, {}});
        }
        QStringList &contents = page.tags[at.value()].contents;
        // Repeated contents are kept once, in the order first seen: "a", "b", "a" gives ["a",
        // "b"].
        if (!contents.contains(content))
            contents.append(content);
    }

    QHash<QString, PageInfo> m_pages;
    std::vector<QString> m_order;
};

void compareTags(const PageInfo &older, const PageInfo &newer, QList<ContentChange> *changed)
{
    // An absent tag yields an empty list, so a tag that was added or dropped shows as a change.
    const auto contentsOf = [](const PageInfo &page, const QString &nameKey) {
        const auto at = page.tagAt.constFind(nameKey);
        return at == page.tagAt.cend() ? QStringList() : page.tags[at.value()].contents;
    };
    const auto report = [&](const QString &name) {
        const QString key = name.toCaseFolded();
        const QStringList was = contentsOf(older, key);
        const QStringList now = contentsOf(newer, key);
        // The comparison is order-sensitive, so the same contents in a new order count as changed.
        // Each side is joined with newlines and reported under the newer page's url.
        if (was != now)
            changed->append({newer.url, name, was.join(u'\n'), now.join(u'\n')});
    };
    for (const TagContents &tag : newer.tags)
        report(tag.name);
    // This pass only takes tags gone from the newer page, so no tag is reported twice.
    for (const TagContents &tag : older.tags) {
        if (!newer.tagAt.contains(tag.name.toCaseFolded()))
            report(tag.name);
    }
}

} // namespace

CrawlComparison compareCrawls(const StoredCrawl &older, const StoredCrawl &newer)
{
    const PageIndex was(older);
    const PageIndex now(newer);
    CrawlComparison comparison;
    for (const QString &key : now.order()) {
        const PageInfo &page = now.page(key);
        const PageInfo *before = was.find(key);
        if (!before)
            comparison.added.append(page.url);
        // A broken page new to this crawl lands in both added and broken; a page broken in both
        // runs lands in neither broken nor mended.
        if (page.broken && !(before && before->broken))
            comparison.broken.append(page.url);
        if (!page.broken && before && before->broken)
            comparison.mended.append(page.url);
        // Tags are compared only when the page is sound and listed in both runs, so a page mended
        // in this crawl is not also diffed.
        if (!page.broken && before && !before->broken && page.listed && before->listed)
            compareTags(*before, page, &comparison.changed);
    }
    // Pages of the older run with no key in the newer one are removed, listed in the older run's
    // order.
    for (const QString &key : was.order()) {
        if (!now.find(key))
            comparison.removed.append(was.page(key).url);
    }
    return comparison;
}

} // namespace qm::history
