#include "changesfile.h"

#include <QSaveFile>

namespace qm::history {

namespace {

QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QByteArray csvLine(const QStringList &cells)
{
    QStringList fields;
    fields.reserve(cells.size());
    for (const QString &cell : cells)
        fields.append(csvField(cell));
    return (fields.join(u',') + QStringLiteral("\r\n")).toUtf8();
}

qm::store::WorkbookSaveResult saveCsv(const QString &path, const QList<ChangeRow> &rows)
{
    QSaveFile file(path);
    const auto failed = [&file] {
        return qm::store::WorkbookSaveResult{false, file.errorString()};
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    file.write(csvLine(changeHeadings()));
    for (const ChangeRow &row : rows)
        file.write(csvLine(changeCells(row)));
    if (!file.commit())
        return failed();
    return {true, QString()};
}

} // namespace

qm::store::WorkbookSaveResult saveChangeList(const QString &path, const QList<ChangeRow> &rows)
{
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return saveCsv(path, rows);
    QList<QStringList> cells{changeHeadings()};
    cells.reserve(rows.size() + 1);
    for (const ChangeRow &row : rows)
        cells.append(changeCells(row));
    return qm::store::saveListAsWorkbook(path, cells, int(changeHeadings().size()));
}

} // namespace qm::history
