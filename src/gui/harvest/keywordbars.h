#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::gui {

// One bar: a keyword and its total appearances in the harvest's other tags.
struct KeywordBar
{
    QString keyword;
    double total = 0;
    friend bool operator==(const KeywordBar &, const KeywordBar &) = default;
};

// The bars of the statistics grid's keyword rows (after the header and the empty row), the
// largest total first; equal totals keep the grid's order. A total that is not a number
// counts as 0.
QList<KeywordBar> keywordBars(const QList<QStringList> &gridRows);

} // namespace qm::gui
