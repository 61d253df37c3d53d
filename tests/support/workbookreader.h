#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm::testing {

// Reads a workbook with python3-openpyxl. Returns {"sheet": [[cells...], ...]}, or an empty
// object with *error set when the file is not a workbook openpyxl can read.
QJsonObject readWorkbook(const QString &path, QString *error = nullptr);

// The first sheet's rows as texts: an empty cell is empty text, a number its shortest text.
// Empty when the file cannot be read (the reason goes to the test log).
QList<QStringList> readWorkbookRows(const QString &path);

} // namespace qm::testing
