#pragma once

#include "keywordentry.h"
#include "web/metaentry.h"

#include <QHash>
#include <QList>
#include <QString>

namespace qm::harvest {

// The keyword statistics of the harvest: one record per distinct keyword (letter case
// ignored) of the keywords tags, with the other tags that contain it. It only grows until
// cleared; a keyword already listed is never brought up to date.
class KeywordTally
{
public:
    const QList<KeywordEntry> &entries() const { return m_entries; }
    int keywordCount() const { return int(m_entries.size()); }

    // Whether the keyword is listed, letter case ignored.
    bool findKeyword(const QString &keyword) const;
    // The record of that keyword, letter case ignored, or nullptr.
    const KeywordEntry *entryFor(const QString &keyword) const;

    // Adds every keyword of the harvest's keywords tags that is not listed yet, in order.
    void tallyKeywords(const QList<qm::web::MetaEntry> &harvestTags);

    void clear();

private:
    QList<KeywordEntry> m_entries;
    QHash<QString, int> m_indexByKey; // case-folded keyword -> index in m_entries
};

// Every tag not named Keywords whose content holds the keyword (letter case ignored), with
// its number of occurrences, in list order.
KeywordContainers keywordContainers(const QString &keyword,
                                    const QList<qm::web::MetaEntry> &harvestTags);

// Whether the tag is a keywords tag, letter case ignored.
bool isKeywordsTag(const QString &name);

// Lookup key for texts compared with letter case ignored.
inline QString caseKey(const QString &text)
{
    return text.toCaseFolded();
}

} // namespace qm::harvest
