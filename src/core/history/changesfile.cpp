#include "changesfile.h"

#include "store/csvwriter.h"

#include <QSaveFile>

namespace qm::history {

namespace {

QByteArray csvLine(const QStringList &cells)
{
    return (qm::store::csvRecord(cells) + QStringLiteral("\r\n")).toUtf8();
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
