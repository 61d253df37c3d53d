#pragma once

#include "rowsource.h"
#include "saveresult.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::store {

// A cell as a spreadsheet program must show it: text that begins with "=", "+", "-", "@", a tab
// or a carriage return gets a leading "'", so a page's text is never run as a formula. A cell
// that is a plain number ("-1", "+2.5") is left as it is: it reads as that number either way.
QString inertCell(const QString &cell);

// One CSV record: each cell made inert, then joined by ","; a cell holding a comma, a double
// quote, a line break or a blank at either end put between double quotes with its quotes
// doubled.
QString csvRecord(const QStringList &cells);

// Writes rows as a UTF-8 CSV file (records ended by CR LF), under a temporary name renamed
// into place, so a failed save leaves an existing file untouched.
SaveResult saveCsv(const QString &path, const RowSource &rows);
SaveResult saveCsv(const QString &path, const QList<QStringList> &rows);

} // namespace qm::store
