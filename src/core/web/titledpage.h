#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace qm::web {

// A page text as it reads once its title element has become a "Title" meta tag, kept as
// pieces of the original text and the tag, so a page of megabytes is never copied whole.
// No "<meta" can straddle two pieces: the tag begins with '<' and ends with " />" CR LF.
class TitledPage
{
public:
    // The text must outlive this object: the pieces point into it.
    explicit TitledPage(const QString &text);
    TitledPage(const TitledPage &) = delete;
    TitledPage &operator=(const TitledPage &) = delete;

    // False when the page has no title element that becomes a tag; it then reads as given.
    bool hasTitleTag() const { return m_pieces.size() > 1; }

    qsizetype size() const { return m_size; }

    // The position of the first "<meta" at or after `from`, letter case ignored, or -1.
    qsizetype nextMetaOpening(qsizetype from) const;
    // The position of the first `c` at or after `from`, or -1.
    qsizetype indexOf(char16_t c, qsizetype from) const;
    // The text from `from` to `to` (exclusive); `scratch` holds it when it spans pieces.
    QStringView slice(qsizetype from, qsizetype to, QString &scratch) const;

    QString toString() const;

private:
    struct Piece
    {
        qsizetype start; // position in the whole text
        QStringView text;
    };
    qsizetype pieceAt(qsizetype position) const;

    QString m_titleTag;
    QList<Piece> m_pieces;
    qsizetype m_size = 0;
};

} // namespace qm::web
