#pragma once

#include "rowsource.h"
#include "saveresult.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::store {

enum class RowsFormat
{
    Workbook,
    Csv,
};

// The format a file name asks for: CSV for a name ending in .csv, else a workbook.
RowsFormat rowsFormatFor(const QString &path);

// Whether the name ends in .xlsx or .csv.
bool isRowsFileName(const QString &path);

// How a kind of rows is laid out in a file.
struct RowsLayout
{
    QStringList heading;           // the first row; none when empty
    bool headingInWorkbook = true; // false: only the CSV file has the heading row
    int columnCount = 0;           // a shorter row gets empty cells in a workbook
};

// The one place rows are saved, by the window, the command line and stored runs alike: a
// workbook (texts kept as texts, never read as formulas) or UTF-8 CSV (cells made inert, see
// inertCell), chosen by the file's name, written under a temporary name and renamed into place.
SaveResult saveRowsFile(const QString &path, const RowsLayout &layout, const RowSource &rows);
SaveResult saveRowsFile(const QString &path, const RowsLayout &layout,
                        const QList<QStringList> &rows);

} // namespace qm::store
