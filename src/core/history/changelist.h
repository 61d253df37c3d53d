#pragma once

#include "crawlcomparison.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::history {

// One line of a comparison as a list shows and saves it: what happened ("added", "removed",
// "broken", "mended" or "changed"), the page, and for a changed tag its name and contents.
struct ChangeRow
{
    QString kind;
    QString url;
    QString name;
    QString oldContent;
    QString newContent;

    friend bool operator==(const ChangeRow &, const ChangeRow &) = default;
};

// The comparison's pages added, removed, newly broken, mended, then the changed contents.
QList<ChangeRow> changeRows(const CrawlComparison &comparison);

// The headings of a change list's columns, and a row as cell texts in that order.
QStringList changeHeadings();
QStringList changeCells(const ChangeRow &row);

} // namespace qm::history
