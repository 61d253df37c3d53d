#include "csvwriter.h"

#include <QSaveFile>

namespace qm::store {

namespace {

bool needsQuotes(const QString &cell)
{
    for (const QChar c : cell) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return !cell.isEmpty() && (cell.front().isSpace() || cell.back().isSpace());
}

QString csvCell(const QString &cell)
{
    if (!needsQuotes(cell))
        return cell;
    QString quoted = cell;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString csvRecord(const QStringList &cells)
{
    QStringList record;
    record.reserve(cells.size());
    for (const QString &cell : cells)
        record.append(csvCell(cell));
    return record.join(u',');
}

QString saveCsv(const QString &path, const QList<QStringList> &rows)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    for (const QStringList &row : rows) {
        const QByteArray line = (csvRecord(row) + QStringLiteral("\r\n")).toUtf8();
        if (file.write(line) != line.size())
            return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    }
    if (!file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return QString();
}

} // namespace qm::store
