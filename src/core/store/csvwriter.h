#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qm::store {

// One CSV record: cells joined by ",", a cell holding a comma, a double quote, a line break
// or a blank at either end put between double quotes with its quotes doubled.
QString csvRecord(const QStringList &cells);

// Writes rows as a UTF-8 CSV file (records ended by CR LF), under a temporary name renamed
// into place, so a failed save leaves an existing file untouched. Returns an empty text when
// saved, else a sentence saying why not.
QString saveCsv(const QString &path, const QList<QStringList> &rows);

} // namespace qm::store
