/*
 * Counts keywords in text with an Aho–Corasick automaton over case-folded UTF-16 units. The
 * constructor builds a trie whose nodes sit in a vector, with edges in a hash keyed by (node,
 * unit), then linkFailures sets failure and output links breadth-first. After that, hits is
 * read-only: it walks the folded text once, following failure links on mismatch and output links
 * to every keyword ending at the current position.
 */
#include "keywordmatcher.h"

#include <QChar>

#include <algorithm>
#include <deque>

namespace qm::harvest {

namespace {

quint64 edgeKey(int node, char16_t unit)
{
    // The node goes in the upper bits and the unit in the lower 16, one key per pair; linkFailures
    // splits it again with >> 16 and & 0xFFFF.
    return (quint64(quint32(node)) << 16) | unit;
}

} // namespace

QString KeywordMatcher::foldedUnits(QStringView text)
{
    // The output has the input's length; each unit or surrogate pair is written at its own
    // positions.
    QString folded(text.size(), Qt::Uninitialized);
    QChar *out = folded.data();
    for (qsizetype at = 0; at < text.size();) {
        const QChar unit = text.at(at);
        if (unit.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
            const char32_t point = QChar::surrogateToUcs4(unit, text.at(at + 1));
            const char32_t fold = QChar::toCaseFolded(point);
            const bool pair = QChar::requiresSurrogates(fold);
            // A pair is replaced only when its fold also needs a pair; otherwise the original pair
            // stays, so the length never changes.
            out[at] = pair ? QChar(QChar::highSurrogate(fold)) : unit;
            out[at + 1] = pair ? QChar(QChar::lowSurrogate(fold)) : text.at(at + 1);
            at += 2;
            continue;
        }
        const char32_t fold = QChar::toCaseFolded(char32_t(unit.unicode()));
        // A single unit whose fold would need two units is kept unfolded.
        out[at] = QChar::requiresSurrogates(fold) ? unit : QChar(char16_t(fold));
        ++at;
    }
    return folded;
}

KeywordMatcher::KeywordMatcher(const QStringList &keywords)
    : m_nextKeyword(size_t(keywords.size()), -1)
{
    // Node 0 is the root.
    m_nodes.emplace_back();
    for (qsizetype index = 0; index < keywords.size(); ++index) {
        const QString folded = foldedUnits(keywords.at(index));
        // A keyword that is empty after folding gets no node, so it is never found.
        if (folded.isEmpty())
            continue;
        int node = 0;
        for (const QChar unit : folded)
            node = addChild(node, unit.unicode());
        // Keywords with the same folded text end at one node and are chained there, the latest
        // first; each gets its own count in hits.
        m_nextKeyword[size_t(index)] = m_nodes[size_t(node)].firstKeyword;
        m_nodes[size_t(node)].firstKeyword = int(index);
    }
    linkFailures();
}

int KeywordMatcher::child(int node, char16_t unit) const
{
    return m_edges.value(edgeKey(node, unit), -1);
}

int KeywordMatcher::addChild(int node, char16_t unit)
{
    const int existing = child(node, unit);
    if (existing >= 0)
        return existing;
    const int created = int(m_nodes.size());
    Node fresh;
    // Depth is the keyword's length in units, which hits uses to find where a match starts.
    fresh.depth = m_nodes[size_t(node)].depth + 1;
    m_nodes.push_back(fresh);
    m_edges.insert(edgeKey(node, unit), created);
    return created;
}

void KeywordMatcher::linkFailures()
{
    // Children by parent, so the breadth-first walk can visit them.
    std::vector<std::vector<std::pair<char16_t, int>>> children(m_nodes.size());
    for (auto edge = m_edges.cbegin(); edge != m_edges.cend(); ++edge)
        children[size_t(edge.key() >> 16)].emplace_back(char16_t(edge.key() & 0xFFFF),
                                                        edge.value());
    std::deque<int> queue;
    // Depth-one nodes always fail to the root.
    for (const auto &[unit, node] : children[0]) {
        m_nodes[size_t(node)].failure = 0;
        queue.push_back(node);
    }
    while (!queue.empty()) {
        const int parent = queue.front();
        queue.pop_front();
        for (const auto &[unit, node] : children[size_t(parent)]) {
            int fallback = m_nodes[size_t(parent)].failure;
            // Follows failures from the parent's failure until a node has a child for this unit,
            // or the root is reached.
            while (fallback != 0 && child(fallback, unit) < 0)
                fallback = m_nodes[size_t(fallback)].failure;
            const int target = child(fallback, unit);
            Node &current = m_nodes[size_t(node)];
            current.failure = target >= 0 && target != node ? target : 0;
            const Node &failed = m_nodes[size_t(current.failure)];
            // Breadth-first order means the shallower failure node already has its links. The
            // output link therefore reaches every shorter keyword ending at the same place.
            current.outputLink = failed.firstKeyword >= 0 ? current.failure : failed.outputLink;
            queue.push_back(node);
        }
    }
}

QList<KeywordHit> KeywordMatcher::hits(QStringView text) const
{
    const QString folded = foldedUnits(text);
    // Per keyword found: its count and where its last counted match ended.
    QHash<int, std::pair<int, qsizetype>> found;
    int node = 0;
    for (qsizetype at = 0; at < folded.size(); ++at) {
        const char16_t unit = folded.at(at).unicode();
        int next = child(node, unit);
        // On a mismatch, falls back along failures until some node has an edge for the unit, or
        // the root is reached.
        while (next < 0 && node != 0) {
            node = m_nodes[size_t(node)].failure;
            next = child(node, unit);
        }
        node = next < 0 ? 0 : next;
        for (int ending =
                 m_nodes[size_t(node)].firstKeyword >= 0 ? node : m_nodes[size_t(node)].outputLink;
             ending > 0; ending = m_nodes[size_t(ending)].outputLink) {
            // Keyword "aa" in "aaa": at 1 the match spans 0 to 2 and is counted; at 2 it starts at
            // 1, before end 2, so it is skipped, and the count stays 1.
            const qsizetype start = at + 1 - m_nodes[size_t(ending)].depth;
            for (int keyword = m_nodes[size_t(ending)].firstKeyword; keyword >= 0;
                 keyword = m_nextKeyword[size_t(keyword)]) {
                auto &[count, end] = found[keyword];
                if (count == 0 || start >= end) {
                    ++count;
                    end = at + 1;
                }
            }
        }
    }
    QList<KeywordHit> result;
    result.reserve(found.size());
    for (auto hit = found.cbegin(); hit != found.cend(); ++hit)
        result.append(KeywordHit{hit.key(), hit.value().first});
    // The hash yields keywords in no fixed order, so they are sorted by keyword index.
    std::sort(result.begin(), result.end(),
              [](const KeywordHit &a, const KeywordHit &b) { return a.keyword < b.keyword; });
    return result;
}

} // namespace qm::harvest
