/*
 * The constructor splits the text around each copy of its title element, puts the built meta tag
 * between the pieces, and records where each piece starts in the combined text. pieceAt maps a
 * combined position to a piece by binary search. The search and slice methods start at that piece
 * and move forward, turning positions into and out of piece offsets. Pieces point into m_titleTag,
 * so it must not change after construction.
 */
#include "titledpage.h"

#include "metaopening.h"
#include "text/escapes.h"
#include "text/textsearch.h"

#include <algorithm>

namespace qm::web {

TitledPage::TitledPage(const QString &text)
{
    static const QString open = QStringLiteral("<title>");
    static const QString close = QStringLiteral("</title>");
    const QStringView whole(text);
    const QString title = qm::text::textBetween(text, open, close);
    const QString element = open + title + close;
    qsizetype from = 0;
    // The element is rebuilt from the extracted title and searched case-insensitively. When it is
    // not found, no tag is built, the loop does not run and the whole text becomes the single
    // piece.
    qsizetype at = text.indexOf(element, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        m_titleTag = qm::text::expandEscapes(QStringLiteral("<meta name=\\qTitle\\q content=\\q") +
                                             title + QStringLiteral("\\q />\\n"));
    }
    // Every occurrence is replaced, not only the first. Each one adds the text before it and then
    // the tag, and m_size advances by both.
    for (; at >= 0; at = text.indexOf(element, from, Qt::CaseInsensitive)) {
        m_pieces.append({m_size, whole.sliced(from, at - from)});
        m_size += at - from;
        m_pieces.append({m_size, QStringView(m_titleTag)});
        m_size += m_titleTag.size();
        from = at + element.size();
    }
    // The text after the last occurrence, possibly empty, always ends the list, so there is at
    // least one piece.
    m_pieces.append({m_size, whole.sliced(from)});
    m_size += text.size() - from;
}

qsizetype TitledPage::pieceAt(qsizetype position) const
{
    // The last piece that starts at or before the position; empty pieces are passed over.
    const auto after =
        std::upper_bound(m_pieces.cbegin(), m_pieces.cend(), position,
                         [](qsizetype p, const Piece &piece) { return p < piece.start; });
    // upper_bound passes every piece that starts at the position, so an empty piece sharing its
    // start with the tag yields the tag. For a page that opens with the title, pieces start at 0
    // (empty) and 0 (tag), and position 0 gives piece 1.
    return std::max<qsizetype>(after - m_pieces.cbegin() - 1, 0);
}

qsizetype TitledPage::nextMetaOpening(qsizetype from) const
{
    for (qsizetype i = pieceAt(from); i < m_pieces.size(); ++i) {
        const Piece &piece = m_pieces[i];
        const qsizetype found = web::nextMetaOpening(piece.text, from - piece.start);
        if (found >= 0)
            return piece.start + found;
    }
    return -1;
}

qsizetype TitledPage::indexOf(char16_t c, qsizetype from) const
{
    for (qsizetype i = pieceAt(from); i < m_pieces.size(); ++i) {
        const Piece &piece = m_pieces[i];
        // `from` lies before every later piece, so the clamp makes those pieces be searched from
        // their first character.
        const qsizetype found =
            piece.text.indexOf(QChar(c), std::max<qsizetype>(from - piece.start, 0));
        if (found >= 0)
            return piece.start + found;
    }
    return -1;
}

QStringView TitledPage::slice(qsizetype from, qsizetype to, QString &scratch) const
{
    const qsizetype first = pieceAt(from);
    const Piece &piece = m_pieces[first];
    // A range inside one piece is returned as a view into that piece, with no copy.
    if (to <= piece.start + piece.text.size())
        return piece.text.sliced(from - piece.start, to - from);
    scratch.clear();
    // Otherwise each piece overlapping the range adds its clipped part to scratch. The returned
    // view points into scratch, so it holds only until scratch changes.
    for (qsizetype i = first; i < m_pieces.size() && m_pieces[i].start < to; ++i) {
        const Piece &part = m_pieces[i];
        const qsizetype begin = std::max<qsizetype>(from - part.start, 0);
        const qsizetype end = std::min<qsizetype>(to - part.start, part.text.size());
        scratch.append(part.text.sliced(begin, end - begin));
    }
    return scratch;
}

QString TitledPage::toString() const
{
    QString result;
    // m_size is the combined length, so the result needs one allocation.
    result.reserve(m_size);
    for (const Piece &piece : m_pieces)
        result.append(piece.text);
    return result;
}

} // namespace qm::web
