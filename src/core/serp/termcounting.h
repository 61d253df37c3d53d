#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qm::serp {

// How many times the term occurs in the text, overlapping occurrences included ("aa" occurs
// twice in "aaa"). An empty term occurs nowhere.
qint64 countTermOccurrences(const QString &text, const QString &term, Qt::CaseSensitivity cs);

// The page's title: the value of a title meta tag when the page has one, else the text of
// the title element up to the next "<". No value when neither is there or it is not closed.
std::optional<QString> pageTitleText(const QString &page);

// Which meta tag a place reads.
enum class MetaPlace
{
    Description,
    Keywords,
};

// The value of the description or keywords meta tag as the counting reads it: after the
// first mark found (name first, content second, in four spellings), up to and including the
// next double quote; failing those, a tag written content first, name second. No value when
// the page has no such tag.
std::optional<QString> metaPlaceText(const QString &page, MetaPlace place);

// The terms of the whole-page count: the first of entries that are equal without regard to
// case, in list order.
QStringList distinctTerms(const QStringList &terms);

} // namespace qm::serp
