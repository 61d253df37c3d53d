#pragma once

#include "rowsource.h"
#include "saveresult.h"
#include "workbookcell.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::store {

// The sentence for an empty file path, blanks included.
inline QString missingWorkbookPathMessage()
{
    return QStringLiteral(" Falta el Path del archivo de Excel ");
}

// The warning a window or command gives after a save that cut cells; the program keeps
// their whole texts.
QString cutCellsWarning(int cutCells);

// Writes a grid to the first worksheet of a new .xlsx workbook at path, row by row from the
// top left cell; header rows are ordinary rows. Every "," of a cell becomes "."; then a cell of
// a Number or Percent column that reads as a number (see cellNumber) is stored as a number,
// percentages with a percent format, and every other cell as text. Columns past the end of
// `columns` are text. Cells are centred. A text longer than a cell holds is cut
// (cutToCellLimit) and counted in cutCells.
//
// The file is written under a temporary name in the same folder and renamed into place, so
// a failed save leaves an existing file untouched. A failure's text is
// "<number> - <description>", save for an empty path (missingWorkbookPathMessage).
SaveResult saveGridAsWorkbook(const QString &path, const QList<QStringList> &rows,
                              const ColumnKinds &columns);

// Writes list rows (the item's text, then its sub-item texts) to a new .xlsx workbook,
// with no heading row. Texts are stored as text, exactly as they are, save for the cut of a
// text longer than a cell holds. A row shorter than
// columnCount gets empty cells for its missing sub-items; columnCount 0 takes the longest
// row. Same atomic write and messages as above.
SaveResult saveListAsWorkbook(const QString &path, const QList<QStringList> &rows,
                              int columnCount = 0);

// The same for rows handed over one at a time; columnCount must be given (0 writes each row's
// own cells only).
SaveResult saveListAsWorkbook(const QString &path, const RowSource &rows, int columnCount);

// A worksheet of a workbook with several: its tab's name (at most 31 characters are kept;
// names must differ), a heading row (none when empty) and the rows under it, kept as text.
struct WorkbookSheet
{
    QString name;
    QStringList heading;
    RowSource rows;
};

inline constexpr int kSheetNameLimit = 31;

// Writes the sheets, in order, to a new .xlsx workbook: list cells (texts stay texts), each row
// as wide as the heading, the same atomic write and messages as above. A source that fails
// fails the save and leaves an existing file untouched.
SaveResult saveSheetsAsWorkbook(const QString &path, const QList<WorkbookSheet> &sheets);

} // namespace qm::store
