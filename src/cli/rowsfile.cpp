#include "rowsfile.h"

#include "output.h"

#include "store/csvwriter.h"
#include "store/workbookwriter.h"

#include <QSaveFile>

namespace qm::cli {

namespace {

bool saveCsv(const QString &command, const QString &path, const qm::site::SiteRows &rows)
{
    // Renaming into place would replace a read-only file all the same.
    if (!destinationsWritable(command, {path}))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        printErrorLine(command + QStringLiteral(": cannot write ") + path + QStringLiteral(": ") +
                       file.errorString());
        return false;
    }
    file.write("Name,Content,Url\r\n");
    for (const qm::site::SiteRow &row : rows) {
        const QString line =
            qm::store::csvRecord({row.name, row.content, row.url}) + QStringLiteral("\r\n");
        file.write(line.toUtf8());
    }
    if (!file.commit()) {
        printErrorLine(command + QStringLiteral(": cannot write ") + path + QStringLiteral(": ") +
                       file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool isRowsFileName(const QString &path)
{
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
}

bool saveRowsFile(const QString &command, const QString &path, const qm::site::SiteRows &rows)
{
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return saveCsv(command, path, rows);
    QList<QStringList> cells;
    cells.reserve(rows.size());
    for (const qm::site::SiteRow &row : rows)
        cells.append({row.name, row.content, row.url});
    const qm::store::WorkbookSaveResult saved = qm::store::saveListAsWorkbook(path, cells, 3);
    if (!saved)
        printErrorLine(command + QStringLiteral(": ") + saved.message);
    else if (saved.cutCells > 0)
        printErrorLine(command + QStringLiteral(": warning: ") + path + QStringLiteral(": ") +
                       qm::store::cutCellsWarning(saved.cutCells));
    return saved.saved;
}

} // namespace qm::cli
