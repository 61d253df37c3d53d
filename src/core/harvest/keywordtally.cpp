/*
 * Builds the keyword tally in two passes over the harvest. The first pass splits each keywords tag
 * into keywords and records each one not yet indexed under its case-folded key. The second pass
 * finds the new keywords' containers among the other tags with a single KeywordMatcher.
 * m_indexByKey maps each case-folded keyword to its position in m_entries, so the two must change
 * together, as clear does. keywordContainers builds the container and count lists for one keyword
 * with countOccurrences instead.
 */
#include "keywordtally.h"

#include "keywordmatcher.h"
#include "keywordsplit.h"
#include "text/textsearch.h"

namespace qm::harvest {

bool isKeywordsTag(const QString &name)
{
    return name.compare(QLatin1String("keywords"), Qt::CaseInsensitive) == 0;
}

KeywordContainers keywordContainers(const QString &keyword,
                                    const QList<qm::web::MetaEntry> &harvestTags)
{
    KeywordContainers found;
    // An empty keyword gets no containers, and the tags are not scanned for it.
    if (keyword.isEmpty())
        return found;
    for (const qm::web::MetaEntry &tag : harvestTags) {
        if (isKeywordsTag(tag.name))
            continue;
        const qsizetype count = qm::text::countOccurrences(tag.content, keyword);
        // Tags without an occurrence are left out, so containers and counts stay parallel lists of
        // equal length.
        if (count != 0) {
            found.containers.append(tag.sequence);
            found.counts.append(int(count));
        }
    }
    return found;
}

bool KeywordTally::findKeyword(const QString &keyword) const
{
    return m_indexByKey.contains(caseKey(keyword));
}

const KeywordEntry *KeywordTally::entryFor(const QString &keyword) const
{
    const auto at = m_indexByKey.constFind(caseKey(keyword));
    return at == m_indexByKey.cend() ? nullptr : &m_entries.at(*at);
}

void KeywordTally::tallyKeywords(const QList<qm::web::MetaEntry> &harvestTags)
{
    // Entries from earlier calls sit before firstNew. hit.keyword indexes only the added list, so
    // this offset maps it back into m_entries.
    const qsizetype firstNew = m_entries.size();
    QStringList added;
    for (qsizetype position = 0; position < harvestTags.size(); ++position) {
        const qm::web::MetaEntry &tag = harvestTags.at(position);
        if (!isKeywordsTag(tag.name))
            continue;
        for (const QString &keyword : splitKeywords(tag.content)) {
            // The index is updated inside the loop, so a duplicate within the same call is also
            // dropped and the first spelling met is the one recorded.
            if (findKeyword(keyword))
                continue;
            KeywordEntry entry;
            // For example, with 3 entries already present and the tag at position 0, the next
            // keyword gets sequence 4 and firstTag 1. Both numbers are one-based.
            entry.sequence = int(m_entries.size()) + 1;
            entry.firstTag = int(position) + 1;
            entry.keyword = keyword;
            m_indexByKey.insert(caseKey(keyword), int(m_entries.size()));
            m_entries.append(entry);
            added.append(keyword);
        }
    }
    // When every keyword was already listed, the second pass is skipped, so the containers of
    // existing entries are never recounted.
    if (added.isEmpty())
        return;
    // The new keywords' containers in one pass over the tags, in tag order.
    const KeywordMatcher matcher(added);
    for (const qm::web::MetaEntry &tag : harvestTags) {
        if (isKeywordsTag(tag.name))
            continue;
        for (const KeywordHit &hit : matcher.hits(tag.content)) {
            KeywordEntry &entry = m_entries[firstNew + hit.keyword];
            entry.containers.append(tag.sequence);
            entry.counts.append(hit.count);
        }
    }
}

void KeywordTally::clear()
{
    m_entries.clear();
    m_indexByKey.clear();
}

} // namespace qm::harvest
