#include "workbookreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace qm::testing {

// Hands workbook reading to a Python script, both named at build time, and turns the script's
// output into Qt types. readWorkbook() runs the script and parses its JSON. readWorkbookCells()
// asks for typed cells and readWorkbookRows() for plain values, and both read the array under the
// object's first entry.
QJsonObject readWorkbook(const QString &path, QString *error, bool typed)
{
    QStringList arguments{QStringLiteral(QUILLOMAT_READ_WORKBOOK_SCRIPT)};
    if (typed)
        arguments.append(QStringLiteral("--typed"));
    arguments.append(path);
    QProcess python;
    python.start(QStringLiteral(QUILLOMAT_PYTHON), arguments);
    const bool done = python.waitForFinished(60000);
    const QByteArray output = python.readAllStandardOutput();
    // A timeout or a non-zero exit yields an empty object, with the script's error output as the
    // reason. Output that is not a JSON object also comes back empty, but with no reason set.
    if (!done || python.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(output).object();
}

QList<QList<StoredCell>> readWorkbookCells(const QString &path)
{
    QString error;
    const QJsonObject book = readWorkbook(path, &error, true);
    QList<QList<StoredCell>> rows;
    if (book.isEmpty()) {
        qWarning("workbook %s not readable: %s", qPrintable(path), qPrintable(error));
        return rows;
    }
    // In typed mode each cell is an object with value, type and format. An empty cell is null and
    // gives a null value, number false and an empty format.
    for (const QJsonValue &row : book.begin().value().toArray()) {
        QList<StoredCell> cells;
        for (const QJsonValue &cell : row.toArray()) {
            const QJsonObject stored = cell.toObject();
            cells.append({cell.isNull() ? QJsonValue() : stored.value(QStringLiteral("value")),
                          stored.value(QStringLiteral("type")).toString() == u"n",
                          stored.value(QStringLiteral("format")).toString()});
        }
        rows.append(cells);
    }
    return rows;
}

QList<QStringList> readWorkbookRows(const QString &path)
{
    QString error;
    const QJsonObject book = readWorkbook(path, &error);
    QList<QStringList> rows;
    if (book.isEmpty()) {
        qWarning("workbook %s not readable: %s", qPrintable(path), qPrintable(error));
        return rows;
    }
    for (const QJsonValue &row : book.begin().value().toArray()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray()) {
            // QString::number keeps six significant digits: 3.0 becomes "3", 2.5 becomes "2.5" and
            // 1234567 becomes "1.23457e+06". Cells that are neither numbers nor strings, such as
            // booleans, become empty text.
            if (cell.isDouble())
                cells.append(QString::number(cell.toDouble()));
            else
                cells.append(cell.isNull() ? QString() : cell.toString());
        }
        rows.append(cells);
    }
    return rows;
}

} // namespace qm::testing
