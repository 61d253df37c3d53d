#pragma once

#include "keywordentry.h"
#include "keywordlist.h"
#include "web/metaentry.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace qm::harvest {

class KeywordList;

// The figures at the top of the statistics window.
struct TopFigures
{
    QString pagesCrawled;
    QString keywordCount;
    QString metatagCount;
};

// A container row: a tag other than a keywords tag whose content holds the keyword.
struct ContainerRow
{
    QString name;
    QString content;
};

// The figures of a keyword with one of its containers chosen, as the window shows them.
struct ContainerFigures
{
    QString totalAppears;     // occurrences in all containers
    QString totalPercent;     // totalAppears x 100 / number of keywords, two decimals and "%"
    QString appearsInMetatag; // occurrences in the chosen container
    QString keywordDensity;   // of the chosen container's words, two decimals and "%"
    QString percentInMetatag; // appearsInMetatag x 100 / total percent, two decimals and "%"
};

// The keyword statistics over a harvest: per-keyword and per-container figures, the grid
// the window saves and the totals it writes back into the keyword list.
class KeywordStatistics
{
public:
    static constexpr int kGridColumnCount = 7;
    static QStringList gridHeader();
    static QString noKeywordMessage() { return QStringLiteral("There is keyword no to show "); }
    static QString noKeywordTitle() { return QStringLiteral("Metatags and Keywords stats"); }

    KeywordStatistics(const QList<qm::web::MetaEntry> &harvestTags,
                      const QList<KeywordEntry> &keywords, qint64 pagesFetched,
                      const QLocale &locale = QLocale());

    // False when there is no keyword: the window then shows noKeywordMessage() and closes.
    bool hasKeywords() const { return !m_keywords.isEmpty(); }
    const QList<KeywordEntry> &keywords() const { return m_keywords; }

    TopFigures topFigures() const;
    // The containers of the keyword at that position of the statistics, in order.
    QList<ContainerRow> containerRows(int keywordIndex) const;
    // The address of the page where the keyword was met first.
    QString source(int keywordIndex) const;
    ContainerFigures containerFigures(int keywordIndex, int containerIndex) const;

    // The grid as the window's activation fills it: the header, an empty row, then one row
    // per keyword with the figures of its first container and its source.
    QList<QStringList> grid() const;
    // Writes every keyword's total percent and total appearances into its row of the list;
    // a keyword without containers gets an even share and "1". Keywords without a row are
    // passed over.
    void writeBack(KeywordList &list) const;
    // What writeBack writes, for every keyword in order.
    QList<KeywordFigures> listFigures() const;

private:
    const qm::web::MetaEntry *tagAt(int sequence) const;
    // Whether every container has its count from the tally and its tag in the harvest.
    bool hasCountedContainers(int keywordIndex) const;
    qsizetype totalAppears(int keywordIndex) const;
    QString percentText(double value) const;

    const QList<qm::web::MetaEntry> &m_tags;
    const QList<KeywordEntry> &m_keywords;
    qint64 m_pagesFetched;
    QLocale m_locale;
};

// The number of tags not named Keywords, letter case ignored.
int countNonKeywordTags(const QList<qm::web::MetaEntry> &harvestTags);

} // namespace qm::harvest
