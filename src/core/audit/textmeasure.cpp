#include "textmeasure.h"

#include <QCryptographicHash>

#include <array>
#include <bit>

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

QString collapseWhitespace(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool space = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            space = !out.isEmpty();
            continue;
        }
        if (space)
            out.append(u' ');
        space = false;
        out.append(c);
    }
    return out;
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

QStringList wordsOf(QStringView text)
{
    QStringList words;
    qsizetype from = -1;
    bool wordy = false;
    auto close = [&](qsizetype end) {
        if (from >= 0 && wordy)
            words.append(text.sliced(from, end - from).toString());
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

QString contentHashOf(const QStringList &words)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &word : words) {
        hash.addData(word.toUtf8());
        hash.addData(QByteArrayView(" "));
    }
    return QString::fromLatin1(hash.result().toHex());
}

namespace {

// FNV-1a over the shingle's UTF-16 units: stable across runs and machines.
quint64 shingleHash(const QStringList &words, qsizetype from, qsizetype count)
{
    quint64 h = 14695981039346656037ULL;
    for (qsizetype i = from; i < from + count; ++i) {
        for (const QChar c : words.at(i)) {
            h ^= c.toLower().unicode();
            h *= 1099511628211ULL;
        }
        h ^= 0x20;
        h *= 1099511628211ULL;
    }
    // Spread the bits: FNV's low bits alone are weak for a bit vote.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

} // namespace

quint64 simhashOf(const QStringList &words)
{
    if (words.isEmpty())
        return 0;
    constexpr qsizetype kShingle = 5;
    const qsizetype width = std::min(kShingle, words.size());
    std::array<qint64, 64> votes{};
    for (qsizetype from = 0; from + width <= words.size(); ++from) {
        const quint64 h = shingleHash(words, from, width);
        for (int bit = 0; bit < 64; ++bit)
            votes[bit] += (h >> bit) & 1 ? 1 : -1;
    }
    quint64 result = 0;
    for (int bit = 0; bit < 64; ++bit) {
        if (votes[bit] > 0)
            result |= quint64(1) << bit;
    }
    return result;
}

double simhashSimilarity(quint64 a, quint64 b)
{
    return 1.0 - std::popcount(a ^ b) / 64.0;
}

} // namespace qm::audit
