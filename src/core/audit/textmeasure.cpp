#include "textmeasure.h"

#include "htmltag.h"

#include <QCryptographicHash>

#include <array>
#include <bit>
#include <vector>

namespace qm::audit {

namespace {

// The code point at `at` and how many UTF-16 units it takes; a lone surrogate is one.
char32_t codePointAt(QStringView text, qsizetype at, qsizetype *units)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text.at(at + 1));
    }
    *units = 1;
    return c.unicode();
}

} // namespace

namespace {

// Runs of the spaces `isBlank` names made one space, none at either end.
template <typename IsBlank> QString collapseRuns(QStringView text, IsBlank isBlank)
{
    // Never longer than the text: written in place, cut to length at the end.
    QString out(text.size(), Qt::Uninitialized);
    QChar *const begin = out.data();
    QChar *end = begin;
    bool space = false;
    for (const QChar c : text) {
        if (isBlank(c)) {
            space = end != begin;
            continue;
        }
        if (space)
            *end++ = u' ';
        space = false;
        *end++ = c;
    }
    out.truncate(end - begin);
    return out;
}

} // namespace

QString collapseWhitespace(QStringView text)
{
    return collapseRuns(text, [](QChar c) { return c.isSpace(); });
}

QString stripAndCollapseAsciiWhitespace(QStringView text)
{
    return collapseRuns(text, isHtmlSpace);
}

int codePointLength(QStringView text)
{
    int count = 0;
    for (qsizetype at = 0, units = 0; at < text.size(); at += units) {
        codePointAt(text, at, &units);
        ++count;
    }
    return count;
}

QList<QStringView> wordsOf(QStringView text)
{
    QList<QStringView> words;
    qsizetype from = -1;
    bool wordy = false;
    auto close = [&](qsizetype end) {
        if (from >= 0 && wordy)
            words.append(text.sliced(from, end - from));
        from = -1;
        wordy = false;
    };
    for (qsizetype at = 0, units = 0; at < text.size(); at += units) {
        const char32_t c = codePointAt(text, at, &units);
        if (QChar::isSpace(c)) {
            close(at);
            continue;
        }
        if (from < 0)
            from = at;
        wordy = wordy || QChar::isLetterOrNumber(c);
    }
    close(text.size());
    return words;
}

QString contentHashOf(const QList<QStringView> &words)
{
    // One SHA-1 over "word word ... " in UTF-8.
    qsizetype size = 0;
    for (const QStringView word : words)
        size += word.size() + 1;
    QString joined;
    joined.reserve(size);
    for (const QStringView word : words) {
        joined += word;
        joined += u' ';
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(joined.toUtf8(), QCryptographicHash::Sha1).toHex());
}

namespace {

// FNV-1a over UTF-16 units: stable across runs and machines.
quint64 fnv1a(const char16_t *units, qsizetype count)
{
    quint64 h = 14695981039346656037ULL;
    for (qsizetype i = 0; i < count; ++i) {
        h ^= units[i];
        h *= 1099511628211ULL;
    }
    // Spread the bits: FNV's low bits alone are weak for a bit vote.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

} // namespace

quint64 simhashOf(const QList<QStringView> &words)
{
    if (words.isEmpty())
        return 0;
    // The words lower-cased once, each followed by a space; a shingle is the run of units
    // from its first word's start to the start of the word after its last.
    std::vector<char16_t> lowered;
    std::vector<qsizetype> starts;
    starts.reserve(words.size() + 1);
    for (const QStringView word : words) {
        starts.push_back(qsizetype(lowered.size()));
        for (const QChar c : word)
            lowered.push_back(c.toLower().unicode());
        lowered.push_back(u' ');
    }
    starts.push_back(qsizetype(lowered.size()));

    constexpr qsizetype kShingle = 5;
    const qsizetype width = std::min(kShingle, words.size());
    // A bit is set when more shingles have it set than not. The bits are counted eight at a
    // time in byte-wide counters (byte k of lanes[j] counts bit 8k + j), emptied into `ones`
    // before a byte can overflow.
    std::array<qint64, 64> ones{};
    std::array<quint64, 8> lanes{};
    qint64 shingles = 0;
    int inLanes = 0;
    auto emptyLanes = [&] {
        for (int j = 0; j < 8; ++j) {
            for (int k = 0; k < 8; ++k)
                ones[8 * k + j] += qint64((lanes[j] >> (8 * k)) & 0xff);
            lanes[j] = 0;
        }
        inLanes = 0;
    };
    for (qsizetype from = 0; from + width <= words.size(); ++from, ++shingles) {
        const quint64 h = fnv1a(lowered.data() + starts[from], starts[from + width] - starts[from]);
        for (int j = 0; j < 8; ++j)
            lanes[j] += (h >> j) & 0x0101010101010101ULL;
        if (++inLanes == 255)
            emptyLanes();
    }
    emptyLanes();
    quint64 result = 0;
    for (int bit = 0; bit < 64; ++bit) {
        if (2 * ones[bit] > shingles)
            result |= quint64(1) << bit;
    }
    return result;
}

double simhashSimilarity(quint64 a, quint64 b)
{
    return 1.0 - std::popcount(a ^ b) / 64.0;
}

} // namespace qm::audit
