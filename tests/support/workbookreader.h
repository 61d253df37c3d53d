#pragma once

#include <QJsonObject>
#include <QString>

namespace qm::testing {

// Reads a workbook with python3-openpyxl. Returns {"sheet": [[cells...], ...]}, or an empty
// object with *error set when the file is not a workbook openpyxl can read.
QJsonObject readWorkbook(const QString &path, QString *error = nullptr);

} // namespace qm::testing
