/*
 * Turns rows of cell text into CSV records and saves them. Each cell is first made inert, so a
 * leading formula character gets an apostrophe, and then quoted when it holds a comma, quote or
 * line break, or a blank at either end. saveCsv streams the records from the row source into a
 * QSaveFile. The file is committed only when every write succeeded and the source reports that it
 * read all its rows; otherwise the file is not committed and any existing file stays as it was.
 */
#include "csvwriter.h"

#include "textfile.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace qm::store {

namespace {

bool needsQuotes(const QString &cell)
{
    for (const QChar c : cell) {
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    // A space, tab or other blank at either end also forces quotes, so the blank stays part of the
    // field.
    return !cell.isEmpty() && (cell.front().isSpace() || cell.back().isSpace());
}

QString csvCell(const QString &cell)
{
    // The cell is made inert before quoting, so the added apostrophe lands inside the quotes:
    // "=a,b" becomes "'=a,b" and is then written as "\"'=a,b\"".
    const QString inert = inertCell(cell);
    if (!needsQuotes(inert))
        return inert;
    QString quoted = inert;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool isPlainNumber(const QString &cell)
{
    // Matches an optional sign, digits, and at most one decimal part. "-1" and "+2.5" match, while
    // "-1e5" and "-.5" do not, so those two still get the apostrophe.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.][0-9]+)?$"));
    return number.match(cell).hasMatch();
}

qm::text::Failure<SaveError> writeFailure(const QString &path, const QSaveFile &file)
{
    return {SaveError::Write, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString())};
}

} // namespace

QString inertCell(const QString &cell)
{
    if (cell.isEmpty())
        return cell;
    const QChar first = cell.front();
    const bool active = first == u'=' || first == u'+' || first == u'-' || first == u'@' ||
                        first == u'\t' || first == u'\r';
    // "-1" is left as it is, "-x" becomes "'-x", and "=1" becomes "'=1" because the leading "="
    // keeps it from matching as a number.
    return active && !isPlainNumber(cell) ? u'\'' + cell : cell;
}

QString csvRecord(const QStringList &cells)
{
    QStringList record;
    record.reserve(cells.size());
    for (const QString &cell : cells)
        record.append(csvCell(cell));
    return record.join(u',');
}

SaveResult saveCsv(const QString &path, const RowSource &rows)
{
    // Renaming into place would replace a read-only file all the same.
    if (SaveResult checked = checkSaveDestination(path); !checked)
        return checked;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailure(path, file);
    bool written = true;
    // Once a write has failed, later rows are ignored but the source is left to run to its end;
    // rows returns whether it read every row.
    const bool read = rows([&](const QStringList &cells) {
        if (!written)
            return;
        const QByteArray line = (csvRecord(cells) + QStringLiteral("\r\n")).toUtf8();
        written = file.write(line) == line.size();
    });
    // A failed write is reported before a failed read, so when both happen the error is Write.
    if (!written)
        return writeFailure(path, file);
    if (!read) {
        file.cancelWriting();
        return qm::text::fail(SaveError::Source,
                              QStringLiteral("the rows to save could not be read"));
    }
    // commit renames the temporary file over path, and only then is the old file replaced.
    if (!file.commit())
        return writeFailure(path, file);
    return SavedFile{};
}

SaveResult saveCsv(const QString &path, const QList<QStringList> &rows)
{
    return saveCsv(path, rowsOf(rows));
}

} // namespace qm::store
