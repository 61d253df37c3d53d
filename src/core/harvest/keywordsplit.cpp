/*
 * Builds the set of characters that keyword cleaning strips, once, and uses it when the content of
 * a keywords tag is split. The set comes from decoding every single-byte code from 0 to
 * kLastRemovedCode as Windows-1252 and keeping each character that is not the blank, an ASCII
 * digit or a letter. splitKeywords trims the content, picks the separator that gives more pieces
 * and passes every piece through cleanKeyword.
 */
#include "keywordsplit.h"

#include "text/textsearch.h"
#include "web/textdecoding.h"

#include <QSet>

namespace qm::harvest {

namespace {

// The highest single-byte code whose character is removed; the codes above it stay.
constexpr int kLastRemovedCode = 227;

// Codes above kLastRemovedCode are never decoded, so their characters never enter the set and
// cleanKeyword keeps them.
QSet<char16_t> buildRemovedCharacters()
{
    QByteArray codes;
    for (int code = 0; code <= kLastRemovedCode; ++code)
        codes.append(char(code));
    const QString characters = qm::web::decodeWindows1252(codes);
    QSet<char16_t> removed;
    for (const QChar c : characters) {
        // Only ASCII digits are kept as digits here, while isLetter accepts letters of any script,
        // such as an accented letter decoded from a high code.
        const bool kept = c == u' ' || (c >= u'0' && c <= u'9') || c.isLetter();
        if (!kept)
            removed.insert(c.unicode());
    }
    return removed;
}

const QSet<char16_t> &removedCharacters()
{
    // A function-local static is built on first use, and C++ makes that initialisation run once
    // even with concurrent callers.
    static const QSet<char16_t> removed = buildRemovedCharacters();
    return removed;
}

} // namespace

QString cleanKeyword(const QString &text)
{
    const QSet<char16_t> &removed = removedCharacters();
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        if (!removed.contains(c.unicode()))
            cleaned.append(c);
    }
    return cleaned;
}

QStringList splitKeywords(const QString &content)
{
    const QStringView trimmed = qm::text::trimBlanks(content);
    if (trimmed.isEmpty())
        return {};
    const QList<QStringView> byComma = trimmed.split(u',');
    const QList<QStringView> bySemicolon = trimmed.split(u';');
    // Ties go to the commas. For "a,b;c" both splits give two pieces, so the comma split is used,
    // and cleaning then turns "b;c" into "bc".
    const QList<QStringView> &pieces = byComma.size() >= bySemicolon.size() ? byComma : bySemicolon;
    QStringList keywords;
    keywords.reserve(pieces.size());
    for (const QStringView piece : pieces)
        keywords.append(cleanKeyword(piece.toString()));
    return keywords;
}

} // namespace qm::harvest
