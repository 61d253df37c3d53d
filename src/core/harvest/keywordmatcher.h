#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace qm::harvest {

// How often one keyword occurs in a text.
struct KeywordHit
{
    int keyword = 0; // position in the matcher's keyword list
    int count = 0;
    friend bool operator==(const KeywordHit &, const KeywordHit &) = default;
};

// Counts many keywords in a text in one pass over it (a case-folded keyword automaton), so a
// harvest's tally costs the length of its texts rather than keywords times tags. The counts
// are those of countOccurrences: substrings, letter case ignored, a match resuming after the
// end of the one before.
class KeywordMatcher
{
public:
    explicit KeywordMatcher(const QStringList &keywords);

    // The keywords found in the text with their counts, in keyword order. The empty keyword
    // is never found.
    QList<KeywordHit> hits(QStringView text) const;

    // The text with each character case-folded on its own, so positions stay those of the text.
    static QString foldedUnits(QStringView text);

private:
    int child(int node, char16_t unit) const;
    int addChild(int node, char16_t unit);
    void linkFailures();

    struct Node
    {
        int failure = 0;
        int outputLink = -1;   // nearest node down the failure chain that ends a keyword
        int firstKeyword = -1; // first keyword ending here; the rest follow m_nextKeyword
        int depth = 0;
    };
    std::vector<Node> m_nodes;
    QHash<quint64, int> m_edges; // (node, unit) -> child
    std::vector<int> m_nextKeyword;
};

} // namespace qm::harvest
