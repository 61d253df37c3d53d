#pragma once

#include <QList>
#include <QString>

namespace qm::harvest {

// One distinct keyword of the harvest with the tags that contain it.
struct KeywordEntry
{
    int sequence = 0;      // the record's own 1-based position in the keyword statistics
    int firstTag = 0;      // sequence of the keywords tag in which the keyword was met first
    QList<int> containers; // sequences of the other tags whose content holds the keyword
    QList<int> counts;     // occurrences of the keyword in each container's content
    QString keyword;       // as split from the content, not trimmed

    friend bool operator==(const KeywordEntry &, const KeywordEntry &) = default;
};

// The containers of one keyword and how often it occurs in each.
struct KeywordContainers
{
    QList<int> containers;
    QList<int> counts;
};

} // namespace qm::harvest
