#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::store {

// What a save reports: saved, or a sentence for the user saying why not.
struct WorkbookSaveResult
{
    bool saved = false;
    QString message; // empty when saved

    explicit operator bool() const { return saved; }
};

// The sentence for an empty file path, blanks included.
inline QString missingWorkbookPathMessage()
{
    return QStringLiteral(" Falta el Path del archivo de Excel ");
}

// Writes a grid to the first worksheet of a new .xlsx workbook at path, row by row from the
// top left cell; header rows are ordinary rows. Every "," of a cell becomes "."; a cell that
// is then a plain decimal number (such as 12.5, -3 or 0.25, without leading zeros and with at
// most 15 digits, so nothing is rounded) is stored as a number, any other cell as text.
// Cells are centred.
//
// The file is written under a temporary name in the same folder and renamed into place, so
// a failed save leaves an existing file untouched. A failure gives the message
// "<number> - <description>".
WorkbookSaveResult saveGridAsWorkbook(const QString &path, const QList<QStringList> &rows);

// Writes list rows (the item's text, then its sub-item texts) to a new .xlsx workbook,
// with no heading row. Texts are stored as text, exactly as they are. A row shorter than
// columnCount gets empty cells for its missing sub-items; columnCount 0 takes the longest
// row. Same atomic write and messages as above.
WorkbookSaveResult saveListAsWorkbook(const QString &path, const QList<QStringList> &rows,
                                      int columnCount = 0);

} // namespace qm::store
