/*
 * Derives the statistics window's figures from a harvest's tag list and the keyword records a
 * tally built. The class holds references to both lists, so both must outlive it. Records point
 * into the tag list by one-based sequence, which tagAt turns into a tag or nullptr. Counts come
 * from the tally's stored per-container counts when those are complete, and otherwise from
 * recounting each container's content. grid and listFigures both build each keyword's figures from
 * its first container.
 */
#include "keywordstatistics.h"

#include "keywordlist.h"
#include "keywordtally.h"
#include "text/localenumbers.h"
#include "text/textsearch.h"

#include <algorithm>
#include <numeric>

namespace qm::harvest {

// Counts each tag that isKeywordsTag rejects, and narrows the result to int.
int countNonKeywordTags(const QList<qm::web::MetaEntry> &harvestTags)
{
    return int(
        std::count_if(harvestTags.cbegin(), harvestTags.cend(),
                      [](const qm::web::MetaEntry &tag) { return !isKeywordsTag(tag.name); }));
}

// There are seven titles, matching kGridColumnCount and the seven cells of each keyword row that
// grid builds.
QStringList KeywordStatistics::gridHeader()
{
    return {QStringLiteral("Keyword"),         QStringLiteral("Total appears in metatag"),
            QStringLiteral("Total percent"),   QStringLiteral("Appears in metatag"),
            QStringLiteral("Keyword density"), QStringLiteral("Percent in this metatag"),
            QStringLiteral("Source")};
}

KeywordStatistics::KeywordStatistics(const QList<qm::web::MetaEntry> &harvestTags,
                                     const QList<KeywordEntry> &keywords, qint64 pagesFetched,
                                     const QLocale &locale)
    : m_tags(harvestTags), m_keywords(keywords), m_pagesFetched(pagesFetched), m_locale(locale)
{
}

// The page count comes from the constructor rather than from the tags, and the keyword count
// includes records with no containers.
TopFigures KeywordStatistics::topFigures() const
{
    return {QString::number(m_pagesFetched), QString::number(m_keywords.size()),
            QString::number(countNonKeywordTags(m_tags))};
}

// Any sequence out of range, including 0 and negative values, gives nullptr, so every caller must
// check the result before use.
const qm::web::MetaEntry *KeywordStatistics::tagAt(int sequence) const
{
    // Record k of the harvest has the sequence k.
    if (sequence < 1 || sequence > m_tags.size())
        return nullptr;
    return &m_tags.at(sequence - 1);
}

QList<ContainerRow> KeywordStatistics::containerRows(int keywordIndex) const
{
    QList<ContainerRow> rows;
    // Sequences whose tag cannot be found are dropped, so the rows can be fewer than the
    // containers and a row's position can differ from its container's position.
    for (const int sequence : m_keywords.at(keywordIndex).containers) {
        if (const qm::web::MetaEntry *tag = tagAt(sequence))
            rows.append(ContainerRow{tag->name, tag->content});
    }
    return rows;
}

QString KeywordStatistics::source(int keywordIndex) const
{
    // firstTag is the one-based position of the keywords tag the keyword came from. A position out
    // of range gives an empty address.
    const qm::web::MetaEntry *tag = tagAt(m_keywords.at(keywordIndex).firstTag);
    return tag ? tag->pageUrl : QString();
}

bool KeywordStatistics::hasCountedContainers(int keywordIndex) const
{
    const KeywordEntry &entry = m_keywords.at(keywordIndex);
    // Both conditions let containerFigures index containers directly. Equal lengths mean there is
    // one count per container, and every sequence resolving means tagAt returns no nullptr there.
    return entry.counts.size() == entry.containers.size() &&
           std::all_of(entry.containers.cbegin(), entry.containers.cend(),
                       [this](int sequence) { return tagAt(sequence) != nullptr; });
}

qsizetype KeywordStatistics::totalAppears(int keywordIndex) const
{
    const KeywordEntry &entry = m_keywords.at(keywordIndex);
    // The tally counted each container when it found it, and harvest tags never change
    // afterwards: the sum is the recount, without reading every container again.
    if (hasCountedContainers(keywordIndex))
        return std::accumulate(entry.counts.cbegin(), entry.counts.cend(), qsizetype(0));
    // The fallback recounts only the containers that still resolve, using countOccurrences on each
    // one's content.
    qsizetype total = 0;
    for (const ContainerRow &row : containerRows(keywordIndex))
        total += qm::text::countOccurrences(row.content, entry.keyword);
    return total;
}

QString KeywordStatistics::percentText(double value) const
{
    return qm::text::formatTwoDecimals(value, m_locale) + u'%';
}

ContainerFigures KeywordStatistics::containerFigures(int keywordIndex, int containerIndex) const
{
    const QString &keyword = m_keywords.at(keywordIndex).keyword;
    // When every container resolves, containerIndex addresses the containers themselves. Otherwise
    // it addresses containerRows, which skips unresolved sequences, so the same index may name a
    // different tag.
    const QString content =
        hasCountedContainers(keywordIndex)
            ? tagAt(m_keywords.at(keywordIndex).containers.at(containerIndex))->content
            : containerRows(keywordIndex).at(containerIndex).content;
    const double keywordCount = double(m_keywords.size());
    const double total = double(totalAppears(keywordIndex));
    // For example, with 4 keywords and 6 occurrences across all containers, the total percent is 6
    // × 100 / 4 = 150, so this figure can exceed 100.
    const double totalPercent = total * 100 / keywordCount;
    const double appears = double(qm::text::countOccurrences(content, keyword));
    // Words are counted as blanks plus one. "red apple pie" has 2 blanks and so 3 words, and 1
    // occurrence gives a density of 100 / 3, about 33.33%.
    const double words = double(qm::text::countOccurrences(content, u" ") + 1);

    ContainerFigures figures;
    figures.totalAppears = QString::number(qsizetype(total));
    figures.totalPercent = percentText(totalPercent);
    figures.appearsInMetatag = QString::number(qsizetype(appears));
    figures.keywordDensity = percentText(appears * 100 / words);
    // A container always holds the keyword, so the total percent is never 0 here.
    if (totalPercent != 0)
        figures.percentInMetatag = percentText(appears * 100 / totalPercent);
    return figures;
}

QList<QStringList> KeywordStatistics::grid() const
{
    // QStringList(n, value) makes kGridColumnCount empty cells, so the blank second row is as wide
    // as the header.
    QList<QStringList> rows{gridHeader(), QStringList(kGridColumnCount, QString())};
    for (int index = 0; index < m_keywords.size(); ++index) {
        const QString &keyword = m_keywords.at(index).keyword;
        // A keyword with no resolvable container keeps zero in every figure and an empty source.
        QStringList row{keyword,
                        QStringLiteral("0"),
                        QStringLiteral("0"),
                        QStringLiteral("0"),
                        QStringLiteral("0"),
                        QStringLiteral("0"),
                        QString()};
        if (!containerRows(index).isEmpty()) {
            const ContainerFigures figures = containerFigures(index, 0);
            row = QStringList{keyword,
                              figures.totalAppears,
                              figures.totalPercent,
                              figures.appearsInMetatag,
                              figures.keywordDensity,
                              figures.percentInMetatag,
                              source(index)};
        }
        rows.append(row);
    }
    return rows;
}

void KeywordStatistics::writeBack(KeywordList &list) const
{
    list.setFiguresOf(listFigures());
}

QList<KeywordFigures> KeywordStatistics::listFigures() const
{
    QList<KeywordFigures> figures;
    figures.reserve(m_keywords.size());
    for (int index = 0; index < m_keywords.size(); ++index) {
        const QString &keyword = m_keywords.at(index).keyword;
        // For example, with 5 keywords, a keyword without resolvable containers gets 100 / 5 = 20
        // as its percent and "1" as its appearances.
        if (containerRows(index).isEmpty()) {
            figures.append(
                {keyword, percentText(100.0 / double(m_keywords.size())), QStringLiteral("1")});
        } else {
            const ContainerFigures container = containerFigures(index, 0);
            // The first container is used only because containerFigures needs one, and
            // totalPercent and totalAppears do not depend on which container is chosen.
            figures.append({keyword, container.totalPercent, container.totalAppears});
        }
    }
    return figures;
}

} // namespace qm::harvest
