#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm::testing {

// Reads a workbook with python3-openpyxl. Returns {"sheet": [[cells...], ...]}, or an empty
// object with *error set when the file is not a workbook openpyxl can read.
// With typed, each filled cell is {"value", "type" ("n" or "s"), "format"}.
QJsonObject readWorkbook(const QString &path, QString *error = nullptr, bool typed = false);

// A cell as the workbook stores it: its value, whether it is a number, its number format.
struct StoredCell
{
    QJsonValue value; // null for an empty cell
    bool number = false;
    QString format; // "General", "0.00%", ...
};

// The first sheet's cells with their stored types. Empty when the file cannot be read.
QList<QList<StoredCell>> readWorkbookCells(const QString &path);

// The first sheet's rows as texts: an empty cell is empty text, a number its shortest text.
// Empty when the file cannot be read (the reason goes to the test log).
QList<QStringList> readWorkbookRows(const QString &path);

} // namespace qm::testing
